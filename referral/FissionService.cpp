#include "referral/FissionService.h"

#include "services/AppDomainKey.h"
#include "services/AppNetworkService.h"
#include "services/HTTPAPIRequest.h"

namespace {

HTTPAPIRequest request(const OrvDomainKey &domainKey, const QString &path, QJsonObject parameters,
                       std::optional<QString> authorization)
{
    std::optional<OrvHTTPHeaders> headers;
    if (authorization) {
        headers.emplace();
        headers->update(QStringLiteral("Authorization"), *authorization);
    }
    return HTTPAPIRequest(domainKey, path, OrvHTTPMethod::get(), std::move(parameters), AppJSONDecoderStrategy::useDefaultKeys,
                          std::move(headers));
}

void insertText(QJsonObject &parameters, const QString &key, const std::optional<QString> &value)
{
    if (value && !value->isEmpty())
        parameters.insert(key, *value);
}

} // namespace

QCoro::Task<FissionStatus> FissionService::fetchStatus(QString authorization) const
{
    HTTPAPIRequest statusRequest = request(AppDomainKey::asrApiKey, statusPath, {}, std::move(authorization));
    co_return co_await AppNetworkService::sendRequest<FissionStatus>(std::move(statusRequest));
}

QCoro::Task<QList<FissionBanner>> FissionService::fetchBanners(QString authorization) const
{
    HTTPAPIRequest bannersRequest = request(AppDomainKey::asrApiKey, bannersPath, {}, std::move(authorization));
    const FissionBannerList list = co_await AppNetworkService::sendRequest<FissionBannerList>(std::move(bannersRequest));
    co_return list.banners;
}

QCoro::Task<QList<FissionWallet>> FissionService::fetchWallets() const
{
    HTTPAPIRequest walletsRequest = request(AppDomainKey::assetApiKey, walletsPath, {}, std::nullopt);
    const FissionWalletResponse response = co_await AppNetworkService::sendRequest<FissionWalletResponse>(
        std::move(walletsRequest));
    co_return response.wallets;
}

QCoro::Task<FissionLedgerResponse> FissionService::fetchLedger(FissionLedgerQuery query) const
{
    HTTPAPIRequest ledgerRequest = request(AppDomainKey::assetApiKey, ledgersPath, ledgerParameters(query), std::nullopt);
    co_return co_await AppNetworkService::sendRequest<FissionLedgerResponse>(std::move(ledgerRequest));
}

QJsonObject FissionService::ledgerParameters(const FissionLedgerQuery &query)
{
    QJsonObject parameters;
    insertText(parameters, QStringLiteral("wallet_type"), query.walletType);
    insertText(parameters, QStringLiteral("asset_type"), query.assetType);
    if (query.pageSize >= 1)
        parameters.insert(QStringLiteral("page_size"), query.pageSize);
    insertText(parameters, QStringLiteral("cursor"), query.cursor);
    if (query.startTime)
        parameters.insert(QStringLiteral("start_time"), *query.startTime);
    if (query.endTime)
        parameters.insert(QStringLiteral("end_time"), *query.endTime);
    return parameters;
}

#include "orv/OrvBusinessStatusInterceptor.h"

#include "OrvJSONParse.h"
#include "OrvPrint.h"
#include "OrvRefreshForRetry.h"
#include "orv/OrvJSONCodingError.h"
#include "orv/OrvJSONValue.h"
#include "orv/OrvNetworkError.h"

#include <QJsonDocument>
#include <QJsonObject>

using orv::detail::print;

struct OrvBusinessStatusInterceptor::Private
{
    std::optional<QString> statusCodeKeyPath;
    QSet<qint64> successCodes;
    QSet<qint64> accessTokenExpiredCodes;
    Handler accessTokenRefreshHandler;
    QSet<qint64> refreshTokenExpiredCodes;
    Handler refreshTokenRefreshHandler;
};

namespace {

QJsonValue walk(const QJsonObject &top, const QString &keyPath)
{
    if (!keyPath.contains(QLatin1Char('.')))
        return top.value(keyPath);
    QJsonValue current = top;
    for (const QString &piece : keyPath.split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        if (current.isUndefined() || !current.isObject())
            break;
        current = current.toObject().value(piece);
    }
    return current;
}

} // namespace

OrvBusinessStatusInterceptor::OrvBusinessStatusInterceptor(std::optional<QString> statusCodeKeyPath, QSet<qint64> successCodes,
                                                           QSet<qint64> accessTokenExpiredCodes,
                                                           Handler accessTokenRefreshHandler,
                                                           QSet<qint64> refreshTokenExpiredCodes,
                                                           Handler refreshTokenRefreshHandler)
    : d(std::make_shared<const Private>(Private{std::move(statusCodeKeyPath), std::move(successCodes),
                                                std::move(accessTokenExpiredCodes), std::move(accessTokenRefreshHandler),
                                                std::move(refreshTokenExpiredCodes), std::move(refreshTokenRefreshHandler)}))
{
}

OrvBusinessStatusInterceptor::~OrvBusinessStatusInterceptor() = default;

const std::optional<QString> &OrvBusinessStatusInterceptor::statusCodeKeyPath() const
{
    return d->statusCodeKeyPath;
}

const QSet<qint64> &OrvBusinessStatusInterceptor::successCodes() const
{
    return d->successCodes;
}

std::optional<qint64> OrvBusinessStatusInterceptor::extractBusinessStatusCode(const QByteArray &data) const
{
    if (!d->statusCodeKeyPath)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = orv::detail::parseJSONDocument(data, &error);
    if (error.error != QJsonParseError::NoError)
        throw OrvJSONCodingError::dataCorrupted(error.errorString());
    if (!document.isObject())
        return std::nullopt;
    return OrvJSONValue::integerValue(walk(document.object(), *d->statusCodeKeyPath));
}

QCoro::Task<OrvInterceptResult> OrvBusinessStatusInterceptor::intercept(std::optional<QByteArray> data,
                                                                        std::optional<OrvHTTPResponse>, std::exception_ptr,
                                                                        std::shared_ptr<const OrvNetworkRequest> request)
{
    const std::shared_ptr<const Private> state = d;
    if (!request->requiresCommonHeaders() || !data || data->isEmpty())
        co_return OrvInterceptResult::proceed();
    std::optional<qint64> code;
    try {
        code = extractBusinessStatusCode(*data);
    } catch (const OrvJSONCodingError &) {
        co_return OrvInterceptResult::proceed();
    }
    if (!code)
        co_return OrvInterceptResult::proceed();

    if (state->refreshTokenExpiredCodes.contains(*code)) {
        print(QStringLiteral("🔐 [OrvNetwork] 业务状态码指示Refresh Token过期: %1").arg(*code));
        if (const Handler handler = state->refreshTokenRefreshHandler) {
            try {
                co_await handler();
            } catch (...) {
                co_return OrvInterceptResult::fail(std::current_exception());
            }
        }
        co_return OrvInterceptResult::fail(OrvNetworkError::tokenExpired());
    }
    if (state->accessTokenExpiredCodes.contains(*code)) {
        print(QStringLiteral("🔐 [OrvNetwork] 业务状态码指示Access Token过期: %1").arg(*code));
        co_return OrvInterceptResult::retry(0.1);
    }
    co_return OrvInterceptResult::proceed();
}

void OrvBusinessStatusInterceptor::handleRetry(std::shared_ptr<const OrvNetworkRequest>, std::optional<QByteArray>,
                                               RetryCompletion completion)
{
    orv::detail::refreshForRetry(d->accessTokenRefreshHandler, std::move(completion),
                                 QStringLiteral("🔐 [OrvNetwork] 业务状态码触发的Access Token刷新成功"),
                                 QStringLiteral("❌ [OrvNetwork] 业务状态码触发的Access Token刷新失败: "));
}

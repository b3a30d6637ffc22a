#include "referral/FissionStore.h"

#include "referral/FissionService.h"
#include "referral/FissionServiceError.h"
#include "referral/FissionSessionAccess.h"

#include "services/CancelledCall.h"

#include "core/Localization.h"

#include "async/Error.h"

#include <QPointer>
#include <QStringList>

namespace {

// Whether somebody is signed in once a due session refresh has run.
QCoro::Task<bool> ensureSession(std::shared_ptr<FissionSessionAccess> authManager)
{
    co_await authManager->refreshSessionIfNeeded(false);
    co_return authManager->isSignedIn();
}

// The authorization value after a due session refresh; throws FissionServiceError RequestFailed
// when the session is gone by then.
QCoro::Task<QString> authorizationHeader(std::shared_ptr<FissionSessionAccess> authManager)
{
    co_await authManager->refreshSessionIfNeeded(false);
    const std::optional<QString> value = authManager->authorizationHeaderValue();
    if (!value)
        throw FissionServiceError::requestFailed(localizedString(QStringLiteral("fission_session_expired")));
    co_return *value;
}

QString bannerSummary(const QList<FissionBanner> &banners)
{
    QStringList ids;
    for (const FissionBanner &banner : banners)
        ids.append(banner.id);
    return QStringLiteral("refreshBanners succeeded count=%1 ids=[%2]").arg(banners.size()).arg(ids.join(QLatin1Char(',')));
}

} // namespace

FissionStore::FissionStore(std::shared_ptr<FissionSessionAccess> authManager, std::shared_ptr<FissionService> service,
                           RodaLogger logger, QObject *parent)
    : QObject(parent)
    , m_authManager(std::move(authManager))
    , m_service(std::move(service))
    , m_logger(std::move(logger))
{
}

FissionStore::~FissionStore() = default;

QCoro::Task<void> FissionStore::refreshStatus(bool force)
{
    Fetch<FissionStatus> fetch = [](std::shared_ptr<FissionService> service, QString authorization) {
        return service->fetchStatus(std::move(authorization));
    };
    Publish<FissionStatus> publish = [](FissionStore &store, const FissionStatus &status) { store.setStatus(status); };
    return refresh(Status, force, std::move(fetch), std::move(publish), QStringLiteral("refreshStatus"),
                   std::source_location::current());
}

QCoro::Task<void> FissionStore::refreshBanners(bool force)
{
    Fetch<QList<FissionBanner>> fetch = [](std::shared_ptr<FissionService> service, QString authorization) {
        return service->fetchBanners(std::move(authorization));
    };
    const std::source_location location = std::source_location::current();
    Publish<QList<FissionBanner>> publish = [location](FissionStore &store, const QList<FissionBanner> &banners) {
        store.setBanners(banners);
        store.m_logger.info(bannerSummary(banners), location);
    };
    return refresh(Banners, force, std::move(fetch), std::move(publish), QStringLiteral("refreshBanners"), location);
}

QCoro::Task<void> FissionStore::refreshWallets()
{
    Fetch<QList<FissionWallet>> fetch = [](std::shared_ptr<FissionService> service, QString) { return service->fetchWallets(); };
    Publish<QList<FissionWallet>> publish = [](FissionStore &store, const QList<FissionWallet> &wallets) {
        store.setWallets(wallets);
    };
    return refresh(Wallets, false, std::move(fetch), std::move(publish), QStringLiteral("refreshWallets"),
                   std::source_location::current());
}

template<typename T>
QCoro::Task<void> FissionStore::refresh(Kind kind, bool force, Fetch<T> fetch, Publish<T> publish, QString operation,
                                        std::source_location location)
{
    const QPointer<FissionStore> self(this);
    const std::shared_ptr<FissionSessionAccess> authManager = m_authManager;
    const std::shared_ptr<FissionService> service = m_service;
    const bool signedIn = co_await ensureSession(authManager);
    if (!self || !signedIn || (m_loading[kind] && !force))
        co_return;
    setLoading(kind, true);
    const quint64 resets = m_resets;
    std::optional<T> result;
    std::exception_ptr failure;
    try {
        const QString authorization = co_await authorizationHeader(authManager);
        result.emplace(co_await fetch(service, authorization));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_resets != resets)
        co_return;
    if (failure) {
        fail(kind, operation, failure, location);
        co_return;
    }
    publish(*this, *result);
    setLastErrorMessage(std::nullopt);
    setLoading(kind, false);
}

QCoro::Task<void> FissionStore::loadLedger(bool reset)
{
    const QPointer<FissionStore> self(this);
    const std::shared_ptr<FissionSessionAccess> authManager = m_authManager;
    const std::shared_ptr<FissionService> service = m_service;
    const std::source_location location = std::source_location::current();
    const bool signedIn = co_await ensureSession(authManager);
    if (!self || !signedIn || m_loading[Ledger])
        co_return;
    if (reset) {
        setLedgerEntries({});
        setLedgerNextCursor(std::nullopt);
    } else if (!m_ledgerNextCursor && !m_ledgerEntries.isEmpty()) {
        co_return; // the end of the ledger
    }
    setLoading(Ledger, true);
    const quint64 resets = m_resets;
    const FissionLedgerQuery query{ledgerWalletType,   ledgerAssetType, ledgerPageSize,
                                   m_ledgerNextCursor, std::nullopt,    std::nullopt};
    std::optional<FissionLedgerResponse> page;
    std::exception_ptr failure;
    try {
        co_await authorizationHeader(authManager);
        page.emplace(co_await service->fetchLedger(query));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_resets != resets)
        co_return;
    if (failure) {
        fail(Ledger, QStringLiteral("loadLedger"), failure, location);
        co_return;
    }
    publishLedgerPage(*page, reset);
}

void FissionStore::publishLedgerPage(const FissionLedgerResponse &page, bool reset)
{
    setLedgerEntries(reset ? page.entries : m_ledgerEntries + page.entries);
    const bool hasNext = page.nextPageToken && !page.nextPageToken->isEmpty();
    setLedgerNextCursor(hasNext ? page.nextPageToken : std::nullopt);
    setLastErrorMessage(std::nullopt);
    setLoading(Ledger, false);
}

void FissionStore::fail(Kind kind, const QString &operation, const std::exception_ptr &error, std::source_location location)
{
    // A request given up (the program quits) is no failure: it only ends the loading.
    if (isCancelledCall(error)) {
        setLoading(kind, false);
        return;
    }
    const QString description = async::describeError(error);
    setLastErrorMessage(description);
    m_logger.error(operation + QStringLiteral(" failed: ") + description, location);
    setLoading(kind, false);
}

void FissionStore::reset()
{
    ++m_resets;
    setStatus(std::nullopt);
    setBanners({});
    setWallets({});
    setLedgerEntries({});
    setLedgerNextCursor(std::nullopt);
    setLastErrorMessage(std::nullopt);
    for (int kind = Status; kind < KindCount; ++kind)
        setLoading(Kind(kind), false);
}

void FissionStore::setStatus(const std::optional<FissionStatus> &status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged(m_status);
}

void FissionStore::setBanners(const QList<FissionBanner> &banners)
{
    if (m_banners == banners)
        return;
    m_banners = banners;
    Q_EMIT bannersChanged(m_banners);
}

void FissionStore::setWallets(const QList<FissionWallet> &wallets)
{
    if (m_wallets == wallets)
        return;
    m_wallets = wallets;
    Q_EMIT walletsChanged(m_wallets);
}

void FissionStore::setLedgerEntries(const QList<FissionLedgerEntry> &entries)
{
    if (m_ledgerEntries == entries)
        return;
    m_ledgerEntries = entries;
    Q_EMIT ledgerEntriesChanged(m_ledgerEntries);
}

void FissionStore::setLedgerNextCursor(const std::optional<QString> &cursor)
{
    if (m_ledgerNextCursor == cursor)
        return;
    m_ledgerNextCursor = cursor;
    Q_EMIT ledgerNextCursorChanged(m_ledgerNextCursor);
}

void FissionStore::setLoading(Kind kind, bool loading)
{
    if (m_loading[kind] == loading)
        return;
    m_loading[kind] = loading;
    switch (kind) {
    case Status:
        Q_EMIT isLoadingStatusChanged(loading);
        break;
    case Banners:
        Q_EMIT isLoadingBannersChanged(loading);
        break;
    case Wallets:
        Q_EMIT isLoadingWalletsChanged(loading);
        break;
    case Ledger:
        Q_EMIT isLoadingLedgerChanged(loading);
        break;
    case KindCount:
        break;
    }
}

void FissionStore::setLastErrorMessage(const std::optional<QString> &message)
{
    if (m_lastErrorMessage == message)
        return;
    m_lastErrorMessage = message;
    Q_EMIT lastErrorMessageChanged(m_lastErrorMessage);
}

#include "moc_FissionStore.cpp"

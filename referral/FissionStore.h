#pragma once

#include "referral/FissionBanner.h"
#include "referral/FissionLedgerEntry.h"
#include "referral/FissionStatus.h"
#include "referral/FissionWallet.h"

#include "core/RodaLogger.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>

class FissionService;
class FissionSessionAccess;

// The observable owner of the signed-in account's referral data: status, banners, wallets and the
// point ledger loaded page by page, a loading flag per kind and the last failure's text. Its
// operations never throw: while nobody is signed in they do nothing, otherwise they publish the
// outcome. A failure keeps the data published before; a success of any kind clears the error. A
// request that was given up (the quit ends those in flight, cancelled) is no failure: it ends its
// loading flag and leaves the error as it was, unlogged.
// reset() (on sign-out or a change of user) cancels no request, but a request that was already
// out drops its outcome, so that no account's data reach the next one. Main thread only.
class FissionStore : public QObject
{
    Q_OBJECT
    Q_PROPERTY(std::optional<FissionStatus> status READ status NOTIFY statusChanged)
    Q_PROPERTY(QList<FissionBanner> banners READ banners NOTIFY bannersChanged)
    Q_PROPERTY(QList<FissionWallet> wallets READ wallets NOTIFY walletsChanged)
    Q_PROPERTY(QList<FissionLedgerEntry> ledgerEntries READ ledgerEntries NOTIFY ledgerEntriesChanged)
    Q_PROPERTY(std::optional<QString> ledgerNextCursor READ ledgerNextCursor NOTIFY ledgerNextCursorChanged)
    Q_PROPERTY(bool isLoadingStatus READ isLoadingStatus NOTIFY isLoadingStatusChanged)
    Q_PROPERTY(bool isLoadingBanners READ isLoadingBanners NOTIFY isLoadingBannersChanged)
    Q_PROPERTY(bool isLoadingWallets READ isLoadingWallets NOTIFY isLoadingWalletsChanged)
    Q_PROPERTY(bool isLoadingLedger READ isLoadingLedger NOTIFY isLoadingLedgerChanged)
    Q_PROPERTY(std::optional<QString> lastErrorMessage READ lastErrorMessage NOTIFY lastErrorMessageChanged)

public:
    // What every ledger request asks for, besides the cursor.
    static inline const QString ledgerWalletType = QStringLiteral("earned");
    static inline const QString ledgerAssetType = QStringLiteral("point");
    static constexpr qint64 ledgerPageSize = 20;

    FissionStore(std::shared_ptr<FissionSessionAccess> authManager, std::shared_ptr<FissionService> service, RodaLogger logger,
                 QObject *parent = nullptr);
    ~FissionStore() override;

    const std::optional<FissionStatus> &status() const { return m_status; }
    const QList<FissionBanner> &banners() const { return m_banners; }
    const QList<FissionWallet> &wallets() const { return m_wallets; }
    // Pages in the order loaded, each in the server's order; an entry sent twice is listed twice.
    const QList<FissionLedgerEntry> &ledgerEntries() const { return m_ledgerEntries; }
    // Never an empty text.
    const std::optional<QString> &ledgerNextCursor() const { return m_ledgerNextCursor; }
    bool isLoadingStatus() const { return m_loading[Status]; }
    bool isLoadingBanners() const { return m_loading[Banners]; }
    bool isLoadingWallets() const { return m_loading[Wallets]; }
    bool isLoadingLedger() const { return m_loading[Ledger]; }
    const std::optional<QString> &lastErrorMessage() const { return m_lastErrorMessage; }

    // While a refresh of the same kind is in flight, these return at once unless forced.
    QCoro::Task<void> refreshStatus(bool force);
    QCoro::Task<void> refreshBanners(bool force);
    // Returns at once while a wallet refresh is in flight.
    QCoro::Task<void> refreshWallets();
    // The first page (`reset`: the list is emptied at once) or the next one; nothing while a
    // page is loading, nor when the end of the ledger has been reached.
    QCoro::Task<void> loadLedger(bool reset);
    // Every property back to its initial value at once; the outcomes of requests still out are
    // dropped when they arrive.
    void reset();

Q_SIGNALS:
    void statusChanged(const std::optional<FissionStatus> &status);
    void bannersChanged(const QList<FissionBanner> &banners);
    void walletsChanged(const QList<FissionWallet> &wallets);
    void ledgerEntriesChanged(const QList<FissionLedgerEntry> &entries);
    void ledgerNextCursorChanged(const std::optional<QString> &cursor);
    void isLoadingStatusChanged(bool loading);
    void isLoadingBannersChanged(bool loading);
    void isLoadingWalletsChanged(bool loading);
    void isLoadingLedgerChanged(bool loading);
    void lastErrorMessageChanged(const std::optional<QString> &message);

private:
    enum Kind {
        Status,
        Banners,
        Wallets,
        Ledger,
        KindCount,
    };

    // Fetches with the authorization value and publishes the result; runs only while the store
    // exists.
    template<typename T>
    using Fetch = std::function<QCoro::Task<T>(std::shared_ptr<FissionService> service, QString authorization)>;
    template<typename T>
    using Publish = std::function<void(FissionStore &store, const T &result)>;
    template<typename T>
    QCoro::Task<void> refresh(Kind kind, bool force, Fetch<T> fetch, Publish<T> publish, QString operation,
                              std::source_location location);

    void setStatus(const std::optional<FissionStatus> &status);
    void setBanners(const QList<FissionBanner> &banners);
    void setWallets(const QList<FissionWallet> &wallets);
    void setLedgerEntries(const QList<FissionLedgerEntry> &entries);
    void setLedgerNextCursor(const std::optional<QString> &cursor);
    void setLoading(Kind kind, bool loading);
    void setLastErrorMessage(const std::optional<QString> &message);
    void publishLedgerPage(const FissionLedgerResponse &page, bool reset);
    void fail(Kind kind, const QString &operation, const std::exception_ptr &error, std::source_location location);

    const std::shared_ptr<FissionSessionAccess> m_authManager;
    const std::shared_ptr<FissionService> m_service;
    const RodaLogger m_logger;

    std::optional<FissionStatus> m_status;
    QList<FissionBanner> m_banners;
    QList<FissionWallet> m_wallets;
    QList<FissionLedgerEntry> m_ledgerEntries;
    std::optional<QString> m_ledgerNextCursor;
    bool m_loading[KindCount] = {};
    std::optional<QString> m_lastErrorMessage;
    // Counts the resets; an operation publishes only while it is the one it started under.
    quint64 m_resets = 0;
};

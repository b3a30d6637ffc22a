#pragma once

#include "account/UserAuthState.h"

#include "core/HotwordReplacement.h"
#include "core/PermissionMonitor.h"
#include "core/PersonaConfig.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class DashboardHistoryState;
class DashboardToasts;
class DictionaryEditing;
class NewUserFlow;

// How the dashboard follows the rest of the program: what happens when the window comes on
// screen, when the sign-in changes, when the hot words, the permissions or the retry outcomes
// change, and when the application becomes active again. The window connects the sources to
// these actions; the actions change the window's models. Main thread only.
class DashboardStateActions : public QObject
{
    Q_OBJECT

public:
    struct Hotwords
    {
        QList<HotwordReplacement> replacements;
        qint64 usedCount = 0;
        qint64 maxCount = 0;
    };
    struct Services
    {
        std::function<UserAuthState()> authState;
        // The referral status, banners and wallets, all three at once.
        std::function<QCoro::Task<void>(bool force)> refreshFissionData;
        std::function<QCoro::Task<void>(bool force)> loadRemoteHistoryIfNeeded;
        // Reads the permissions now, publishes them when they changed, and gives the current ones.
        std::function<PermissionStates()> refreshPermissions;
        std::function<Hotwords()> hotwords;
    };
    struct Models
    {
        DashboardToasts &toasts;
        DashboardHistoryState &history;
        DictionaryEditing &dictionary;
        NewUserFlow &newUser;
    };

    DashboardStateActions(Services services, Models models, QObject *parent = nullptr);

    bool hasLoadedFissionData() const { return m_hasLoadedFissionData; }
    const std::optional<QString> &fissionUserID() const { return m_fissionUserID; }

    void onAppear();
    void onAuthStateChange(const UserAuthState &state);
    // The work of a sign-in state, restarted (the previous run dropped) at each change.
    void runAuthTask();
    void onHotwordReplacementsChange();
    void onNewUserGuideCompleted(const QVariantMap &userInfo);
    void onPermissionStatesChange(const PermissionStates &states);
    void onAppDidBecomeActive();
    void onRetryFailedToast();
    void onRetrySuccessToast();
    // The home page came on screen: the referral data, once per signed-in period.
    void loadFissionDataOnce();
    // One line for each list of the settings that reaches the window (as it comes on screen,
    // then at each change), so a log shows what the dashboard had to show.
    static void logHotwordReplacements(const QList<HotwordReplacement> &list);
    static void logPersonas(const QList<PersonaConfig> &list);

private:
    using Self = QPointer<DashboardStateActions>;

    static QCoro::Task<void> authWork(Self self, quint64 run);
    static QCoro::Task<void> refreshFission(QCoro::Task<void> refresh);
    void copyHotwords();

    const Services m_services;
    const Models m_models;
    bool m_hasLoadedFissionData = false;
    std::optional<QString> m_fissionUserID;
    quint64 m_authRun = 0;
};

#include "dashboard/DashboardStateActions.h"

#include "dashboard/DashboardHistoryState.h"
#include "dashboard/DashboardToasts.h"
#include "dashboard/DictionaryEditing.h"
#include "dashboard/NewUserFlow.h"

#include "core/Localization.h"
#include "core/RodaLogger.h"

#include <QDebug>

namespace {

const RodaLogger &preferencesLogger()
{
    static const RodaLogger logger(QStringLiteral("userprefs.ui"));
    return logger;
}

} // namespace

DashboardStateActions::DashboardStateActions(Services services, Models models, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_models(models)
{
    const UserAuthState state = m_services.authState();
    if (state.isAuthenticated() && state.session)
        m_fissionUserID = state.session->userID;
}

void DashboardStateActions::onAppear()
{
    m_models.toasts.setPermissionState(m_services.refreshPermissions());
    copyHotwords();
    m_models.dictionary.setIntroVisible(m_services.hotwords().replacements.isEmpty());
    m_models.newUser.evaluateNewUserPrompts(m_services.authState());
}

void DashboardStateActions::onAuthStateChange(const UserAuthState &state)
{
    m_models.newUser.evaluateNewUserPrompts(state);
    if (!state.isAuthenticated() || !state.session) {
        m_fissionUserID.reset();
        m_hasLoadedFissionData = false;
        return;
    }
    if (m_fissionUserID != state.session->userID) {
        m_fissionUserID = state.session->userID;
        m_hasLoadedFissionData = true;
    }
    refreshFission(m_services.refreshFissionData(true));
}

void DashboardStateActions::runAuthTask()
{
    authWork(Self(this), ++m_authRun);
}

QCoro::Task<void> DashboardStateActions::authWork(Self self, quint64 run)
{
    if (!self->m_services.authState().isAuthenticated())
        co_return;
    if (!self->m_hasLoadedFissionData) {
        self->m_hasLoadedFissionData = true;
        QCoro::Task<void> refresh = self->m_services.refreshFissionData(true);
        co_await refreshFission(std::move(refresh));
        if (!self || self->m_authRun != run)
            co_return;
    }
    QCoro::Task<void> history = self->m_services.loadRemoteHistoryIfNeeded(false);
    co_await std::move(history);
    if (!self || self->m_authRun != run)
        co_return;
    self->copyHotwords();
}

QCoro::Task<void> DashboardStateActions::refreshFission(QCoro::Task<void> refresh)
{
    try {
        co_await std::move(refresh);
    } catch (const std::exception &error) {
        qWarning("Referral refresh ended with an error: %s", error.what());
    }
}

void DashboardStateActions::onHotwordReplacementsChange()
{
    copyHotwords();
}

void DashboardStateActions::copyHotwords()
{
    const Hotwords hotwords = m_services.hotwords();
    m_models.dictionary.syncFromSettings(hotwords.replacements, hotwords.usedCount, hotwords.maxCount);
}

void DashboardStateActions::onNewUserGuideCompleted(const QVariantMap &userInfo)
{
    const UserAuthState state = m_services.authState();
    const QVariant userID = userInfo.value(QStringLiteral("userID"));
    if (!state.isAuthenticated() || !state.session || userID.typeId() != QMetaType::QString)
        return;
    if (userID.toString() == state.session->userID)
        m_models.newUser.setShowNewUserGuide(false);
}

void DashboardStateActions::onPermissionStatesChange(const PermissionStates &states)
{
    m_models.toasts.setPermissionState(states);
}

void DashboardStateActions::onAppDidBecomeActive()
{
    // Publishing changed states reaches onPermissionStatesChange on its own.
    m_services.refreshPermissions();
    m_models.toasts.clearPermissionSuppression();
}

void DashboardStateActions::onRetryFailedToast()
{
    m_models.toasts.showRetryToast(localizedString(QStringLiteral("roda_dashboard_retry_failed_toast")));
}

void DashboardStateActions::onRetrySuccessToast()
{
    m_models.toasts.showHomeToast(localizedString(QStringLiteral("roda_dashboard_retry_succeeded")));
}

void DashboardStateActions::logHotwordReplacements(const QList<HotwordReplacement> &list)
{
    preferencesLogger().info(QStringLiteral("RodaDashboardView received hotwordReplacements count=%1").arg(list.size()));
}

void DashboardStateActions::logPersonas(const QList<PersonaConfig> &list)
{
    preferencesLogger().info(QStringLiteral("RodaDashboardView received personas count=%1").arg(list.size()));
}

void DashboardStateActions::loadFissionDataOnce()
{
    if (m_hasLoadedFissionData)
        return;
    m_hasLoadedFissionData = true;
    refreshFission(m_services.refreshFissionData(false));
}

#include "moc_DashboardStateActions.cpp"

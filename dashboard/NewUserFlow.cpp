#include "dashboard/NewUserFlow.h"

#include "onboarding/NewUserFlags.h"

#include "async/Error.h"
#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "core/UserDefaults.h"

#include <cmath>

namespace {

QString trimmedName(const UserAuthSession &session)
{
    return session.userName.value_or(QString()).trimmed();
}

} // namespace

NewUserFlow::NewUserFlow(Services services, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_defaults(defaults)
{
}

bool NewUserFlow::isAnyPromptVisible() const
{
    return m_showNewUserWelcomePrompt || m_showOptimizationPlanPrompt || m_showBenefitUpgradePrompt;
}

void NewUserFlow::setNicknameDraft(const QString &nickname)
{
    m_nicknameDraft = nickname;
    Q_EMIT changed();
}

void NewUserFlow::setOptimizationPlanChecked(bool checked)
{
    m_optimizationPlanChecked = checked;
    Q_EMIT changed();
}

void NewUserFlow::clearNicknameSubmitError()
{
    m_nicknameSubmitError.reset();
    Q_EMIT changed();
}

void NewUserFlow::setShowNewUserGuide(bool show)
{
    m_showNewUserGuide = show;
    Q_EMIT changed();
}

void NewUserFlow::resetOptimizationPlanTracking()
{
    m_hasTrackedOptimizationPlanStatus = false;
}

void NewUserFlow::evaluateNewUserPrompts(const UserAuthState &state)
{
    if (!state.isAuthenticated() || !state.session) {
        resetNewUserFlowState();
        return;
    }
    // A shown overlay is never replaced by a new evaluation.
    if (m_showBenefitUpgradePrompt || m_showNewUserWelcomePrompt || m_showOptimizationPlanPrompt || m_showNewUserGuide)
        return;
    const UserAuthSession &session = *state.session;
    syncNewUserFlowUser(session);
    const bool firstLogin = session.firstLogin.value_or(false);
    const bool benefitUpgraded = NewUserFlags::benefitUpgradeCompleted().read(session.userID, m_defaults);
    if (!firstLogin && !benefitUpgraded) {
        m_showBenefitUpgradePrompt = true;
        m_showNewUserWelcomePrompt = false;
        m_showOptimizationPlanPrompt = false;
        m_showNewUserGuide = false;
        Q_EMIT changed();
        return;
    }
    // A first-login account never sees the benefit upgrade.
    if (firstLogin && !benefitUpgraded)
        NewUserFlags::benefitUpgradeCompleted().write(session.userID, true, m_defaults);
    const QString name = trimmedName(session);
    if (!name.isEmpty() && !firstLogin) {
        m_showNewUserWelcomePrompt = false;
        m_showNewUserGuide = false;
    } else if (NewUserFlags::welcomeCompleted().read(session.userID, m_defaults) || !name.isEmpty()) {
        m_showNewUserWelcomePrompt = false;
        m_showNewUserGuide = !NewUserFlags::homeGuideCompleted().read(session.userID, m_defaults);
    } else {
        m_showNewUserWelcomePrompt = true;
        m_showNewUserGuide = false;
        resetOptimizationPlanTracking();
    }
    Q_EMIT changed();
}

void NewUserFlow::resetNewUserFlowState()
{
    m_showBenefitUpgradePrompt = false;
    m_showNewUserWelcomePrompt = false;
    m_showOptimizationPlanPrompt = false;
    m_showNewUserGuide = false;
    m_nicknameDraft.clear();
    m_optimizationPlanChecked = true;
    m_newUserFlowUserID.reset();
    Q_EMIT changed();
}

void NewUserFlow::syncNewUserFlowUser(const UserAuthSession &session)
{
    if (m_newUserFlowUserID == session.userID) {
        if (m_nicknameDraft.isEmpty())
            m_nicknameDraft = trimmedName(session);
    } else {
        m_newUserFlowUserID = session.userID;
        m_nicknameDraft = trimmedName(session);
        m_optimizationPlanChecked = newUserOptimizationPlanOptIn(session.userID, m_defaults).value_or(true);
    }
    Q_EMIT changed();
}

QString NewUserFlow::benefitRemainingDaysText() const
{
    const std::optional<FissionStatus> status = m_services.fissionStatus();
    if (!status || !status->entitlement || !status->entitlement->secondsRemaining)
        return QStringLiteral("x");
    const double days = std::trunc(*status->entitlement->secondsRemaining / 86400);
    // What is not a number, or more days than a count holds, is as good as unknown.
    if (!std::isfinite(days) || days >= 9.0e18)
        return QStringLiteral("x");
    return QString::number(std::max<qint64>(0, qint64(days)));
}

bool NewUserFlow::isCodingPlanMember() const
{
    const std::optional<FissionStatus> status = m_services.fissionStatus();
    if (!status)
        return false;
    if (status->packageActive && *status->packageActive >= 1)
        return true;
    return status->isMaasVip.value_or(false);
}

void NewUserFlow::completeBenefitUpgrade()
{
    const UserAuthState state = m_services.authState();
    if (!state.isAuthenticated() || !state.session)
        return;
    m_showBenefitUpgradePrompt = false;
    NewUserFlags::benefitUpgradeCompleted().write(state.session->userID, true, m_defaults);
    Q_EMIT changed();
    evaluateNewUserPrompts(m_services.authState());
}

void NewUserFlow::presentOptimizationPlanPrompt()
{
    m_showOptimizationPlanPrompt = true;
    Q_EMIT changed();
}

void NewUserFlow::trackOptimizationPlanCheckbox(bool checked)
{
    m_services.track(UsageAnalyticsEvent::checkboxStatus(checked));
    m_hasTrackedOptimizationPlanStatus = true;
}

void NewUserFlow::submitNewUserNickname()
{
    const UserAuthState state = m_services.authState();
    if (m_isSubmittingNickname || !state.isAuthenticated() || !state.session)
        return;
    const QString nickname = m_nicknameDraft.trimmed();
    if (nickname.isEmpty() || GraphemeText::count(m_nicknameDraft) > nicknameLimit)
        return;
    m_isSubmittingNickname = true;
    Q_EMIT changed();
    submit(Self(this), state.session->userID, trimmedName(*state.session), nickname, m_services.updateUserName(nickname));
}

QCoro::Task<void> NewUserFlow::submit(Self self, QString userID, QString previousName, QString nickname,
                                      QCoro::Task<void> request)
{
    std::exception_ptr failure;
    try {
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    self->m_isSubmittingNickname = false;
    if (failure) {
        const QString description = async::describeError(failure).trimmed();
        self->m_nicknameSubmitError = description.isEmpty()
            ? localizedString(QStringLiteral("roda_dashboard_new_user_nickname_error_fallback"))
            : description;
        Q_EMIT self->changed();
        co_return;
    }
    self->finishNickname(userID, previousName, nickname);
}

void NewUserFlow::finishNickname(const QString &userID, const QString &previousName, const QString &nickname)
{
    const UserAuthState state = m_services.authState();
    // A name that comes back after a sign-out or a change of user belongs to nobody here.
    if (!state.isAuthenticated() || !state.session || state.session->userID != userID) {
        Q_EMIT changed();
        return;
    }
    if (nickname != previousName)
        m_services.track(UsageAnalyticsEvent::editNickname(QStringLiteral("palvorin")));
    if (!m_hasTrackedOptimizationPlanStatus)
        trackOptimizationPlanCheckbox(m_optimizationPlanChecked);
    NewUserFlags::welcomeCompleted().write(userID, true, m_defaults);
    NewUserFlags::optimizationPlanOptIn().write(userID, m_optimizationPlanChecked, m_defaults);
    syncOptimizationPlanToServer(Self(this), m_services.setOptimizeDataConfig(m_optimizationPlanChecked));
    m_showNewUserWelcomePrompt = false;
    m_showOptimizationPlanPrompt = false;
    m_showNewUserGuide = true;
    Q_EMIT changed();
}

void NewUserFlow::chooseOptimizationPlan(bool enabled)
{
    const UserAuthState state = m_services.authState();
    if (!state.isAuthenticated() || !state.session)
        return;
    m_optimizationPlanChecked = enabled;
    NewUserFlags::optimizationPlanOptIn().write(state.session->userID, enabled, m_defaults);
    syncOptimizationPlanToServer(Self(this), m_services.setOptimizeDataConfig(enabled));
    m_showOptimizationPlanPrompt = false;
    Q_EMIT changed();
}

QCoro::Task<void> NewUserFlow::syncOptimizationPlanToServer(Self self, QCoro::Task<bool> request)
{
    try {
        co_await std::move(request);
    } catch (...) {
        const QString description = async::describeError(std::current_exception());
        if (self)
            self->m_logger.error(QStringLiteral("sync optimize_data to server failed: ") + description);
    }
}

#include "moc_NewUserFlow.cpp"

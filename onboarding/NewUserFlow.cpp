#include "onboarding/NewUserFlow.h"

#include "account/UserAuthManager.h"
#include "core/GraphemeText.h"
#include "core/Localization.h"
#include "core/NotificationCenter.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"
#include "core/UserDefaults.h"
#include "onboarding/NewUserFlags.h"

#include <QPointer>

#include <cmath>

namespace {

QString trimmedName(const std::optional<QString> &name)
{
    return name.value_or(QString()).trimmed();
}

} // namespace

NewUserFlow::NewUserFlow(UserAuthManager &authManager, UsageAnalyticsService &analytics, UserDefaults &defaults, QObject *parent)
    : QObject(parent)
    , m_authManager(authManager)
    , m_analytics(analytics)
    , m_defaults(defaults)
{
    connect(&m_authManager, &UserAuthManager::stateChanged, this, &NewUserFlow::refresh);
    NotificationCenter::defaultCenter().observe(NotificationName::flowNewUserHomeGuideCompleted, this,
                                                [this](const QVariantMap &userInfo) { handleHomeGuideCompleted(userInfo); });
}

NewUserFlow::~NewUserFlow() = default;

bool NewUserFlow::isShowingNewUserPrompt() const
{
    return m_showBenefitUpgradePrompt || m_showNewUserWelcomePrompt || m_showOptimizationPlanPrompt;
}

void NewUserFlow::setNicknameDraft(const QString &draft)
{
    if (m_nicknameDraft == draft)
        return;
    m_nicknameDraft = draft;
    Q_EMIT changed();
}

void NewUserFlow::dismissNicknameError()
{
    if (!m_nicknameSubmitError)
        return;
    m_nicknameSubmitError.reset();
    Q_EMIT changed();
}

std::optional<QString> NewUserFlow::signedInUserID() const
{
    const UserAuthState &state = m_authManager.state();
    if (!state.isAuthenticated() || !state.session)
        return std::nullopt;
    return state.session->userID;
}

void NewUserFlow::refresh(const UserAuthState &state)
{
    if (!state.isAuthenticated() || !state.session) {
        reset();
        return;
    }
    if (m_showBenefitUpgradePrompt || m_showNewUserWelcomePrompt || m_showOptimizationPlanPrompt || m_showNewUserGuide)
        return;
    const UserAuthSession &session = *state.session;
    prepareDrafts(session.userID, session.userName);
    const bool firstLogin = session.firstLogin.value_or(false);
    if (!firstLogin && !isNewUserBenefitUpgradeCompleted(session.userID, m_defaults)) {
        m_showBenefitUpgradePrompt = true;
        Q_EMIT changed();
        return;
    }
    if (firstLogin && !isNewUserBenefitUpgradeCompleted(session.userID, m_defaults))
        NewUserFlags::benefitUpgradeCompleted().write(session.userID, true, m_defaults);
    const QString name = trimmedName(session.userName);
    if (!name.isEmpty() && !firstLogin) {
        setShowNewUserWelcomePrompt(false);
        setShowNewUserGuide(false);
    } else if (isNewUserWelcomeCompleted(session.userID, m_defaults) || !name.isEmpty()) {
        setShowNewUserWelcomePrompt(false);
        setShowNewUserGuide(!isNewUserHomeGuideCompleted(session.userID, m_defaults));
    } else {
        setShowNewUserWelcomePrompt(true);
        setShowNewUserGuide(false);
    }
    Q_EMIT changed();
}

void NewUserFlow::reset()
{
    m_showBenefitUpgradePrompt = false;
    setShowNewUserWelcomePrompt(false);
    m_showOptimizationPlanPrompt = false;
    setShowNewUserGuide(false);
    m_nicknameDraft.clear();
    m_optimizationPlanChecked = true;
    m_newUserFlowUserID.reset();
    Q_EMIT changed();
}

void NewUserFlow::prepareDrafts(const QString &userID, const std::optional<QString> &userName)
{
    if (m_newUserFlowUserID != userID) {
        m_newUserFlowUserID = userID;
        m_nicknameDraft = trimmedName(userName);
        m_optimizationPlanChecked = newUserOptimizationPlanOptIn(userID, m_defaults).value_or(true);
    } else if (m_nicknameDraft.isEmpty()) {
        m_nicknameDraft = trimmedName(userName);
    }
}

void NewUserFlow::setShowNewUserWelcomePrompt(bool shown)
{
    if (m_showNewUserWelcomePrompt == shown)
        return;
    m_showNewUserWelcomePrompt = shown;
    // Each showing records the plan checkbox once, on a toggle or else on the confirm.
    if (shown)
        m_hasTrackedOptimizationPlanStatus = false;
}

void NewUserFlow::setShowNewUserGuide(bool shown)
{
    if (m_showNewUserGuide == shown)
        return;
    m_showNewUserGuide = shown;
    if (!shown)
        m_hasTrackedOnboardingHomepage = false;
}

void NewUserFlow::handleHomeGuideCompleted(const QVariantMap &userInfo)
{
    const std::optional<QString> userID = signedInUserID();
    const QVariant posted = userInfo.value(QStringLiteral("userID"));
    if (!userID || !posted.isValid() || posted.toString() != *userID)
        return;
    setShowNewUserGuide(false);
    Q_EMIT changed();
}

void NewUserFlow::confirmBenefitUpgrade()
{
    const std::optional<QString> userID = signedInUserID();
    if (!userID)
        return;
    m_showBenefitUpgradePrompt = false;
    NewUserFlags::benefitUpgradeCompleted().write(userID, true, m_defaults);
    refresh(m_authManager.state());
    Q_EMIT changed();
}

bool NewUserFlow::isNicknameValid(const QString &draft)
{
    return !draft.trimmed().isEmpty() && GraphemeText::count(draft) <= nicknameLimit;
}

void NewUserFlow::toggleOptimizationPlan()
{
    m_optimizationPlanChecked = !m_optimizationPlanChecked;
    recordCheckboxStatus(m_optimizationPlanChecked);
    Q_EMIT changed();
}

void NewUserFlow::recordCheckboxStatus(bool checked)
{
    m_analytics.track(UsageAnalyticsEvent::checkboxStatus(checked));
    m_hasTrackedOptimizationPlanStatus = true;
}

void NewUserFlow::showOptimizationPlanQuestion()
{
    m_showOptimizationPlanPrompt = true;
    Q_EMIT changed();
}

void NewUserFlow::confirmNewUserWelcome()
{
    const UserAuthState &state = m_authManager.state();
    if (!state.isAuthenticated() || !state.session || !isNicknameValid(m_nicknameDraft))
        return;
    std::erase_if(m_tasks, [](const async::TaskHandle<> &task) { return !task.isActive(); });
    m_tasks.emplace_back([self = QPointer(this), &authManager = m_authManager, nickname = m_nicknameDraft.trimmed(),
                          userID = state.session->userID,
                          previous = trimmedName(state.session->userName)](async::CancellationToken) -> QCoro::Task<void> {
        try {
            co_await authManager.updateUserName(nickname);
        } catch (const async::CancelledError &) {
            throw;
        } catch (...) {
            if (self)
                self->reportNicknameFailure(async::describeError(std::current_exception()));
            co_return;
        }
        if (self)
            self->completeWelcome(nickname, userID, previous);
    });
}

void NewUserFlow::reportNicknameFailure(const QString &description)
{
    const QString text = description.trimmed();
    m_nicknameSubmitError = text.isEmpty() ? localizedString(QStringLiteral("roda_dashboard_new_user_nickname_error_fallback"))
                                           : text;
    Q_EMIT changed();
}

// The account that confirmed may have gone meanwhile: then nothing is written.
void NewUserFlow::completeWelcome(const QString &nickname, const QString &userID, const QString &previousName)
{
    if (signedInUserID() != userID)
        return;
    if (nickname != previousName)
        m_analytics.track(UsageAnalyticsEvent::editNickname(QStringLiteral("vantor")));
    if (!m_hasTrackedOptimizationPlanStatus)
        recordCheckboxStatus(m_optimizationPlanChecked);
    NewUserFlags::welcomeCompleted().write(userID, true, m_defaults);
    NewUserFlags::optimizationPlanOptIn().write(userID, m_optimizationPlanChecked, m_defaults);
    syncOptimizationPlanToServer(m_optimizationPlanChecked);
    setShowNewUserWelcomePrompt(false);
    m_showOptimizationPlanPrompt = false;
    setShowNewUserGuide(true);
    Q_EMIT changed();
}

void NewUserFlow::applyOptimizationPlanDecision(bool accepted)
{
    const std::optional<QString> userID = signedInUserID();
    if (!userID)
        return;
    m_optimizationPlanChecked = accepted;
    NewUserFlags::optimizationPlanOptIn().write(userID, accepted, m_defaults);
    syncOptimizationPlanToServer(accepted);
    m_showOptimizationPlanPrompt = false;
    Q_EMIT changed();
}

void NewUserFlow::syncOptimizationPlanToServer(bool enabled)
{
    std::erase_if(m_tasks, [](const async::TaskHandle<> &task) { return !task.isActive(); });
    m_tasks.emplace_back(
        [&authManager = m_authManager, logger = m_logger, enabled](async::CancellationToken) -> QCoro::Task<void> {
            try {
                co_await authManager.setOptimizeDataConfig(enabled);
            } catch (const async::CancelledError &) {
                throw;
            } catch (...) {
                logger.error(QStringLiteral("sync optimize_data to server failed: ")
                             + async::describeError(std::current_exception()));
            }
        });
}

void NewUserFlow::guideAppeared()
{
    if (std::exchange(m_hasTrackedOnboardingHomepage, true))
        return;
    m_analytics.track(UsageAnalyticsEvent::pageview(QStringLiteral("enter_onboarding_homepage")));
}

void NewUserFlow::guideDisappeared()
{
    m_hasTrackedOnboardingHomepage = false;
}

QString NewUserFlow::remainingDaysText(const std::optional<FissionStatus> &status)
{
    if (!status || !status->entitlement || !status->entitlement->secondsRemaining)
        return {};
    const double days = std::trunc(*status->entitlement->secondsRemaining / 86400);
    if (!std::isfinite(days) || days >= 9.2e18)
        return {};
    return QString::number(std::max<qint64>(0, qint64(days)));
}

std::optional<QString> NewUserFlow::noticeDays(const QString &remainingDaysText)
{
    const QString days = remainingDaysText.trimmed();
    bool ok = false;
    const qulonglong value = days.toULongLong(&ok);
    const bool digitsOnly = std::all_of(days.begin(), days.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!ok || !digitsOnly || value == 0)
        return std::nullopt;
    return days;
}

bool NewUserFlow::isCodingPlanMember(const std::optional<FissionStatus> &status)
{
    return status && ((status->packageActive && *status->packageActive >= 1) || status->isMaasVip.value_or(false));
}

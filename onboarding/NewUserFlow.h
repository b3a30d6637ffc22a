#pragma once

#include "async/TaskHandle.h"
#include "core/RodaLogger.h"
#include "referral/FissionStatus.h"

#include <QObject>
#include <QString>

#include <optional>
#include <vector>

class UsageAnalyticsService;
class UserAuthManager;
class UserDefaults;
struct UserAuthState;

// The dashboard's new-user guidance as state a dashboard can host: which of the benefit-upgrade
// notice, the welcome prompt, the optimisation-plan question and the home guide show, the
// nickname draft and the plan checkbox, and the handlers of the prompts' buttons. It evaluates
// the per-account flags (NewUserFlags) when told the sign-in state, follows the account's sign-in
// changes and hides the guide when the first recording of that account starts. Main thread.
class NewUserFlow final : public QObject
{
    Q_OBJECT

public:
    static constexpr int nicknameLimit = 15;

    // The services outlive the flow.
    NewUserFlow(UserAuthManager &authManager, UsageAnalyticsService &analytics, UserDefaults &defaults,
                QObject *parent = nullptr);
    ~NewUserFlow() override;

    bool showBenefitUpgradePrompt() const { return m_showBenefitUpgradePrompt; }
    bool showNewUserWelcomePrompt() const { return m_showNewUserWelcomePrompt; }
    bool showOptimizationPlanPrompt() const { return m_showOptimizationPlanPrompt; }
    bool showNewUserGuide() const { return m_showNewUserGuide; }
    // One of the three cards is up: the dashboard dims and blurs what lies under them.
    bool isShowingNewUserPrompt() const;
    const QString &nicknameDraft() const { return m_nicknameDraft; }
    void setNicknameDraft(const QString &draft);
    bool optimizationPlanChecked() const { return m_optimizationPlanChecked; }
    // The last nickname refusal, for the dashboard's alert; cleared by dismissNicknameError().
    const std::optional<QString> &nicknameSubmitError() const { return m_nicknameSubmitError; }
    void dismissNicknameError();

    // The decision of what shows, run when the dashboard comes on screen and on each sign-in
    // change (this flow follows the authentication manager itself).
    void refresh(const UserAuthState &state);

    // Benefit-upgrade notice.
    void confirmBenefitUpgrade();
    // Welcome prompt.
    static bool isNicknameValid(const QString &draft);
    void toggleOptimizationPlan();
    void showOptimizationPlanQuestion();
    void confirmNewUserWelcome();
    // Optimisation-plan question.
    void applyOptimizationPlanDecision(bool accepted);
    // Home guide on and off screen.
    void guideAppeared();
    void guideDisappeared();

    // What the benefit-upgrade notice says of the referral status: the whole days left, or an
    // empty text when the status does not tell them.
    static QString remainingDaysText(const std::optional<FissionStatus> &status);
    // The days the notice names: a trimmed text of decimal digits above zero; anything else
    // (empty, "0", not a number) gives none, and the notice speaks without days.
    static std::optional<QString> noticeDays(const QString &remainingDaysText);
    static bool isCodingPlanMember(const std::optional<FissionStatus> &status);

Q_SIGNALS:
    void changed();

private:
    void reset();
    void prepareDrafts(const QString &userID, const std::optional<QString> &userName);
    void handleHomeGuideCompleted(const QVariantMap &userInfo);
    void setShowNewUserWelcomePrompt(bool shown);
    void setShowNewUserGuide(bool shown);
    std::optional<QString> signedInUserID() const;
    void recordCheckboxStatus(bool checked);
    void reportNicknameFailure(const QString &description);
    void completeWelcome(const QString &nickname, const QString &userID, const QString &previousName);
    void syncOptimizationPlanToServer(bool enabled);

    UserAuthManager &m_authManager;
    UsageAnalyticsService &m_analytics;
    UserDefaults &m_defaults;
    const RodaLogger m_logger{QStringLiteral("settings.newuser")};
    bool m_showBenefitUpgradePrompt = false;
    bool m_showNewUserWelcomePrompt = false;
    bool m_showOptimizationPlanPrompt = false;
    bool m_showNewUserGuide = false;
    QString m_nicknameDraft;
    bool m_optimizationPlanChecked = true;
    std::optional<QString> m_newUserFlowUserID;
    bool m_hasTrackedOnboardingHomepage = false;
    bool m_hasTrackedOptimizationPlanStatus = false;
    std::optional<QString> m_nicknameSubmitError;
    std::vector<async::TaskHandle<>> m_tasks;
};

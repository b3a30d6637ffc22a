#pragma once

#include "account/UserAuthState.h"
#include "referral/FissionStatus.h"

#include "core/RodaLogger.h"
#include "core/UsageAnalyticsEvent.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class UserDefaults;

// Which new-user overlay the dashboard shows a signed-in account (the benefit-upgrade prompt,
// the welcome prompt with its nickname and optimisation-plan tick, the optimisation-plan prompt,
// or the home guide), the per-user flags that remember what was done, and the nickname and
// plan choice sent to the server. Main thread only.
class NewUserFlow : public QObject
{
    Q_OBJECT

public:
    struct Services
    {
        std::function<UserAuthState()> authState;
        // Throws when the name was not taken; the error's text is shown.
        std::function<QCoro::Task<void>(QString name)> updateUserName;
        std::function<QCoro::Task<bool>(bool enabled)> setOptimizeDataConfig;
        std::function<std::optional<FissionStatus>()> fissionStatus;
        std::function<void(const UsageAnalyticsEvent &event)> track;
    };

    static constexpr qsizetype nicknameLimit = 15;

    NewUserFlow(Services services, UserDefaults &defaults, QObject *parent = nullptr);

    bool showBenefitUpgradePrompt() const { return m_showBenefitUpgradePrompt; }
    bool showNewUserWelcomePrompt() const { return m_showNewUserWelcomePrompt; }
    bool showOptimizationPlanPrompt() const { return m_showOptimizationPlanPrompt; }
    bool showNewUserGuide() const { return m_showNewUserGuide; }
    // The welcome, plan or benefit prompt is up (the guide is a page, not a prompt).
    bool isAnyPromptVisible() const;
    const QString &nicknameDraft() const { return m_nicknameDraft; }
    bool optimizationPlanChecked() const { return m_optimizationPlanChecked; }
    const std::optional<QString> &newUserFlowUserID() const { return m_newUserFlowUserID; }
    const std::optional<QString> &nicknameSubmitError() const { return m_nicknameSubmitError; }
    bool isSubmittingNickname() const { return m_isSubmittingNickname; }
    bool hasTrackedOptimizationPlanStatus() const { return m_hasTrackedOptimizationPlanStatus; }

    void setNicknameDraft(const QString &nickname);
    void setOptimizationPlanChecked(bool checked);
    void clearNicknameSubmitError();
    void setShowNewUserGuide(bool show);
    // The welcome prompt opened: its tick is reported again at the next submission.
    void resetOptimizationPlanTracking();

    void evaluateNewUserPrompts(const UserAuthState &state);
    void resetNewUserFlowState();
    void syncNewUserFlowUser(const UserAuthSession &session);

    // Whole days left of the referral entitlement, or "x" when none is known.
    QString benefitRemainingDaysText() const;
    bool isCodingPlanMember() const;

    void completeBenefitUpgrade();
    void presentOptimizationPlanPrompt();
    void trackOptimizationPlanCheckbox(bool checked);
    void submitNewUserNickname();
    void chooseOptimizationPlan(bool enabled);

Q_SIGNALS:
    void changed();

private:
    using Self = QPointer<NewUserFlow>;

    static QCoro::Task<void> submit(Self self, QString userID, QString previousName, QString nickname, QCoro::Task<void> request);
    static QCoro::Task<void> syncOptimizationPlanToServer(Self self, QCoro::Task<bool> request);
    void finishNickname(const QString &userID, const QString &previousName, const QString &nickname);

    const Services m_services;
    UserDefaults &m_defaults;
    const RodaLogger m_logger{QStringLiteral("settings.newuser")};

    bool m_showBenefitUpgradePrompt = false;
    bool m_showNewUserWelcomePrompt = false;
    bool m_showOptimizationPlanPrompt = false;
    bool m_showNewUserGuide = false;
    QString m_nicknameDraft;
    bool m_optimizationPlanChecked = true;
    std::optional<QString> m_newUserFlowUserID;
    bool m_hasTrackedOptimizationPlanStatus = false;
    std::optional<QString> m_nicknameSubmitError;
    bool m_isSubmittingNickname = false;
};

#pragma once

#include "account/UserAuthState.h"
#include "core/RodaLogger.h"
#include "ui/widgets/WindowObserverView.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QGraphicsBlurEffect;
class QVariantAnimation;
class TimerSource;
class UrlOpener;
class UsageAnalyticsService;
class UserAgreementsMaskView;
class UserAgreementsPromptOverlay;
class UserAuthManager;

// The root view of the dashboard window. It shows, from the sign-in state, the sign-in gate
// (signed out, loading or authorising), a blank white page (signed in, onboarding not finished:
// the onboarding window covers the real work) or the dashboard (signed in and through
// onboarding). While the sign-in manager asks for the user's consent it lays the agreements
// prompt over that content, blurred and closed to clicks; when the prompt comes or goes, the
// clicks that come before the change is shown do nothing. After every change of what it shows it
// reports its window to the delegate, which configures the window; the view itself never moves or
// resizes its window. The content is chosen again at each change of the sign-in state, each show
// and each refresh(); content of the same kind is kept, so what the user typed into the gate
// survives a sign-in attempt.
class SettingsHostView final : public QWidget
{
    Q_OBJECT

public:
    enum class Content {
        SignInGate,
        OnboardingBlank,
        Dashboard,
    };

    // Whether a user has finished onboarding.
    using OnboardingCompletion = std::function<bool(const QString &userID)>;

    // What the view works with, all owned elsewhere and outliving it.
    struct Dependencies
    {
        UserAuthManager &authManager;
        UsageAnalyticsService &analyticsService;
        UrlOpener &urlOpener;
        // Scheme, host and port of the service's web pages (the consent documents).
        QUrl webHost;
        OnboardingCompletion isOnboardingCompleted;
        // Builds the dashboard; without it a neutral empty page stands in.
        std::function<QWidget *()> makeDashboard;
        // Told the window the view lives in, after every change of what it shows.
        WindowObserverView::Callback windowChanged;
        // The gate's timers; the event loop's when none.
        TimerSource *timers = nullptr;
    };

    static constexpr qreal promptBlurRadius = 5;
    static constexpr int promptAnimationMilliseconds = 180;
    static constexpr int contentAnimationMilliseconds = 200;

    explicit SettingsHostView(Dependencies dependencies, QWidget *parent = nullptr);
    ~SettingsHostView() override;

    static Content contentFor(const UserAuthState &state, const OnboardingCompletion &isOnboardingCompleted);

    // Chooses the content again (after onboarding finished, say).
    void refresh();
    // Draws new content, the prompt's blur and fade at once instead of animating them (for still
    // pictures).
    void setAnimated(bool animated);

    Content content() const { return m_content; }
    QWidget *contentWidget() const { return m_contentWidget; }
    bool isShowingAgreementPrompt() const { return m_isShowingAgreementPrompt; }
    // The blur over the content now: 0 without the prompt, promptBlurRadius with it.
    qreal contentBlurRadius() const;
    bool contentTakesClicks() const;
    UserAgreementsMaskView *agreementMask() const { return m_mask; }
    UserAgreementsPromptOverlay *agreementPrompt() const { return m_prompt; }
    QUrl termsURL() const;
    QUrl privacyURL() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeContent(Content content);
    void fadeIn(QWidget *content);
    void makePromptLayer();
    void showAgreementPrompt(bool show);
    void applyPromptProgress(qreal progress);
    void layoutLayers();
    void reportWindow();

    UserAuthManager &m_authManager;
    UsageAnalyticsService &m_analyticsService;
    UrlOpener &m_urlOpener;
    const QUrl m_webHost;
    const OnboardingCompletion m_isOnboardingCompleted;
    const std::function<QWidget *()> m_makeDashboard;
    const WindowObserverView::Callback m_windowChanged;
    TimerSource *const m_timers;
    const RodaLogger m_logger{QStringLiteral("settings.host")};
    bool m_animated = true;

    Content m_content = Content::SignInGate;
    bool m_isShowingAgreementPrompt = false;
    QWidget *m_contentLayer = nullptr;
    QWidget *m_contentWidget = nullptr;
    QGraphicsBlurEffect *m_blur = nullptr;
    QWidget *m_promptLayer = nullptr;
    UserAgreementsMaskView *m_mask = nullptr;
    UserAgreementsPromptOverlay *m_prompt = nullptr;
    QVariantAnimation *m_promptAnimation = nullptr;
    WindowObserverView *m_windowObserver = nullptr;
};

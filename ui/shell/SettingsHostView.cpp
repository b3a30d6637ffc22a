#include "ui/shell/SettingsHostView.h"

#include "ui/account/CardShadowEffect.h"

#include "ui/account/AuthGateView.h"
#include "ui/account/UserAgreementsMaskView.h"
#include "ui/account/UserAgreementsPromptOverlay.h"
#include "ui/shell/BlankPage.h"
#include "ui/widgets/ClickHold.h"
#include "ui/widgets/ViewStyle.h"
#include "ui/widgets/WindowAccessor.h"

#include "account/UserAuthManager.h"

#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int blurMargin = 4 * int(SettingsHostView::promptBlurRadius);

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

SettingsHostView::SettingsHostView(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_authManager(dependencies.authManager)
    , m_analyticsService(dependencies.analyticsService)
    , m_urlOpener(dependencies.urlOpener)
    , m_webHost(std::move(dependencies.webHost))
    , m_isOnboardingCompleted(std::move(dependencies.isOnboardingCompleted))
    , m_makeDashboard(std::move(dependencies.makeDashboard))
    , m_windowChanged(std::move(dependencies.windowChanged))
    , m_timers(dependencies.timers)
{
    // The content layer reaches past the view's edges with a white margin, so that the blur
    // spreads that white into the edges instead of fading them out.
    m_contentLayer = new BlankPage(Qt::white, this);
    auto *contentLayout = new QVBoxLayout(m_contentLayer);
    contentLayout->setContentsMargins(blurMargin, blurMargin, blurMargin, blurMargin);
    m_blur = new QGraphicsBlurEffect(m_contentLayer);
    m_blur->setBlurRadius(0);
    m_blur->setEnabled(false);
    m_contentLayer->setGraphicsEffect(m_blur);
    m_content = contentFor(m_authManager.state(), m_isOnboardingCompleted);
    m_contentWidget = makeContent(m_content);
    contentLayout->addWidget(m_contentWidget);

    makePromptLayer();
    m_windowObserver = WindowAccessor{m_windowChanged}.makeView(this);

    connect(&m_authManager, &UserAuthManager::stateChanged, this, [this] {
        refresh();
        reportWindow();
    });
    connect(&m_authManager, &UserAuthManager::isShowingAgreementPromptChanged, this, [this](bool showing) {
        m_logger.info(QStringLiteral("Agreement overlay visible: ") + boolText(showing));
        showAgreementPrompt(showing);
        reportWindow();
    });
    showAgreementPrompt(m_authManager.isShowingAgreementPrompt());
}

SettingsHostView::~SettingsHostView() = default;

SettingsHostView::Content SettingsHostView::contentFor(const UserAuthState &state,
                                                       const OnboardingCompletion &isOnboardingCompleted)
{
    if (!state.isAuthenticated() || !state.session)
        return Content::SignInGate;
    const bool completed = isOnboardingCompleted && isOnboardingCompleted(state.session->userID);
    return completed ? Content::Dashboard : Content::OnboardingBlank;
}

void SettingsHostView::refresh()
{
    const Content wanted = contentFor(m_authManager.state(), m_isOnboardingCompleted);
    if (wanted == m_content)
        return;
    m_content = wanted;
    // The old content may be on the stack below (a sign-in it started has just ended): it goes
    // once the event loop is back.
    m_contentWidget->hide();
    m_contentWidget->deleteLater();
    m_contentWidget = makeContent(wanted);
    m_contentLayer->layout()->addWidget(m_contentWidget);
    if (m_animated && isVisible())
        fadeIn(m_contentWidget);
}

void SettingsHostView::setAnimated(bool animated)
{
    m_animated = animated;
    if (auto *gate = qobject_cast<AuthGateView *>(m_contentWidget))
        gate->setAnimated(animated);
}

qreal SettingsHostView::contentBlurRadius() const
{
    return m_blur->isEnabled() ? m_blur->blurRadius() : 0;
}

bool SettingsHostView::contentTakesClicks() const
{
    return !m_contentLayer->testAttribute(Qt::WA_TransparentForMouseEvents);
}

QUrl SettingsHostView::termsURL() const
{
    return m_webHost.resolved(QUrl(QStringLiteral("/web/md2html/index.html?md=vendral_agreement&favicon=vendral")));
}

QUrl SettingsHostView::privacyURL() const
{
    return m_webHost.resolved(QUrl(QStringLiteral("/web/md2html/index.html?md=vendral_privacy&favicon=vendral")));
}

void SettingsHostView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    refresh();
}

void SettingsHostView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
}

QWidget *SettingsHostView::makeContent(Content content)
{
    switch (content) {
    case Content::SignInGate: {
        auto *gate = new AuthGateView(m_authManager, m_analyticsService, m_urlOpener, m_webHost, m_timers);
        gate->setAnimated(m_animated);
        return gate;
    }
    case Content::OnboardingBlank:
        return new BlankPage(Qt::white);
    case Content::Dashboard:
        break;
    }
    QWidget *dashboard = m_makeDashboard ? m_makeDashboard() : nullptr;
    return dashboard ? dashboard : new BlankPage(viewstyle::grey(0.98));
}

void SettingsHostView::fadeIn(QWidget *content)
{
    // A content that brings an effect of its own keeps it and appears at once.
    if (content->graphicsEffect())
        return;
    // A card shadow effect without shadows: it draws the content through a picture of its own, so
    // that the content's own effects still paint, as an opacity effect at full opacity lets them not.
    auto *opacity = new CardShadowEffect(0, {}, content);
    opacity->setPresentation({.opacity = 0});
    content->setGraphicsEffect(opacity);
    auto *fade = new QVariantAnimation(content);
    fade->setDuration(contentAnimationMilliseconds);
    fade->setEasingCurve(QEasingCurve::InOutQuad);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    connect(fade, &QVariantAnimation::valueChanged, opacity,
            [opacity](const QVariant &value) { opacity->setPresentation({.opacity = value.toReal()}); });
    connect(fade, &QAbstractAnimation::finished, content, [content] { content->setGraphicsEffect(nullptr); });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void SettingsHostView::makePromptLayer()
{
    m_promptLayer = new QWidget(this);
    m_mask = new UserAgreementsMaskView(m_promptLayer);
    m_mask->setGraphicsEffect(new QGraphicsOpacityEffect(m_mask));
    m_prompt = new UserAgreementsPromptOverlay(
        termsURL(), privacyURL(), [this] { m_authManager.acceptUserAgreements(); },
        [this] { m_authManager.declineUserAgreements(); }, m_urlOpener, m_promptLayer);
    auto *centre = new QVBoxLayout(m_promptLayer);
    centre->addWidget(m_prompt, 0, Qt::AlignCenter);
    m_promptLayer->hide();

    m_promptAnimation = new QVariantAnimation(this);
    m_promptAnimation->setDuration(promptAnimationMilliseconds);
    m_promptAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    m_promptAnimation->setStartValue(0.0);
    m_promptAnimation->setEndValue(1.0);
    connect(m_promptAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyPromptProgress(value.toReal()); });
    connect(m_promptAnimation, &QAbstractAnimation::finished, this,
            [this] { applyPromptProgress(m_isShowingAgreementPrompt ? 1 : 0); });
}

void SettingsHostView::showAgreementPrompt(bool show)
{
    if (show == m_isShowingAgreementPrompt)
        return;
    m_isShowingAgreementPrompt = show;
    // Clicks stop at once; the blur and the prompt follow.
    m_contentLayer->setAttribute(Qt::WA_TransparentForMouseEvents, show);
    if (show) {
        m_promptLayer->show();
        m_promptLayer->raise();
    }
    // Until the prompt's coming or going is shown, clicks do nothing: the second click of a double
    // click that answered the prompt neither answers again nor lands on the content it uncovers.
    ClickHold::over(*this, std::chrono::milliseconds(m_animated ? promptAnimationMilliseconds : 0));
    m_promptAnimation->stop();
    if (!m_animated) {
        applyPromptProgress(show ? 1 : 0);
        return;
    }
    m_promptAnimation->setDirection(show ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_promptAnimation->start();
}

void SettingsHostView::applyPromptProgress(qreal progress)
{
    // Below a radius of 1 the blur would draw the content straight onto the window, where the
    // content's own effects fail to paint: it is off there, which looks the same.
    m_blur->setEnabled(promptBlurRadius * progress >= 1);
    m_blur->setBlurRadius(promptBlurRadius * progress);
    static_cast<QGraphicsOpacityEffect *>(m_mask->graphicsEffect())->setOpacity(progress);
    m_prompt->setAppearance(progress);
    if (progress <= 0 && !m_isShowingAgreementPrompt)
        m_promptLayer->hide();
}

void SettingsHostView::layoutLayers()
{
    m_contentLayer->setGeometry(rect().adjusted(-blurMargin, -blurMargin, blurMargin, blurMargin));
    m_promptLayer->setGeometry(rect());
    m_mask->setGeometry(m_promptLayer->rect());
}

void SettingsHostView::reportWindow()
{
    WindowAccessor{m_windowChanged}.updateView(*m_windowObserver);
}

#include "moc_SettingsHostView.cpp"

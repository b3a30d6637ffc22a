#include "ui/account/AuthGateView.h"

#include "ui/account/AuthPlainTextField.h"
#include "ui/account/ConsentRow.h"
#include "ui/account/FilledButton.h"
#include "ui/account/PlainTextButton.h"
#include "ui/account/RoundedBox.h"
#include "ui/account/UserAgreementsMaskView.h"
#include "ui/account/UserAgreementsPromptOverlay.h"
#include "ui/widgets/ClickHold.h"
#include "ui/widgets/ViewStyle.h"

#include "account/DecimalDigits.h"
#include "account/UserAuthManager.h"
#include "async/Error.h"
#include "core/Localization.h"
#include "core/UsageAnalyticsEvent.h"
#include "core/UsageAnalyticsService.h"

#include <QBoxLayout>
#include <QGraphicsBlurEffect>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPointer>
#include <QShowEvent>
#include <QVariantAnimation>

namespace {

constexpr int columnWidth = 360;
constexpr qreal promptBlurRadius = 5;
constexpr int promptAnimationMilliseconds = 180;
const QString codeRequestFailedMessage = QStringLiteral("验证码发送失败，请稍后重试。");

QLabel *label(const QString &text, qreal pixelSize, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    // Messages come from the service too: text that looks like markup is shown as it stands.
    auto *result = new QLabel(text, parent);
    result->setTextFormat(Qt::PlainText);
    result->setFont(viewstyle::systemFont(pixelSize, weight));
    viewstyle::setTextColor(*result, color);
    return result;
}

QLabel *logo(QWidget *parent)
{
    auto *result = new QLabel(parent);
    result->setAccessibleName(localizedString(QStringLiteral("auth_login_accessibility_label")));
    result->setFixedHeight(40);
    result->setAlignment(Qt::AlignCenter);
    const QImage image = localizedImage(QStringLiteral("home_logo"));
    if (!image.isNull()) {
        const qreal ratio = parent->devicePixelRatioF();
        QPixmap pixmap = QPixmap::fromImage(image.scaledToHeight(qRound(40 * ratio), Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        result->setPixmap(pixmap);
    }
    return result;
}

} // namespace

AuthGateView::AuthGateView(UserAuthManager &authManager, UsageAnalyticsService &analyticsService, UrlOpener &urlOpener,
                           const QUrl &documentHost, TimerSource *timers, QWidget *parent)
    : QWidget(parent)
    , m_authManager(authManager)
    , m_analyticsService(analyticsService)
    , m_urlOpener(urlOpener)
    , m_documentHost(documentHost)
    , m_ownTimers(timers ? nullptr : std::make_unique<EventLoopTimerSource>())
    , m_timers(timers ? *timers : *m_ownTimers)
{
    setMinimumSize(862, 492);
    setAutoFillBackground(true);
    QPalette background = palette();
    background.setColor(QPalette::Window, Qt::white);
    setPalette(background);

    auto *outer = new QVBoxLayout(this);
    outer->addStretch();
    outer->addWidget(makeColumn(), 0, Qt::AlignHCenter);
    outer->addStretch();
    m_promptLayer = makePromptLayer();

    m_lastSeenErrorMessage = currentErrorMessage();
    connect(&m_authManager, &UserAuthManager::stateChanged, this, &AuthGateView::handleStateChange);
    refresh();
}

AuthGateView::~AuthGateView() = default;

QWidget *AuthGateView::makeColumn()
{
    m_column = new QWidget(this);
    m_column->setFixedWidth(columnWidth);
    auto *column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(32);

    column->addWidget(logo(m_column));

    QLabel *headline = label(localizedString(QStringLiteral("登录后，语音输入永久免费")), 28, QFont::DemiBold,
                             viewstyle::grey(0.12), m_column);
    QFont headlineFont = headline->font();
    headlineFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.28);
    headline->setFont(headlineFont);
    headline->setAlignment(Qt::AlignCenter);
    headline->setWordWrap(true);
    column->addWidget(headline);

    const auto submit = [this] { submitLogin(); };
    m_phoneField = new AuthPlainTextField(localizedString(QStringLiteral("请输入手机号")), 14, viewstyle::grey(0.12), submit);
    m_codeField = new AuthPlainTextField(localizedString(QStringLiteral("请输入验证码")), 14, viewstyle::grey(0.12), submit);
    connect(m_phoneField, &AuthPlainTextField::edited, this, [this](const QString &text) {
        if (text != m_phoneNumber)
            setPhoneNumber(text);
    });
    connect(m_codeField, &AuthPlainTextField::edited, this, [this](const QString &text) {
        if (text != m_verificationCode)
            setVerificationCode(text);
    });

    auto *phoneBox = new RoundedBox(viewstyle::grey(0.96), 14);
    auto *phoneLayout = new QHBoxLayout(phoneBox);
    phoneLayout->setContentsMargins(16, 0, 16, 0);
    phoneLayout->addWidget(m_phoneField);

    m_sendCodeButton = new PlainTextButton;
    m_sendCodeButton->setFont(viewstyle::systemFont(14, QFont::Medium));
    connect(m_sendCodeButton, &QAbstractButton::clicked, this, &AuthGateView::sendCode);
    auto *codeBox = new RoundedBox(viewstyle::grey(0.96), 14);
    auto *codeLayout = new QHBoxLayout(codeBox);
    codeLayout->setContentsMargins(16, 0, 16, 0);
    codeLayout->setSpacing(8);
    codeLayout->addWidget(m_codeField, 1);
    codeLayout->addWidget(m_sendCodeButton);

    auto *fields = new QVBoxLayout;
    fields->setSpacing(16);
    fields->addWidget(makeFieldRow(localizedString(QStringLiteral("手机号")), phoneBox));
    fields->addWidget(makeFieldRow(localizedString(QStringLiteral("验证码")), codeBox));
    column->addLayout(fields);

    m_loginButton = new FilledButton(localizedString(QStringLiteral("登录")), viewstyle::grey(0.74), viewstyle::grey(0.98), 12,
                                     m_column);
    m_loginButton->setFixedSize(columnWidth, 48);
    connect(m_loginButton, &QAbstractButton::clicked, this, &AuthGateView::submitLogin);
    m_consentRow = new ConsentRow(m_column);
    connect(m_consentRow, &QAbstractButton::clicked, this, &AuthGateView::toggleAgreement);
    auto *actions = new QVBoxLayout;
    actions->setSpacing(24);
    actions->addWidget(m_loginButton);
    actions->addWidget(m_consentRow);
    column->addLayout(actions);

    m_errorLabel = label(QString(), 12, QFont::Normal, QColor::fromRgbF(0.85f, 0.30f, 0.30f), m_column);
    m_errorLabel->setFixedWidth(columnWidth);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(m_errorLabel);

    m_blur = new QGraphicsBlurEffect(m_column);
    m_blur->setBlurRadius(0);
    m_blur->setEnabled(false);
    m_column->setGraphicsEffect(m_blur);
    return m_column;
}

QWidget *AuthGateView::makeFieldRow(const QString &text, QWidget *box)
{
    auto *row = new QWidget(m_column);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    QLabel *rowLabel = label(text, 14, QFont::Medium, viewstyle::grey(0.32), row);
    rowLabel->setContentsMargins(4, 0, 4, 0);
    layout->addWidget(rowLabel);
    box->setParent(row);
    box->setFixedSize(columnWidth, 40);
    layout->addWidget(box);
    return row;
}

QWidget *AuthGateView::makePromptLayer()
{
    auto *layer = new QWidget(this);
    m_mask = new UserAgreementsMaskView(layer);
    m_maskOpacity = new QGraphicsOpacityEffect(m_mask);
    m_mask->setGraphicsEffect(m_maskOpacity);
    m_prompt = new UserAgreementsPromptOverlay(
        termsURL(), privacyURL(), [this] { acceptAgreementsFromPrompt(); }, [this] { declineAgreementsFromPrompt(); },
        m_urlOpener, layer);
    auto *centre = new QVBoxLayout(layer);
    centre->addWidget(m_prompt, 0, Qt::AlignCenter);
    layer->hide();

    m_promptAnimation = new QVariantAnimation(this);
    m_promptAnimation->setDuration(promptAnimationMilliseconds);
    m_promptAnimation->setEasingCurve(QEasingCurve::InOutQuad);
    m_promptAnimation->setStartValue(0.0);
    m_promptAnimation->setEndValue(1.0);
    connect(m_promptAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { applyPromptProgress(value.toReal()); });
    connect(m_promptAnimation, &QAbstractAnimation::finished, this,
            [this] { applyPromptProgress(m_isShowingAgreementPrompt ? 1 : 0); });
    return layer;
}

QUrl AuthGateView::termsURL() const
{
    return m_documentHost.resolved(QUrl(QStringLiteral("/web/md2html/index.html?md=vendral_agreement&favicon=vendral")));
}

QUrl AuthGateView::privacyURL() const
{
    return m_documentHost.resolved(QUrl(QStringLiteral("/web/md2html/index.html?md=vendral_privacy&favicon=vendral")));
}

// --- Derived values ------------------------------------------------------------------------

QString AuthGateView::digitsOnly(const QString &text)
{
    return decimalDigits(text);
}

QString AuthGateView::normalizePhoneNumber(const QString &text)
{
    const QString digits = digitsOnly(text);
    if (digits.size() == 13 && digits.startsWith(QStringLiteral("86")))
        return digits.mid(2);
    if (digits.size() == 15 && digits.startsWith(QStringLiteral("0086")))
        return digits.mid(4);
    return digits;
}

std::optional<QString> AuthGateView::currentErrorMessage() const
{
    const UserAuthState &state = m_authManager.state();
    if (state.isUnauthenticated() && state.message && !state.message->isEmpty())
        return state.message;
    return std::nullopt;
}

std::optional<QString> AuthGateView::visibleErrorMessage() const
{
    // An error left over from earlier stays hidden on a screen nobody has touched yet.
    const bool touched = !normalizedPhoneNumber().isEmpty() || !normalizedVerificationCode().isEmpty() || m_hasRequestedCode
        || m_pendingLoginAfterAgreement || m_awaitingCodeAfterAgreement;
    return touched ? currentErrorMessage() : std::nullopt;
}

bool AuthGateView::canSendCode() const
{
    return m_resendCountdown == 0 && normalizedPhoneNumber().size() == 11 && !m_isSendingCode;
}

bool AuthGateView::isLoginDisabled() const
{
    const UserAuthState::Kind kind = m_authManager.state().kind;
    return normalizedPhoneNumber().size() != 11 || normalizedVerificationCode().size() != 6
        || kind == UserAuthState::Kind::Loading || kind == UserAuthState::Kind::Authorizing;
}

QString AuthGateView::sendCodeButtonTitle() const
{
    if (m_isSendingCode)
        return localizedString(QStringLiteral("发送中..."));
    if (m_resendCountdown < 1)
        return localizedString(QStringLiteral("发送验证码"));
    return localizedFormat(QStringLiteral("重新获取 %1s"), {m_resendCountdown});
}

QColor AuthGateView::sendCodeButtonColor() const
{
    const bool ready = m_resendCountdown < 1 && !m_isSendingCode && normalizedPhoneNumber().size() == 11;
    return viewstyle::grey(ready ? 0.16 : 0.74);
}

// --- Edits ---------------------------------------------------------------------------------

void AuthGateView::setPhoneNumber(const QString &text)
{
    m_phoneNumber = text;
    m_phoneField->setBoundText(text);
    handlePhoneNumberChange(text);
}

void AuthGateView::setVerificationCode(const QString &text)
{
    m_verificationCode = text;
    m_codeField->setBoundText(text);
    handleVerificationCodeChange(text);
}

void AuthGateView::handlePhoneNumberChange(const QString &text)
{
    const QString normalized = normalizePhoneNumber(text);
    if (normalized != text)
        setPhoneNumber(normalized);
    clearMessageAfterEdit();
}

void AuthGateView::handleVerificationCodeChange(const QString &text)
{
    const QString digits = digitsOnly(text);
    if (digits != text) {
        setVerificationCode(digits);
        return;
    }
    clearMessageAfterEdit();
    if (m_awaitingCodeAfterAgreement && normalizedVerificationCode().size() == 6)
        performLogin();
}

void AuthGateView::clearMessageAfterEdit()
{
    m_authManager.setInvalidCodeAttemptCount(0);
    if (currentErrorMessage())
        m_authManager.clearLoginMessage();
    refresh();
}

// --- Code request and countdown ------------------------------------------------------------

void AuthGateView::sendCode()
{
    if (!canSendCode())
        return;
    const bool isRetry = m_hasRequestedCode;
    m_isSendingCode = true;
    m_authManager.clearLoginMessage();
    refresh();
    requestCode(normalizedPhoneNumber(), isRetry);
}

QCoro::Task<void> AuthGateView::requestCode(QString phoneNumber, bool isRetry)
{
    const QPointer<AuthGateView> self(this);
    const QPointer<UserAuthManager> manager(&m_authManager);
    std::optional<bool> accepted;
    QString failure;
    try {
        accepted = co_await manager->requestVerificationCode(phoneNumber);
    } catch (const async::Error &error) {
        failure = error.localizedDescription();
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    }
    // The screen may have been closed while the request ran.
    if (self && manager)
        self->finishCodeRequest(accepted, failure, isRetry);
}

void AuthGateView::finishCodeRequest(std::optional<bool> accepted, const QString &failure, bool isRetry)
{
    if (accepted == true) {
        startResendCountdown(resendCountdownSeconds);
        m_hasRequestedCode = true;
        m_authManager.setInvalidCodeAttemptCount(0);
        m_analyticsService.track(UsageAnalyticsEvent::requestVerifyCode(true, std::nullopt, isRetry));
    } else {
        const QString message = accepted ? codeRequestFailedMessage : failure;
        m_authManager.showLoginMessage(message);
        m_analyticsService.track(UsageAnalyticsEvent::requestVerifyCode(false, message, isRetry));
    }
    m_isSendingCode = false;
    refresh();
}

void AuthGateView::startResendCountdown(int seconds)
{
    m_resendCountdown = seconds;
    m_resendTimer = m_timers.repeating(std::chrono::seconds(1), [this] { tickResendCountdown(); });
}

void AuthGateView::tickResendCountdown()
{
    if (m_resendCountdown >= 1)
        --m_resendCountdown;
    if (m_resendCountdown == 0)
        m_resendTimer.reset();
    refresh();
}

void AuthGateView::stopResendTimer()
{
    m_resendTimer.reset();
}

// --- Login and agreements ------------------------------------------------------------------

void AuthGateView::submitLogin()
{
    if (isLoginDisabled())
        return;
    if (m_agreedToTerms) {
        performLogin();
        return;
    }
    m_pendingLoginAfterAgreement = true;
    showAgreementPrompt(true);
    refresh();
}

void AuthGateView::performLogin()
{
    m_awaitingCodeAfterAgreement = false;
    m_authManager.clearLoginMessage();
    refresh();
    login(normalizedPhoneNumber(), normalizedVerificationCode());
}

QCoro::Task<void> AuthGateView::login(QString phone, QString code)
{
    const QPointer<AuthGateView> self(this);
    const QPointer<UserAuthManager> manager(&m_authManager);
    const bool signedIn = co_await manager->login(phone, code);
    if (!self || !manager)
        co_return;
    self->m_analyticsService.track(
        UsageAnalyticsEvent::loginSubmit(signedIn, signedIn ? std::nullopt : self->currentErrorMessage()));
}

void AuthGateView::toggleAgreement()
{
    m_agreedToTerms = !m_agreedToTerms;
    // Unticking keeps an acceptance stored earlier.
    if (m_agreedToTerms)
        m_authManager.acceptUserAgreements();
    refresh();
}

void AuthGateView::acceptAgreementsFromPrompt()
{
    m_authManager.acceptUserAgreements();
    m_agreedToTerms = true;
    showAgreementPrompt(false);
    if (m_pendingLoginAfterAgreement) {
        m_pendingLoginAfterAgreement = false;
        if (normalizedVerificationCode().size() == 6)
            m_delayedLogin = m_timers.singleShot(std::chrono::milliseconds(100), [this] { performLogin(); });
        else
            m_awaitingCodeAfterAgreement = true;
    }
    refresh();
}

void AuthGateView::declineAgreementsFromPrompt()
{
    m_authManager.declineUserAgreements();
    showAgreementPrompt(false);
    m_pendingLoginAfterAgreement = false;
    m_awaitingCodeAfterAgreement = false;
    refresh();
}

// --- Appearance, analytics, drawing --------------------------------------------------------

void AuthGateView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        handleAppear();
}

void AuthGateView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        stopResendTimer();
}

void AuthGateView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_promptLayer->setGeometry(rect());
    m_mask->setGeometry(m_promptLayer->rect());
}

void AuthGateView::handleAppear()
{
    if (!m_hasTrackedLoginPage) {
        m_hasTrackedLoginPage = true;
        m_analyticsService.track(UsageAnalyticsEvent::pageview(QStringLiteral("enter_login_page")));
    }
    trackFailureIfNeeded(currentErrorMessage());
    m_agreedToTerms = false;
    // A countdown stopped when the screen was hidden goes on where it stood.
    if (m_resendCountdown > 0 && !m_resendTimer)
        m_resendTimer = m_timers.repeating(std::chrono::seconds(1), [this] { tickResendCountdown(); });
    refresh();
}

void AuthGateView::handleStateChange(const UserAuthState &)
{
    const std::optional<QString> message = currentErrorMessage();
    if (message != m_lastSeenErrorMessage) {
        m_lastSeenErrorMessage = message;
        trackFailureIfNeeded(message);
    }
    refresh();
}

void AuthGateView::trackFailureIfNeeded(const std::optional<QString> &message)
{
    if (!message || message->isEmpty()) {
        m_lastTrackedFailureMessage.reset();
        return;
    }
    if (message == m_lastTrackedFailureMessage)
        return;
    m_analyticsService.track(UsageAnalyticsEvent::loginFailPageShow());
    m_lastTrackedFailureMessage = message;
}

void AuthGateView::showAgreementPrompt(bool show)
{
    if (show == m_isShowingAgreementPrompt)
        return;
    m_isShowingAgreementPrompt = show;
    // The layer over the column takes the clicks; the keyboard still reaches the focused field.
    m_promptLayer->setVisible(true);
    m_promptLayer->raise();
    // Until the card's coming or going is shown, clicks do nothing: the second click of a double
    // click that answered the card neither answers again nor lands on the screen it uncovers.
    ClickHold::over(*this, std::chrono::milliseconds(m_animated ? promptAnimationMilliseconds : 0));
    m_promptAnimation->stop();
    if (!m_animated) {
        applyPromptProgress(show ? 1 : 0);
        return;
    }
    m_promptAnimation->setDirection(show ? QAbstractAnimation::Forward : QAbstractAnimation::Backward);
    m_promptAnimation->start();
}

void AuthGateView::applyPromptProgress(qreal progress)
{
    m_blur->setEnabled(progress > 0);
    m_blur->setBlurRadius(promptBlurRadius * progress);
    m_maskOpacity->setOpacity(progress);
    m_prompt->setAppearance(progress);
    m_promptLayer->setVisible(progress > 0);
}

void AuthGateView::refresh()
{
    m_phoneField->setBoundText(m_phoneNumber);
    m_codeField->setBoundText(m_verificationCode);
    m_sendCodeButton->setText(sendCodeButtonTitle());
    m_sendCodeButton->setColor(sendCodeButtonColor());
    m_sendCodeButton->setEnabled(canSendCode());
    m_sendCodeButton->updateGeometry();
    const bool loginDisabled = isLoginDisabled();
    m_loginButton->setEnabled(!loginDisabled);
    m_loginButton->setColors(viewstyle::grey(loginDisabled ? 0.74 : 0.16), viewstyle::grey(0.98));
    m_consentRow->setTicked(m_agreedToTerms);
    const std::optional<QString> error = visibleErrorMessage();
    m_errorLabel->setText(error ? localizedString(*error) : QString());
    m_errorLabel->setVisible(error.has_value());
}

#include "moc_AuthGateView.cpp"

#pragma once

#include "account/UserAuthState.h"
#include "ui/widgets/TimerSource.h"

#include <QCoroTask>
#include <QUrl>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QVariantAnimation;
class QGraphicsBlurEffect;
class QGraphicsOpacityEffect;
class AuthPlainTextField;
class ConsentRow;
class FilledButton;
class PlainTextButton;
class UrlOpener;
class UsageAnalyticsService;
class UserAgreementsPromptOverlay;
class UserAuthManager;

// The full-window sign-in screen shown while nobody is signed in: logo, headline, phone and
// code fields with the send-code button and its resend countdown, the login button, the consent
// row and the current sign-in error. It signs in only through UserAuthManager; when the user
// logs in without having ticked the consent row it dims and blurs and shows the agreements card,
// whose acceptance continues the login; when the card comes or goes, the clicks that come before
// the change is shown do nothing. Its owner replaces it once the manager's state is
// authenticated; the screen itself never closes.
class AuthGateView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int resendCountdownSeconds = 59;

    // `documentHost` is the address (scheme, host and port) of the service's document pages.
    // The timers come from `timers` when given, else from the event loop.
    AuthGateView(UserAuthManager &authManager, UsageAnalyticsService &analyticsService, UrlOpener &urlOpener,
                 const QUrl &documentHost, TimerSource *timers = nullptr, QWidget *parent = nullptr);
    ~AuthGateView() override;

    // The characters of `text` that are decimal digits of any script, each as its ASCII digit;
    // other number characters (circled, Roman, fractions) are dropped with everything else.
    static QString digitsOnly(const QString &text);
    // The digits of a phone number, without a leading 86 or 0086 country code when what is left
    // has 11 digits.
    static QString normalizePhoneNumber(const QString &text);

    // Draws the prompt's blur and fade at once instead of animating them (for still pictures).
    void setAnimated(bool animated) { m_animated = animated; }

    // --- What the screen shows, derived from its state and the manager's ---------------------
    QString normalizedPhoneNumber() const { return normalizePhoneNumber(m_phoneNumber); }
    QString normalizedVerificationCode() const { return digitsOnly(m_verificationCode); }
    std::optional<QString> currentErrorMessage() const;
    std::optional<QString> visibleErrorMessage() const;
    bool canSendCode() const;
    bool isLoginDisabled() const;
    QString sendCodeButtonTitle() const;
    QColor sendCodeButtonColor() const;
    int resendCountdown() const { return m_resendCountdown; }
    bool isSendingCode() const { return m_isSendingCode; }
    bool agreedToTerms() const { return m_agreedToTerms; }
    bool isShowingAgreementPrompt() const { return m_isShowingAgreementPrompt; }
    QUrl termsURL() const;
    QUrl privacyURL() const;

    AuthPlainTextField *phoneField() const { return m_phoneField; }
    AuthPlainTextField *codeField() const { return m_codeField; }
    PlainTextButton *sendCodeButton() const { return m_sendCodeButton; }
    FilledButton *loginButton() const { return m_loginButton; }
    ConsentRow *consentRow() const { return m_consentRow; }
    QLabel *errorLabel() const { return m_errorLabel; }
    UserAgreementsPromptOverlay *agreementPrompt() const { return m_prompt; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *makeColumn();
    QWidget *makeFieldRow(const QString &label, QWidget *box);
    QWidget *makePromptLayer();

    // Edits and actions.
    void setPhoneNumber(const QString &text);
    void setVerificationCode(const QString &text);
    void handlePhoneNumberChange(const QString &text);
    void handleVerificationCodeChange(const QString &text);
    void clearMessageAfterEdit();
    void sendCode();
    QCoro::Task<void> requestCode(QString phoneNumber, bool isRetry);
    void finishCodeRequest(std::optional<bool> accepted, const QString &failure, bool isRetry);
    void startResendCountdown(int seconds);
    void tickResendCountdown();
    void stopResendTimer();
    void submitLogin();
    void performLogin();
    QCoro::Task<void> login(QString phone, QString code);
    void toggleAgreement();
    void acceptAgreementsFromPrompt();
    void declineAgreementsFromPrompt();

    // Appearance and analytics.
    void handleAppear();
    void handleStateChange(const UserAuthState &state);
    void trackFailureIfNeeded(const std::optional<QString> &message);
    void showAgreementPrompt(bool show);
    void applyPromptProgress(qreal progress);
    void refresh();

    UserAuthManager &m_authManager;
    UsageAnalyticsService &m_analyticsService;
    UrlOpener &m_urlOpener;
    const QUrl m_documentHost;
    std::unique_ptr<TimerSource> m_ownTimers;
    TimerSource &m_timers;
    bool m_animated = true;

    // The screen's state; it lasts as long as the screen.
    QString m_phoneNumber;
    QString m_verificationCode;
    int m_resendCountdown = 0;
    std::unique_ptr<TimerSource::Timer> m_resendTimer;
    std::unique_ptr<TimerSource::Timer> m_delayedLogin;
    bool m_isSendingCode = false;
    bool m_hasRequestedCode = false;
    bool m_agreedToTerms = false;
    bool m_pendingLoginAfterAgreement = false;
    bool m_awaitingCodeAfterAgreement = false;
    bool m_isShowingAgreementPrompt = false;
    std::optional<QString> m_lastTrackedFailureMessage;
    std::optional<QString> m_lastSeenErrorMessage;
    bool m_hasTrackedLoginPage = false;

    QWidget *m_column = nullptr;
    AuthPlainTextField *m_phoneField = nullptr;
    AuthPlainTextField *m_codeField = nullptr;
    PlainTextButton *m_sendCodeButton = nullptr;
    FilledButton *m_loginButton = nullptr;
    ConsentRow *m_consentRow = nullptr;
    QLabel *m_errorLabel = nullptr;
    QGraphicsBlurEffect *m_blur = nullptr;
    QWidget *m_promptLayer = nullptr;
    QWidget *m_mask = nullptr;
    QGraphicsOpacityEffect *m_maskOpacity = nullptr;
    UserAgreementsPromptOverlay *m_prompt = nullptr;
    QVariantAnimation *m_promptAnimation = nullptr;
};

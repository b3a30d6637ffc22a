#include "tests/ui-account/AuthGateFixture.h"

#include "tests/support/DoubleClickGestures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "tools/dev-service/DevResponse.h"
#include "tools/dev-service/UserDirectory.h"
#include "ui/account/AgreementActionButton.h"
#include "ui/account/AuthPlainTextField.h"
#include "ui/account/ConsentRow.h"
#include "ui/account/FilledButton.h"
#include "ui/account/PlainTextButton.h"
#include "ui/account/UserAgreementsPromptOverlay.h"
#include "ui/widgets/ClickHold.h"
#include "ui/widgets/ViewStyle.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QString phone = QString::fromLatin1(devservice::UserDirectory::testPhoneNumber);
const QString code = QString::fromLatin1(devservice::UserDirectory::testVerificationCode);

bool isSuccess(const RecordingAnalyticsReporter::Event &event)
{
    return std::get<bool>(event.params.value(QStringLiteral("is_success")));
}

std::optional<QString> failReason(const RecordingAnalyticsReporter::Event &event)
{
    const auto found = event.params.constFind(QStringLiteral("fail_reason"));
    if (found == event.params.cend())
        return std::nullopt;
    return std::get<QString>(*found);
}

} // namespace

TEST_F(AuthGateTest, ASentCodeCountsDownFrom59OnTheTimersAndThenOffersTheButtonAgain)
{
    typePhone(phone);
    gate->sendCodeButton()->click();
    EXPECT_TRUE(gate->isSendingCode());
    EXPECT_EQ(gate->sendCodeButton()->text(), QStringLiteral("发送中..."));
    EXPECT_FALSE(gate->sendCodeButton()->isEnabled());
    waitForCodeRequestToEnd();

    EXPECT_EQ(service().receivedRequests(sendCodePath).size(), 1);
    EXPECT_EQ(gate->resendCountdown(), 59);
    EXPECT_EQ(gate->sendCodeButton()->text(), QStringLiteral("重新获取 59s"));
    EXPECT_FALSE(gate->sendCodeButton()->isEnabled());
    EXPECT_EQ(gate->sendCodeButton()->color(), viewstyle::grey(0.74));

    timers.advance(1s);
    EXPECT_EQ(gate->sendCodeButton()->text(), QStringLiteral("重新获取 58s"));
    // Editing the number does not cut the countdown short.
    QTest::keyClick(gate->phoneField(), Qt::Key_Backspace);
    typePhone(phone.right(1));
    EXPECT_FALSE(gate->sendCodeButton()->isEnabled());

    timers.advance(57s);
    EXPECT_EQ(gate->sendCodeButton()->text(), QStringLiteral("重新获取 1s"));
    timers.advance(1s);
    EXPECT_EQ(gate->resendCountdown(), 0);
    EXPECT_EQ(gate->sendCodeButton()->text(), QStringLiteral("发送验证码"));
    EXPECT_TRUE(gate->sendCodeButton()->isEnabled());
    EXPECT_EQ(timers.pendingCount(), 0) << "the countdown's timer is gone";

    gate->sendCodeButton()->click();
    waitForCodeRequestToEnd();
    const auto first = events(QStringLiteral("request_verify_code"));
    const auto again = events(QStringLiteral("request_verify_code_again"));
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(again.size(), 1);
    EXPECT_TRUE(isSuccess(first[0]));
    EXPECT_FALSE(failReason(first[0]));
    EXPECT_EQ(gate->resendCountdown(), 59);
}

TEST_F(AuthGateTest, ARefusedOrFailedCodeRequestShowsWhyAndStartsNoCountdown)
{
    typePhone(phone);
    service().scriptNext("POST", sendCodePath, devservice::DevResponse::envelope(QJsonObject{{QStringLiteral("result"), false}}));
    gate->sendCodeButton()->click();
    waitForCodeRequestToEnd();
    EXPECT_EQ(gate->errorLabel()->text(), QStringLiteral("验证码发送失败，请稍后重试。"));
    EXPECT_TRUE(gate->errorLabel()->isVisible());
    EXPECT_EQ(gate->resendCountdown(), 0);
    EXPECT_TRUE(gate->sendCodeButton()->isEnabled());

    service().scriptNext("POST", sendCodePath, devservice::DevResponse::businessError(500100, QStringLiteral("短信通道繁忙")));
    gate->sendCodeButton()->click();
    EXPECT_FALSE(gate->errorLabel()->isVisible()) << "a new request clears the old message first";
    waitForCodeRequestToEnd();
    EXPECT_TRUE(gate->errorLabel()->text().contains(QStringLiteral("短信通道繁忙"))) << gate->errorLabel()->text().toStdString();
    EXPECT_EQ(gate->resendCountdown(), 0);

    const auto recorded = events(QStringLiteral("request_verify_code"));
    ASSERT_EQ(recorded.size(), 2) << "neither attempt succeeded, so neither counts as a retry";
    EXPECT_FALSE(isSuccess(recorded[0]));
    EXPECT_EQ(failReason(recorded[0]), QStringLiteral("验证码发送失败，请稍后重试。"));
    EXPECT_EQ(failReason(recorded[1]), gate->errorLabel()->text());
    EXPECT_EQ(events(QStringLiteral("login_fail_page_show")).size(), 2);
}

TEST_F(AuthGateTest, LoggingInWithoutConsentShowsTheAgreementsAndAcceptingLogsInAfterATenthOfASecond)
{
    typePhone(phone);
    typeCode(code);
    QTest::mouseClick(gate->loginButton(), Qt::LeftButton);
    EXPECT_TRUE(gate->isShowingAgreementPrompt());
    EXPECT_TRUE(gate->agreementPrompt()->isVisible());
    EXPECT_EQ(gate->agreementPrompt()->termsURL(), gate->termsURL());
    EXPECT_EQ(gate->agreementPrompt()->privacyURL(), gate->privacyURL());
    EXPECT_FALSE(manager->state().kind == UserAuthState::Kind::Authorizing) << "nothing is sent";
    const QPoint consent = gate->consentRow()->mapTo(gate.get(), QPoint(6, 6));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !qobject_cast<ClickHold *>(gate->childAt(consent)); }));
    QTest::mouseClick(gate->windowHandle(), Qt::LeftButton, {}, consent);
    EXPECT_FALSE(gate->consentRow()->isTicked()) << "the screen under the card takes no clicks";

    QTest::mouseClick(gate->agreementPrompt()->acceptButton(), Qt::LeftButton);
    EXPECT_FALSE(gate->isShowingAgreementPrompt());
    EXPECT_FALSE(gate->agreementPrompt()->isVisible());
    EXPECT_TRUE(gate->consentRow()->isTicked());
    EXPECT_TRUE(manager->hasAcceptedUserAgreements());
    timers.advance(99ms);
    EXPECT_TRUE(manager->state().isUnauthenticated()) << "the login waits a tenth of a second";
    timers.advance(1ms);
    waitForSignInToEnd();

    EXPECT_TRUE(manager->state().isAuthenticated());
    EXPECT_EQ(service().receivedRequests(loginPath).size(), 1) << "only the login after the acceptance was sent";
    const auto submits = events(QStringLiteral("login_submit"));
    ASSERT_EQ(submits.size(), 1);
    EXPECT_TRUE(isSuccess(submits[0]));
    EXPECT_FALSE(failReason(submits[0]));
}

TEST_F(AuthGateTest, AcceptingWithFiveDigitsWaitsForTheSixthAndThenLogsInAtOnce)
{
    typePhone(phone);
    typeCode(code);
    QTest::keyClick(gate->codeField(), Qt::Key_Return);
    ASSERT_TRUE(gate->isShowingAgreementPrompt());
    // The keyboard still reaches the field under the card.
    QTest::keyClick(gate->codeField(), Qt::Key_Backspace);
    QTest::mouseClick(gate->agreementPrompt()->acceptButton(), Qt::LeftButton);
    timers.advance(1s);
    EXPECT_TRUE(manager->state().isUnauthenticated());
    EXPECT_FALSE(manager->state().message);

    typeCode(code.right(1));
    EXPECT_EQ(manager->state().kind, UserAuthState::Kind::Authorizing) << "the sixth digit starts the login";
    EXPECT_FALSE(gate->loginButton()->isEnabled()) << "disabled while the sign-in runs";
    waitForSignInToEnd();
    EXPECT_TRUE(manager->state().isAuthenticated());
    EXPECT_EQ(service().receivedRequests(loginPath).size(), 1);
}

TEST_F(AuthGateTest, DecliningClosesTheCardLogsNobodyInAndShowsWhy)
{
    typePhone(phone);
    typeCode(code);
    QTest::mouseClick(gate->loginButton(), Qt::LeftButton);
    QTest::mouseClick(gate->agreementPrompt()->declineButton(), Qt::LeftButton);
    EXPECT_FALSE(gate->isShowingAgreementPrompt());
    EXPECT_FALSE(gate->consentRow()->isTicked());
    EXPECT_EQ(manager->agreementsDecision(), UserAuthManager::AgreementsDecision::Declined);
    ASSERT_TRUE(gate->errorLabel()->isVisible());
    EXPECT_EQ(gate->errorLabel()->text(), *manager->state().message);
    EXPECT_EQ(events(QStringLiteral("login_fail_page_show")).size(), 1);
    EXPECT_TRUE(gate->isVisible()) << "the screen stays, and the application with it";

    // Typing the sixth digit again starts nothing: the decline cleared the waiting login.
    QTest::keyClick(gate->codeField(), Qt::Key_Backspace);
    typeCode(code.right(1));
    timers.advance(1s);
    EXPECT_TRUE(manager->state().isUnauthenticated());
    // A later login with consent is the first request the service sees.
    gate->consentRow()->click();
    QTest::keyClick(gate->phoneField(), Qt::Key_Return);
    waitForSignInToEnd();
    EXPECT_EQ(service().receivedRequests(loginPath).size(), 1);
}

// A double click on a button of the agreements card, or two clicks in a row, answers once: until
// the card's going is shown the clicks do nothing, neither on the card, which would answer again,
// nor on the screen it uncovers (the send-code button lies under 同意). Then the screen takes
// clicks again.
TEST_F(AuthGateTest, ADoubleClickOnAnAgreementsButtonAnswersOnceAndTouchesNothingUnderIt)
{
    const struct
    {
        const char *name;
        AgreementActionButton *(UserAgreementsPromptOverlay::*button)() const;
        const char *logged;
    } answers[] = {
        {"decline", &UserAgreementsPromptOverlay::declineButton, "agreements prompt dismissed via decline"},
        {"accept", &UserAgreementsPromptOverlay::acceptButton, "agreements prompt dismissed via accept"},
    };
    QPoint at;
    for (const auto &answer : answers) {
        testsupport::forEachGestureAndPace(answer.name, [&](const testsupport::DoubleClickGesture &gesture, bool animated) {
            makeGate();
            gate->setAnimated(animated);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(gate.get()));
            typePhone(phone);
            typeCode(code);
            QTest::keyClick(gate->codeField(), Qt::Key_Return);
            AgreementActionButton *button = (gate->agreementPrompt()->*answer.button)();
            at = button->mapTo(gate.get(), button->rect().center());
            ASSERT_TRUE(QTest::qWaitFor([&] { return gate->childAt(at) == button; }));

            LogCapture log;
            gesture.click(gate->windowHandle(), at);
            EXPECT_EQ(log.messages(QStringLiteral("com.kesto.agent.auth")).filter(QString::fromLatin1(answer.logged)).size(), 1);
            EXPECT_FALSE(gate->isShowingAgreementPrompt());
            EXPECT_FALSE(gate->isSendingCode());
        });
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return gate->childAt(at) == gate->sendCodeButton(); }));
    QTest::mouseClick(gate->windowHandle(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(gate->isSendingCode());
    waitForCodeRequestToEnd();
    EXPECT_EQ(service().receivedRequests(sendCodePath).size(), 1);
}

TEST_F(AuthGateTest, UntickingTheConsentKeepsTheStoredAcceptanceButAsksAgainAtTheNextLogin)
{
    QTest::mouseClick(gate->windowHandle(), Qt::LeftButton, {}, gate->consentRow()->mapTo(gate.get(), QPoint(6, 6)));
    EXPECT_TRUE(gate->consentRow()->isTicked());
    EXPECT_TRUE(manager->hasAcceptedUserAgreements());
    gate->consentRow()->click();
    EXPECT_FALSE(gate->consentRow()->isTicked());
    EXPECT_TRUE(manager->hasAcceptedUserAgreements()) << "unticking calls nothing";

    typePhone(phone);
    typeCode(code);
    QTest::keyClick(gate->phoneField(), Qt::Key_Return);
    EXPECT_TRUE(gate->isShowingAgreementPrompt());
}

TEST_F(AuthGateTest, AWrongCodeShowsTheManagersMessageAndRecordsTheFailure)
{
    typePhone(phone);
    typeCode(QStringLiteral("999999"));
    gate->consentRow()->click();
    QTest::keyClick(gate->codeField(), Qt::Key_Return);
    waitForSignInToEnd();
    ASSERT_TRUE(manager->state().message);
    EXPECT_TRUE(gate->errorLabel()->isVisible());
    EXPECT_EQ(gate->errorLabel()->text(), *manager->state().message);
    auto submits = events(QStringLiteral("login_submit"));
    ASSERT_EQ(submits.size(), 1);
    EXPECT_FALSE(isSuccess(submits[0]));
    EXPECT_EQ(failReason(submits[0]), *manager->state().message);

    // The same text again after a second try counts again: every login clears the message first.
    QTest::keyClick(gate->codeField(), Qt::Key_Return);
    EXPECT_FALSE(gate->errorLabel()->isVisible());
    waitForSignInToEnd();
    EXPECT_EQ(events(QStringLiteral("login_fail_page_show")).size(), 2);

    // An edit removes the message.
    QTest::keyClick(gate->codeField(), Qt::Key_Backspace);
    EXPECT_FALSE(manager->state().message);
    EXPECT_FALSE(gate->errorLabel()->isVisible());
    EXPECT_EQ(manager->invalidCodeAttemptCount(), 0);
}

// What the label shows is what the accessibility layer reads out: markup would come back as its
// rendered text ("x"), a plain label as the characters given.
TEST_F(AuthGateTest, AMessageThatLooksLikeMarkupIsShownAsItStands)
{
    const QString markup = QStringLiteral("<b>x</b><img src=\"file:///tmp/x.png\">&amp;");
    service().scriptNext("POST", loginPath, devservice::DevResponse::businessError(500000, markup));
    typePhone(phone);
    typeCode(code);
    gate->consentRow()->click();
    QTest::keyClick(gate->codeField(), Qt::Key_Return);
    waitForSignInToEnd();
    ASSERT_EQ(manager->state().message, markup);
    ASSERT_TRUE(gate->errorLabel()->isVisible());
    EXPECT_EQ(gate->errorLabel()->text(), markup);
    QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(gate->errorLabel());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(QAccessible::Name), markup);
}

TEST_F(AuthGateTest, ReturnInAFieldLogsInOnce)
{
    typePhone(phone);
    typeCode(code);
    gate->consentRow()->click();
    QTest::keyClick(gate->phoneField(), Qt::Key_Return);
    waitForSignInToEnd();
    EXPECT_TRUE(manager->state().isAuthenticated());
    EXPECT_EQ(service().receivedRequests(loginPath).size(), 1);
    EXPECT_EQ(gate->codeField()->text(), code) << "Return inserted nothing";
}

TEST_F(AuthGateTest, AMessageLeftFromEarlierIsRecordedOnceButNotShownOnAnUntouchedScreen)
{
    gate.reset();
    manager->showLoginMessage(QStringLiteral("登录已过期，请重新登录"));
    makeGate();
    EXPECT_EQ(events(QStringLiteral("pageview")).size(), 2) << "each new screen records its page view";
    EXPECT_EQ(events(QStringLiteral("login_fail_page_show")).size(), 1);
    EXPECT_FALSE(gate->errorLabel()->isVisible());

    gate->hide();
    gate->show();
    EXPECT_EQ(events(QStringLiteral("login_fail_page_show")).size(), 1) << "the same text is not recorded again";
    EXPECT_EQ(events(QStringLiteral("pageview")).size(), 2) << "the page view once per screen";
    const auto pageviews = events(QStringLiteral("pageview"));
    EXPECT_EQ(std::get<QString>(pageviews[0].params.value(QStringLiteral("pageview"))), QStringLiteral("enter_login_page"));
}

TEST_F(AuthGateTest, EveryAppearanceUnticksTheConsentAndACountdownGoesOnAfterTheScreenComesBack)
{
    gate->consentRow()->click();
    typePhone(phone);
    gate->sendCodeButton()->click();
    waitForCodeRequestToEnd();
    timers.advance(9s);
    gate->hide();
    EXPECT_EQ(timers.pendingCount(), 0) << "a hidden screen runs no timer";
    timers.advance(30s);
    gate->show();
    EXPECT_FALSE(gate->consentRow()->isTicked());
    EXPECT_EQ(gate->resendCountdown(), 50);
    timers.advance(50s);
    EXPECT_EQ(gate->resendCountdown(), 0);
    EXPECT_TRUE(gate->sendCodeButton()->isEnabled());
}

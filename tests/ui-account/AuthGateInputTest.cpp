#include "tests/ui-account/AuthGateFixture.h"

#include "ui/account/AuthPlainTextField.h"
#include "ui/account/ConsentRow.h"
#include "ui/account/FilledButton.h"
#include "ui/account/PlainTextButton.h"
#include "ui/widgets/ViewStyle.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

TEST(AuthGateNormalisationTest, PhoneNumbersKeepTheirDecimalDigitsAsAsciiWithoutTheChinaCountryCode)
{
    struct Case
    {
        const char *name;
        QString typed;
        QString normalized;
    };
    const QList<Case> cases = {
        {"plain", QStringLiteral("13812345678"), QStringLiteral("13812345678")},
        {"plus, 86 and spaces", QStringLiteral("+86 138 1234 5678"), QStringLiteral("13812345678")},
        {"0086", QStringLiteral("0086 138-1234-5678"), QStringLiteral("13812345678")},
        {"86 before 12 digits stays", QStringLiteral("86138123456789"), QStringLiteral("86138123456789")},
        {"12 digits beginning 86", QStringLiteral("861381234567"), QStringLiteral("861381234567")},
        {"0086 with too few digits", QStringLiteral("00861381234567"), QStringLiteral("00861381234567")},
        {"full-width digits", QStringLiteral("１３８１２３４５６７８"), QStringLiteral("13812345678")},
        {"full-width with +86", QStringLiteral("＋８６１３８１２３４５６７８"), QStringLiteral("13812345678")},
        {"Arabic-Indic digits", QStringLiteral("١٣٨١٢٣٤٥٦٧٨"), QStringLiteral("13812345678")},
        {"digits outside the basic plane", QStringLiteral("𝟏𝟑𝟖12345678"), QStringLiteral("13812345678")},
        {"a circled number is not a digit", QStringLiteral("①3812345678"), QStringLiteral("3812345678")},
        {"Roman numerals and fractions are not digits", QStringLiteral("Ⅻ½1"), QStringLiteral("1")},
        {"letters", QStringLiteral("tel: abc"), QString()},
        {"no maximum length", QStringLiteral("1234567890123456789"), QStringLiteral("1234567890123456789")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AuthGateView::normalizePhoneNumber(c.typed), c.normalized);
    }
    EXPECT_EQ(AuthGateView::digitsOnly(QStringLiteral("0a1 2-3４5")), QStringLiteral("012345"));
    EXPECT_EQ(AuthGateView::digitsOnly(QStringLiteral("8613812345678")), QStringLiteral("8613812345678"))
        << "codes keep every digit";
}

TEST_F(AuthGateTest, AnUntouchedScreenOffersNothingToSendOrLogInWith)
{
    EXPECT_EQ(gate->sendCodeButton()->text(), QStringLiteral("发送验证码"));
    EXPECT_FALSE(gate->sendCodeButton()->isEnabled());
    EXPECT_EQ(gate->sendCodeButton()->color(), viewstyle::grey(0.74));
    EXPECT_FALSE(gate->loginButton()->isEnabled());
    EXPECT_EQ(gate->loginButton()->backgroundColor(), viewstyle::grey(0.74));
    EXPECT_EQ(gate->phoneField()->placeholderText(), QStringLiteral("请输入手机号"));
    EXPECT_EQ(gate->codeField()->placeholderText(), QStringLiteral("请输入验证码"));
    EXPECT_FALSE(gate->errorLabel()->isVisible());
    EXPECT_FALSE(gate->consentRow()->isTicked());
    EXPECT_GE(gate->minimumWidth(), 862);
    EXPECT_GE(gate->minimumHeight(), 492);
}

TEST_F(AuthGateTest, TheFieldsShowWhatIsLeftAfterNormalisation)
{
    typePhone(QStringLiteral("+86 138 1234 5678"));
    EXPECT_EQ(gate->phoneField()->text(), QStringLiteral("13812345678"));
    EXPECT_TRUE(gate->canSendCode());
    EXPECT_TRUE(gate->sendCodeButton()->isEnabled());
    EXPECT_EQ(gate->sendCodeButton()->color(), viewstyle::grey(0.16));

    typeCode(QStringLiteral("12ab 3"));
    EXPECT_EQ(gate->codeField()->text(), QStringLiteral("123"));
    commitText(gate->codeField(), QStringLiteral("４５６"));
    EXPECT_EQ(gate->codeField()->text(), QStringLiteral("123456")) << "full-width digits from an input method";
    EXPECT_FALSE(gate->isLoginDisabled());
    EXPECT_TRUE(gate->loginButton()->isEnabled());
    EXPECT_EQ(gate->loginButton()->backgroundColor(), viewstyle::grey(0.16));

    typeCode(QStringLiteral("7"));
    EXPECT_EQ(gate->codeField()->text(), QStringLiteral("1234567"));
    EXPECT_TRUE(gate->isLoginDisabled()) << "seven digits";
    EXPECT_FALSE(gate->loginButton()->isEnabled());
}

TEST_F(AuthGateTest, TwelveDigitsBeginningWith86StayAndKeepBothButtonsDisabled)
{
    typePhone(QStringLiteral("861381234567"));
    typeCode(QStringLiteral("012345"));
    EXPECT_EQ(gate->phoneField()->text(), QStringLiteral("861381234567"));
    EXPECT_FALSE(gate->sendCodeButton()->isEnabled());
    EXPECT_FALSE(gate->loginButton()->isEnabled());
    gate->sendCodeButton()->click();
    QTest::keyClick(gate->codeField(), Qt::Key_Return);
    EXPECT_FALSE(gate->isSendingCode());
    EXPECT_FALSE(gate->isShowingAgreementPrompt()) << "Return does nothing while the login is disabled";
}

TEST_F(AuthGateTest, ACompositionInThePhoneFieldIsNotOverwrittenByTheFilter)
{
    typePhone(QStringLiteral("138"));
    // The input method commits a letter and goes on composing: the filter drops the letter from
    // the number but leaves the field alone while the composition lasts.
    QInputMethodEvent step(QStringLiteral("yi"), {});
    step.setCommitString(QStringLiteral("a"));
    QApplication::sendEvent(gate->phoneField(), &step);
    EXPECT_TRUE(gate->phoneField()->isComposing());
    EXPECT_EQ(gate->phoneField()->text(), QStringLiteral("138a"));
    EXPECT_EQ(gate->phoneField()->preeditText(), QStringLiteral("yi"));
    EXPECT_EQ(gate->normalizedPhoneNumber(), QStringLiteral("138"));

    commitText(gate->phoneField(), QStringLiteral("2"));
    EXPECT_FALSE(gate->phoneField()->isComposing());
    EXPECT_EQ(gate->phoneField()->text(), QStringLiteral("1382")) << "filtered once the composition ended";
}

TEST_F(AuthGateTest, TheDocumentLinksAreOnTheDocumentHost)
{
    EXPECT_EQ(gate->termsURL(),
              QUrl(QStringLiteral("https://docs.example:8443/web/md2html/index.html?md=vendral_agreement&favicon=vendral")));
    EXPECT_EQ(gate->privacyURL(),
              QUrl(QStringLiteral("https://docs.example:8443/web/md2html/index.html?md=vendral_privacy&favicon=vendral")));
}

#include "tests/ui-account/AuthGateFixture.h"

#include "core/Localization.h"
#include "core/LocalizationManager.h"
#include "tools/dev-service/UserDirectory.h"
#include "ui/account/AgreementActionButton.h"
#include "ui/account/AuthPlainTextField.h"
#include "ui/account/FilledButton.h"
#include "ui/account/PlainTextButton.h"
#include "ui/account/UserAgreementsPromptOverlay.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Chinese characters and the full-width punctuation around them.
bool hasChinese(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return (c.unicode() >= 0x3000 && c.unicode() <= 0x9FFF) || (c.unicode() >= 0xFF00 && c.unicode() <= 0xFFEF);
    });
}

// Every text that a widget under `root` shows: labels, button titles, field placeholders.
QStringList shownTexts(const QWidget &root)
{
    QStringList texts;
    for (const QLabel *label : root.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&root))
            texts.append(label->text());
    }
    for (const QAbstractButton *button : root.findChildren<QAbstractButton *>())
        texts.append(button->text());
    for (const AuthPlainTextField *field : root.findChildren<AuthPlainTextField *>())
        texts.append(field->placeholderText());
    texts.removeAll(QString());
    return texts;
}

QStringList chineseTexts(const QWidget &root)
{
    QStringList found = shownTexts(root);
    found.removeIf([](const QString &text) { return !hasChinese(text); });
    return found;
}

// The English table's text for a key the gate uses.
QString english(const char *key)
{
    return localizedStringIfPresent(QString::fromUtf8(key), AppLanguage::en).value_or(QStringLiteral("(missing)"));
}

class AuthGateLanguageTest : public AuthGateTest
{
protected:
    void SetUp() override
    {
        LocalizationManager::resetSharedForTesting();
        LocalizationManager::shared().setLanguage(AppLanguage::en);
        AuthGateTest::SetUp();
    }
    void TearDown() override
    {
        AuthGateTest::TearDown();
        LocalizationManager::resetSharedForTesting();
    }
};

} // namespace

TEST_F(AuthGateLanguageTest, InEnglishTheGateAndItsAgreementCardShowOnlyTheEnglishTable)
{
    EXPECT_EQ(chineseTexts(*gate), QStringList{});
    EXPECT_EQ(gate->phoneField()->placeholderText(), english("请输入手机号"));
    EXPECT_EQ(gate->loginButton()->text(), english("登录"));
    EXPECT_EQ(gate->sendCodeButton()->text(), english("发送验证码"));

    typePhone(QString::fromLatin1(devservice::UserDirectory::testPhoneNumber));
    gate->sendCodeButton()->click();
    waitForCodeRequestToEnd();
    EXPECT_EQ(gate->sendCodeButton()->text(), english("重新获取 %1s").replace(QStringLiteral("%1"), QStringLiteral("59")));

    typeCode(QStringLiteral("999999"));
    QTest::mouseClick(gate->loginButton(), Qt::LeftButton);
    ASSERT_TRUE(gate->isShowingAgreementPrompt());
    EXPECT_EQ(chineseTexts(*gate->agreementPrompt()), QStringList{});
    EXPECT_EQ(gate->agreementPrompt()->acceptButton()->text(), english("同意"));

    QTest::mouseClick(gate->agreementPrompt()->acceptButton(), Qt::LeftButton);
    timers.advance(std::chrono::milliseconds(100));
    waitForSignInToEnd();
    ASSERT_TRUE(gate->errorLabel()->isVisible());
    EXPECT_EQ(gate->errorLabel()->text(), english("验证码有误")) << "the manager's message, in the table's words";
    EXPECT_EQ(chineseTexts(*gate), QStringList{});
}

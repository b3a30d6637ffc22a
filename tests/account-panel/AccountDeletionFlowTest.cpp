#include "account-panel/AccountDeletionFlow.h"

#include "account-panel/DigitsOnly.h"
#include "account/UserAuthService.h"
#include "tests/account/SignInFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"
#include "tools/dev-service/UserDirectory.h"

#include <QJsonArray>
#include <QSignalSpy>

using devservice::DevResponse;

class AccountDeletionFlowTest : public SignInTest
{
protected:
    void SetUp() override
    {
        SignInTest::SetUp();
        signInByPhone();
        flow = std::make_unique<AccountDeletionFlow>(*manager, [this] { ++closes; });
    }
    void TearDown() override
    {
        flow.reset();
        SignInTest::TearDown();
    }

    // Opens the dialog and waits for the service's notice, so that no request outlives the case.
    void openWithNotice()
    {
        QSignalSpy changes(flow.get(), &AccountDeletionFlow::changed);
        flow->open();
        ASSERT_TRUE(testsupport::waitFor([&changes] { return changes.count() == 2; }));
    }
    // Types into the open dialog and presses delete; returns once the request (if any) ended.
    void confirmWith(const QString &typed)
    {
        flow->setTailNumberInput(typed);
        flow->deleteAccount();
        ASSERT_TRUE(testsupport::waitFor([this] { return !flow->isDeletingAccount(); }));
    }
    QString sentTail()
    {
        return service()
            .receivedRequests(UserAuthService::writeOffPath)
            .last()
            .jsonBody()
            .value(QStringLiteral("tail_number"))
            .toString();
    }
    qsizetype writeOffs() { return service().receivedRequests(UserAuthService::writeOffPath).size(); }

    std::unique_ptr<AccountDeletionFlow> flow;
    int closes = 0;
};

TEST(DigitsOnlyTest, KeepsTheFirstDigitsOfAnyScriptAsAsciiDigits)
{
    struct Case
    {
        QString text;
        std::optional<qsizetype> maxLength;
        QString expected;
    };
    for (const Case &c :
         {Case{QStringLiteral("12a34"), 4, QStringLiteral("1234")}, Case{QStringLiteral("123-456 7"), 4, QStringLiteral("1234")},
          Case{QStringLiteral("５６７８９"), 4, QStringLiteral("5678")},
          Case{QStringLiteral("١٢٣"), std::nullopt, QStringLiteral("123")},
          Case{QStringLiteral("①½Ⅳ x"), std::nullopt, QString()}}) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(digitsOnly(c.text, c.maxLength), c.expected);
    }
}

TEST_F(AccountDeletionFlowTest, TooFewDigitsAskForFourAndSendNothing)
{
    openWithNotice();
    QSignalSpy focus(flow.get(), &AccountDeletionFlow::focusRequested);
    confirmWith(QStringLiteral("56x7"));
    EXPECT_EQ(writeOffs(), 0);
    EXPECT_EQ(flow->deleteErrorMessage(), text("account_panel_delete_validation"));
    EXPECT_EQ(flow->tailNumberInput(), QStringLiteral("567")) << "the field keeps its digits";
    EXPECT_EQ(focus.count(), 1);
    EXPECT_TRUE(flow->showDeleteConfirmation());

    flow->setTailNumberInput(QStringLiteral("567!"));
    EXPECT_EQ(flow->deleteErrorMessage(), std::nullopt) << "any edit hides the message";
}

TEST_F(AccountDeletionFlowTest, AFailedDeletionShowsItsReasonAndKeepsTheUserSignedIn)
{
    struct Case
    {
        const char *name;
        QString typed;
        std::optional<DevResponse> answer;
        QString expectedMessage;
    };
    const QList<Case> cases = {
        {"not the end of the account's number", QStringLiteral("1234"), std::nullopt,
         text("auth_account_write_off_incomplete_retry_or_contact_admin")},
        {"the service fails", QStringLiteral("5678"), DevResponse::businessError(500000, QStringLiteral("系统繁忙")),
         QStringLiteral("系统繁忙")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openWithNotice();
        if (c.answer)
            service().scriptNext("POST", UserAuthService::writeOffPath, *c.answer);
        QSignalSpy focus(flow.get(), &AccountDeletionFlow::focusRequested);
        confirmWith(c.typed);
        EXPECT_EQ(sentTail(), c.typed);
        ASSERT_TRUE(flow->deleteErrorMessage());
        EXPECT_TRUE(flow->deleteErrorMessage()->contains(c.expectedMessage)) << flow->deleteErrorMessage()->toStdString();
        EXPECT_TRUE(flow->showDeleteConfirmation());
        EXPECT_EQ(flow->tailNumberInput(), c.typed) << "the user can correct the digits or retry";
        EXPECT_EQ(focus.count(), 1);
        EXPECT_TRUE(manager->state().isAuthenticated());
        EXPECT_EQ(closes, 0);

        flow->close();
        openWithNotice();
        EXPECT_EQ(flow->tailNumberInput(), QString()) << "every opening starts empty";
        EXPECT_EQ(flow->deleteErrorMessage(), std::nullopt);
        flow->close();
    }
}

TEST_F(AccountDeletionFlowTest, TheRightTailDeletesTheAccountWithoutLoggingItsDigits)
{
    LogCapture logs;
    openWithNotice();
    service().holdAnswers("POST", UserAuthService::writeOffPath);
    flow->setTailNumberInput(QStringLiteral("５６-７８"));
    EXPECT_EQ(flow->tailNumberInput(), QStringLiteral("5678"));
    flow->deleteAccount();
    EXPECT_TRUE(flow->isDeletingAccount());
    ASSERT_TRUE(testsupport::waitFor([this] { return service().heldAnswers("POST", UserAuthService::writeOffPath) == 1; }));
    flow->close();
    EXPECT_TRUE(flow->showDeleteConfirmation()) << "the dialog stays while the request runs";
    service().releaseAnswers("POST", UserAuthService::writeOffPath);
    ASSERT_TRUE(testsupport::waitFor([this] { return !flow->isDeletingAccount(); }));

    EXPECT_EQ(sentTail(), QStringLiteral("5678")) << "full-width digits go out as ASCII digits";
    EXPECT_FALSE(flow->showDeleteConfirmation());
    EXPECT_EQ(flow->tailNumberInput(), QString());
    EXPECT_EQ(closes, 1) << "the panel closes after the deletion";
    EXPECT_EQ(manager->state(), UserAuthState::unauthenticated(text("auth_account_write_off_success")));
    EXPECT_TRUE(logs.allText().contains(QStringLiteral("Write-off completed successfully")));
    EXPECT_FALSE(logs.allText().contains(QStringLiteral("5678")));
    EXPECT_FALSE(logs.allText().contains(QStringLiteral("５６")));
}

TEST_F(AccountDeletionFlowTest, TheNoticeIsTheServicesTextOrTheBuiltInOne)
{
    const QString builtIn = text("account_panel_delete_body");
    struct Case
    {
        const char *name;
        std::optional<DevResponse> answer;
        QString expected;
    };
    const QList<Case> cases = {
        {"the service's notice", std::nullopt, QString::fromUtf8(devservice::UserDirectory::writeOffNotice)},
        {"no notice at the service", DevResponse::envelope(QJsonObject{{QStringLiteral("resources"), QJsonArray()}}), builtIn},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.answer)
            service().scriptNext("POST", UserAuthService::contentResourcePath, *c.answer);
        QSignalSpy changes(flow.get(), &AccountDeletionFlow::changed);
        flow->open();
        EXPECT_EQ(flow->noticeText(), builtIn) << "until the service answers";
        ASSERT_TRUE(testsupport::waitFor([&changes] { return changes.count() == 2; }));
        EXPECT_EQ(flow->noticeText(), c.expected);
        flow->close();
    }
}

TEST_F(AccountDeletionFlowTest, ANoticeArrivingAfterTheDialogClosedIsDropped)
{
    service().holdAnswers("POST", UserAuthService::contentResourcePath);
    flow->open();
    ASSERT_TRUE(
        testsupport::waitFor([this] { return service().heldAnswers("POST", UserAuthService::contentResourcePath) == 1; }));
    flow->close();
    QSignalSpy changes(flow.get(), &AccountDeletionFlow::changed);
    service().releaseAnswers("POST", UserAuthService::contentResourcePath);
    // A later request's answer shows that the held one was delivered before it.
    testsupport::runTask(manager->fetchAccountWriteOffNotice());
    testsupport::flushPostedEvents();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(flow->noticeText(), text("account_panel_delete_body"));
}

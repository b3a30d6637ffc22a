#include "tests/app/AppShellFixture.h"
#include "tests/support/LogCapture.h"

#include "account/UserAuthManager.h"

#include <gtest/gtest.h>

using SignedOutStartTest = AppShellTest;

namespace {

const QString statsPath = QStringLiteral("/agent-asr/usage/stats");
const QString historyPath = QStringLiteral("/agent-asr/history");
const QString loginPath = QStringLiteral("/userapi/v1/palvorin-login");

QString describe(const devservice::DevRequest &request)
{
    return QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path
        + (request.hasHeader("Authorization") ? QStringLiteral(" (authorized)") : QString());
}

} // namespace

// Signed out, the program asks the service for nothing of a user's: no request carries an
// authorization, the dashboard fetches neither totals nor history, and no refusal is logged. The
// sign-in is what brings the user's totals and history.
TEST_F(SignedOutStartTest, NothingOfTheUsersIsAskedForUntilTheUserSignsIn)
{
    QStringList beforeSignIn;
    {
        LogCapture logs;
        launch();
        ASSERT_TRUE(waitFor([&] { return delegate().hasResolvedInitialStartupPresentation(); }));
        settle();
        EXPECT_FALSE(logs.allText().contains(QStringLiteral("401"))) << logs.allText().toStdString();
    }
    ASSERT_TRUE(signIn());
    // The sign-in request orders what came before it.
    for (const devservice::DevRequest &request : service().receivedRequests()) {
        if (request.path == loginPath)
            break;
        beforeSignIn.append(describe(request));
    }
    EXPECT_TRUE(beforeSignIn.filter(QStringLiteral("(authorized)")).isEmpty()) << beforeSignIn.join(u'\n').toStdString();
    EXPECT_TRUE(beforeSignIn.filter(statsPath).isEmpty()) << beforeSignIn.join(u'\n').toStdString();
    EXPECT_TRUE(beforeSignIn.filter(historyPath).isEmpty()) << beforeSignIn.join(u'\n').toStdString();

    const auto authorized = [this](const QString &path) {
        const QList<devservice::DevRequest> requests = service().receivedRequests(path);
        return std::any_of(requests.begin(), requests.end(),
                           [](const devservice::DevRequest &request) { return request.hasHeader("Authorization"); });
    };
    EXPECT_TRUE(waitFor([&] { return authorized(statsPath); })) << "the signed-in user's totals were fetched";
    EXPECT_TRUE(waitFor([&] { return authorized(historyPath); })) << "and the first page of the history";
}

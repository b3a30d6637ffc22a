#include "tests/dev-service/ServiceRun.h"
#include "tests/support/WaitLimit.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace signedcalls;

namespace {

// One run of the program vendral-dev-service, as scripts/run starts it, with its accounts in
// the test's folder; stopped as scripts/run stops it.
class ProgramRun : public AccountCalls
{
public:
    explicit ProgramRun(const QString &folder)
    {
        m_process.start(QStringLiteral(VENDRAL_DEV_SERVICE_EXECUTABLE),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--accounts-dir"), folder});
        if (m_process.waitForReadyRead(testsupport::waitLimitMs))
            base = QUrl(QString::fromUtf8(m_process.readLine()).trimmed().section(QLatin1Char(' '), -1));
    }
    ~ProgramRun()
    {
        m_process.terminate();
        m_process.waitForFinished(testsupport::waitLimitMs);
    }

private:
    QProcess m_process;
};

QStringList filesIn(const QTemporaryDir &folder)
{
    return QDir(folder.path()).entryList(QDir::Files, QDir::Name);
}

} // namespace

TEST(DevServiceAccountsFileTest, ASignedInUserIsStillSignedInAfterARestart)
{
    QTemporaryDir folder;
    QString accessToken;
    QString refreshToken;
    QString usedRefreshToken;
    QString userID;
    {
        ServiceRun first(folder.path());
        ASSERT_TRUE(first.listen());
        const QJsonObject login = first.phoneLogin().data();
        userID = login.value(QStringLiteral("user_id")).toString();
        usedRefreshToken = login.value(QStringLiteral("refresh_token")).toString();
        const QJsonObject rotated = first.refresh(usedRefreshToken).data();
        accessToken = rotated.value(QStringLiteral("access_token")).toString();
        refreshToken = rotated.value(QStringLiteral("refresh_token")).toString();
        ASSERT_FALSE(accessToken.isEmpty());
        EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("accounts.json")}) << "kept as soon as it changed";
    }

    ServiceRun second(folder.path());
    ASSERT_TRUE(second.listen());
    const Answer profile = second.profile(accessToken);
    ASSERT_EQ(profile.code(), 0) << "the token issued before the restart is accepted";
    const QJsonObject person = profile.data().value(QStringLiteral("profile")).toObject();
    EXPECT_EQ(person.value(QStringLiteral("user_id")).toString(), userID);
    EXPECT_EQ(person.value(QStringLiteral("phone")).toString(), QStringLiteral("13812345678"));
    EXPECT_EQ(second.refresh(usedRefreshToken).code(), 400000) << "a used refresh token stays used";
    EXPECT_EQ(second.refresh(refreshToken).code(), 0);
    const QJsonObject again = second.phoneLogin().data();
    EXPECT_EQ(again.value(QStringLiteral("user_id")).toString(), userID) << "the same number finds the same account";
    EXPECT_FALSE(again.value(QStringLiteral("first_login")).toBool());
}

TEST(DevServiceAccountsFileTest, AFileThatCannotBeReadIsSetAsideAndTheServiceStartsWithoutAccounts)
{
    const struct
    {
        const char *name;
        QByteArray content;
    } cases[] = {
        {"not JSON", "{\"version\": 1, \"directory\": {\"us"},
        {"another version", "{\"version\": 7, \"directory\": {}, \"access_tokens\": {}, \"refresh_tokens\": {}}"},
        {"a token without its user",
         "{\"version\": 1, \"directory\": {\"users\": [], \"next_phone_user\": 1},"
         " \"access_tokens\": {\"access-1\": {\"expired\": false}}, \"refresh_tokens\": {}}"},
    };
    for (const auto &[name, content] : cases) {
        SCOPED_TRACE(name);
        QTemporaryDir folder;
        QFile damaged(QDir(folder.path()).filePath(QStringLiteral("accounts.json")));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(content);
        damaged.close();

        ServiceRun run(folder.path());
        ASSERT_TRUE(run.listen());
        EXPECT_EQ(run.profile(QStringLiteral("access-1")).status, 401) << "no token is known";
        const QStringList files = filesIn(folder);
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files.front().startsWith(QStringLiteral("accounts.json.damaged-"))) << files.front().toStdString();
        QFile aside(QDir(folder.path()).filePath(files.front()));
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), content) << "set aside as it was";

        ASSERT_EQ(run.phoneLogin().code(), 0);
        EXPECT_EQ(filesIn(folder).size(), 2) << "a new file beside the damaged one";
    }
}

TEST(DevServiceAccountsFileTest, TheProgramStartedAgainStillKnowsTheSignedInUser)
{
    QTemporaryDir folder;
    QString accessToken;
    {
        ProgramRun first(folder.path());
        ASSERT_TRUE(first.base.isValid());
        accessToken = first.phoneLogin().data().value(QStringLiteral("access_token")).toString();
        ASSERT_FALSE(accessToken.isEmpty());
    }
    ProgramRun second(folder.path());
    ASSERT_TRUE(second.base.isValid());
    EXPECT_EQ(second.profile(accessToken).code(), 0);
}

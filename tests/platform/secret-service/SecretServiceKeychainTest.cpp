// The Secret Service backend against a real keyring. These tests run inside a session bus of
// their own with gnome-keyring-daemon serving an unlocked keyring from a temporary home:
// ctest starts them through tests/platform/with-secret-service.sh.
#include "platform/linux/SecretServiceKeychain.h"
#include "tests/platform/KeychainContract.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RunTask.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>

using namespace std::chrono_literals;

namespace {

const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");
const QString keychainCategory = QStringLiteral("vendral.platform.keychain");

struct ToolResult
{
    int exitCode = -1;
    QByteArray output;
};

// Runs secret-tool, the keyring's own command-line client, with `input` on its standard input.
ToolResult secretTool(const QStringList &arguments, const QByteArray &input = {})
{
    QProcess tool;
    tool.start(QStringLiteral("secret-tool"), arguments);
    if (!tool.waitForStarted()) {
        ADD_FAILURE() << "secret-tool did not start: " << qPrintable(tool.errorString());
        return {};
    }
    tool.write(input);
    tool.closeWriteChannel();
    if (!tool.waitForFinished(30000)) {
        ADD_FAILURE() << "secret-tool did not end";
        tool.kill();
        tool.waitForFinished();
        return {};
    }
    return {tool.exitCode(), tool.readAllStandardOutput()};
}

// The files under `folder` (the test's whole home) that hold `needle`.
QStringList filesHolding(const QString &folder, const QByteArray &needle)
{
    QStringList holding;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(needle))
            holding.append(file.fileName());
    }
    return holding;
}

char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return '?';
    const QByteArray line = stat.readAll();
    const qsizetype end = line.lastIndexOf(')'); // the state follows the command name
    return end >= 0 && end + 2 < line.size() ? line.at(end + 2) : '?';
}

// Stops a process while it lives: it keeps its bus name and never answers.
class StoppedProcess
{
public:
    explicit StoppedProcess(qint64 pid)
        : m_pid(pid)
    {
        ::kill(pid_t(m_pid), SIGSTOP);
    }
    ~StoppedProcess() { ::kill(pid_t(m_pid), SIGCONT); }
    StoppedProcess(const StoppedProcess &) = delete;
    StoppedProcess &operator=(const StoppedProcess &) = delete;

    bool isStopped() const { return processState(m_pid) == 'T'; }

private:
    qint64 m_pid;
};

} // namespace

class SecretServiceKeychainTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("VENDRAL_TEST_KEYRING_HOME"))
            << "These tests need a keyring of their own: run them through tests/platform/with-secret-service.sh";
        ASSERT_TRUE(QLibrary(QStringLiteral("secret-1"), 0).load())
            << "libsecret is missing; qtkeychain needs it to reach the Secret Service (scripts/setup installs it)";
        const QDBusConnectionInterface *bus = QDBusConnection::sessionBus().interface();
        ASSERT_TRUE(bus && bus->isServiceRegistered(secretServiceName))
            << "No Secret Service on the session bus: gnome-keyring-daemon did not start";
        service = QStringLiteral("com.example.vendral.")
            + QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    static qint64 keyringPid() { return QDBusConnection::sessionBus().interface()->servicePid(secretServiceName); }

    QString service;
};

TEST_F(SecretServiceKeychainTest, KeepsTheContractInTheKeyring)
{
    LogCapture log;
    SecretServiceKeychain keychain;
    checkKeychainContract(keychain, service);
    EXPECT_TRUE(log.messages(keychainCategory).isEmpty()) << "served by the keyring, not from memory";
}

TEST_F(SecretServiceKeychainTest, ItemsLiveInTheKeyringAndInNoFile)
{
    const QString account = QStringLiteral("roda_auth_refresh_token");
    const QByteArray secret = "refresh-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    const QStringList lookup{QStringLiteral("lookup"), QStringLiteral("server"), service, QStringLiteral("user"), account};
    SecretServiceKeychain keychain;
    ASSERT_EQ(keychain.add(service, account, secret), KeychainStatus::Success);

    // qtkeychain keeps the bytes base64-encoded in the item's secret.
    const ToolResult found = secretTool(lookup);
    EXPECT_EQ(found.exitCode, 0);
    EXPECT_EQ(QByteArray::fromBase64(found.output), secret) << "the keyring holds what was stored";
    const Keychain::ReadResult readElsewhere = SecretServiceKeychain().read(service, account);
    EXPECT_EQ(readElsewhere.status, KeychainStatus::Success);
    EXPECT_EQ(readElsewhere.data, secret) << "another keychain object, with memory of its own, reads it from the keyring";

    const QString home = QDir::homePath();
    ASSERT_FALSE(QDir(home + QStringLiteral("/.local/share/keyrings")).entryList(QDir::Files).isEmpty())
        << "the keyring's own files are among those searched";
    EXPECT_EQ(filesHolding(home, secret), QStringList{}) << "no file holds the secret in the clear";
    EXPECT_EQ(filesHolding(home, secret.toBase64()), QStringList{});

    EXPECT_EQ(keychain.remove(service, account), KeychainStatus::Success);
    EXPECT_EQ(secretTool(lookup).output, QByteArray{}) << "removed from the keyring";
}

TEST_F(SecretServiceKeychainTest, AKeyringThatStopsAnsweringIsLeftForMemoryAfterTheLimit)
{
    const QString account = QStringLiteral("invite_device_identifier");
    SecretServiceKeychain answered;
    ASSERT_EQ(answered.add(service, account, "in the keyring"), KeychainStatus::Success);

    {
        const qint64 pid = keyringPid();
        ASSERT_GT(pid, 0) << "the keyring daemon's process is unknown"; // kill(0) would stop this test's group
        LogCapture log;
        StoppedProcess stopped(pid);
        ASSERT_TRUE(testsupport::waitFor([&] { return stopped.isStopped(); }));
        SecretServiceKeychain keychain(300ms);
        EXPECT_EQ(keychain.read(service, account).status, KeychainStatus::ItemNotFound)
            << "after the limit the call is served from memory, which has nothing";
        EXPECT_EQ(keychain.add(service, account, "in memory"), KeychainStatus::Success);
        const Keychain::ReadResult read = keychain.read(service, account);
        EXPECT_EQ(read.status, KeychainStatus::Success);
        EXPECT_EQ(read.data, "in memory");
        EXPECT_EQ(log.messages(keychainCategory),
                  QStringList{QStringLiteral("Keeping keychain items in memory for this run: "
                                             "the Secret Service did not answer within 300 ms")})
            << "one warning; the later calls stay in memory";
    }

    const Keychain::ReadResult kept = answered.read(service, account);
    EXPECT_EQ(kept.status, KeychainStatus::Success);
    EXPECT_EQ(kept.data, "in the keyring") << "the keyring answers again and was not written meanwhile";
    EXPECT_EQ(answered.remove(service, account), KeychainStatus::Success);
}

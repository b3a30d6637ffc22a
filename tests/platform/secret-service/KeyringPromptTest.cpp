// The keyring's prompts as the user meets them: the real gnome-keyring of with-secret-service.sh,
// whose prompts the real prompter shows on an X server of the test's own, where they are answered
// with the keyboard. ctest runs each suite in a keyring of its own, apart from the other Secret
// Service tests: they lock and remove keyrings.
#include "platform/linux/SecretServiceKeychain.h"
#include "tests/platform/secret-service/KeyringUser.h"
#include "tests/support/LogCapture.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>

#include <gtest/gtest.h>

#include <ostream>

namespace {

const QString keychainLogCategory = QStringLiteral("vendral.platform.keychain");
const QString answeredInMemory = QStringLiteral("Keeping keychain items in memory for this run: the keyring stayed locked "
                                                "(its prompt was cancelled or could not be shown, or access was denied)");
const QByteArray keyringPassword = "test-password"; // the one with-secret-service.sh gives the keyring
const QString promptService = QStringLiteral("com.example.vendral.KeyringPrompt");
const QString deviceAccount = QStringLiteral("invite_device_identifier");
const QString accessAccount = QStringLiteral("roda_auth_access_token");
const QString refreshAccount = QStringLiteral("roda_auth_refresh_token");

struct StartOutcome
{
    QList<int> statuses;
    QByteArray tokenReadBack;

    bool operator==(const StartOutcome &) const = default;
};

void PrintTo(const StartOutcome &outcome, std::ostream *out)
{
    *out << "statuses {";
    for (const int status : outcome.statuses)
        *out << ' ' << status;
    *out << " }, token read back \"" << outcome.tokenReadBack.toStdString() << '"';
}

// The calls a start makes, as the keychain store makes them: the device identifier read, then
// saved (an update, then an add); the session's two tokens read; a sign-in's token saved the same
// way and read back.
StartOutcome start(Keychain &keychain)
{
    StartOutcome outcome;
    outcome.statuses << keychain.read(promptService, deviceAccount).status
                     << keychain.update(promptService, deviceAccount, "device")
                     << keychain.add(promptService, deviceAccount, "device") << keychain.read(promptService, accessAccount).status
                     << keychain.read(promptService, refreshAccount).status
                     << keychain.update(promptService, accessAccount, "token")
                     << keychain.add(promptService, accessAccount, "token");
    const Keychain::ReadResult readBack = keychain.read(promptService, accessAccount);
    outcome.statuses << readBack.status;
    outcome.tokenReadBack = readBack.data;
    return outcome;
}

// What a start meets in an empty keychain: what the keyring gives a first start, and what memory
// gives a start that the keyring did not serve.
const StartOutcome startOnNothing{{KeychainStatus::ItemNotFound, KeychainStatus::ItemNotFound, KeychainStatus::Success,
                                   KeychainStatus::ItemNotFound, KeychainStatus::ItemNotFound, KeychainStatus::ItemNotFound,
                                   KeychainStatus::Success, KeychainStatus::Success},
                                  "token"};

QDBusMessage callSecretService(const QString &path, const QString &interface, const QString &method,
                               const QVariantList &arguments = {})
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.secrets"), path, interface, method);
    call.setArguments(arguments);
    return QDBusConnection::sessionBus().call(call);
}

// The keyring new items go to; "/" when there is none.
QString defaultKeyring()
{
    const QDBusMessage reply = callSecretService(QStringLiteral("/org/freedesktop/secrets"),
                                                 QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("ReadAlias"),
                                                 {QStringLiteral("default")});
    return reply.arguments().value(0).value<QDBusObjectPath>().path();
}

bool lockDefaultKeyring()
{
    const QDBusMessage reply = callSecretService(
        QStringLiteral("/org/freedesktop/secrets"), QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"),
        {QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(defaultKeyring())})});
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool removeDefaultKeyring()
{
    const QDBusMessage reply = callSecretService(defaultKeyring(), QStringLiteral("org.freedesktop.Secret.Collection"),
                                                 QStringLiteral("Delete"));
    return reply.type() == QDBusMessage::ReplyMessage && defaultKeyring() == QLatin1String("/");
}

} // namespace

class KeyringPromptTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("VENDRAL_TEST_KEYRING_HOME"))
            << "These tests need a keyring of their own: run them through tests/platform/with-secret-service.sh";
        ASSERT_EQ(user.startError(), QString());
        ASSERT_NE(defaultKeyring(), QLatin1String("/")) << "the keyring is there";
    }

    // Leaves the keyring locked, holding another program's item and, when given, the identifier.
    static void lockKeyringHolding(const std::optional<QByteArray> &identifier)
    {
        SecretServiceKeychain keyring;
        ASSERT_EQ(keyring.add(otherService, deviceAccount, "another program's"), KeychainStatus::Success);
        if (identifier) {
            ASSERT_EQ(keyring.add(promptService, deviceAccount, *identifier), KeychainStatus::Success);
        }
        ASSERT_TRUE(lockDefaultKeyring());
    }

    // The next start: the user unlocks the keyring, which holds what it held before, and nothing
    // of the run whose prompt was cancelled. Its items are removed afterwards.
    void expectKeyringStillHolds(const std::optional<QByteArray> &identifier)
    {
        SecretServiceKeychain nextStart;
        Keychain::ReadResult other;
        Keychain::ReadResult stored;
        int token = 0;
        EXPECT_EQ(user.answerPromptsDuring(
                      [&] {
                          other = nextStart.read(otherService, deviceAccount);
                          stored = nextStart.read(promptService, deviceAccount);
                          token = nextStart.read(promptService, accessAccount).status;
                      },
                      KeyringUser::unlockWith(keyringPassword)),
                  1);
        EXPECT_EQ(other.status, KeychainStatus::Success);
        EXPECT_EQ(stored.status, identifier ? KeychainStatus::Success : KeychainStatus::ItemNotFound);
        EXPECT_EQ(stored.data, identifier.value_or(QByteArray()));
        EXPECT_EQ(token, KeychainStatus::ItemNotFound);
        nextStart.remove(otherService, deviceAccount);
        nextStart.remove(promptService, deviceAccount);
    }

    inline static const QString otherService = promptService + QStringLiteral(".another-program");
    KeyringUser user;
};

TEST_F(KeyringPromptTest, ACancelledUnlockKeepsTheRunInMemoryAndAsksNoMore)
{
    const struct
    {
        const char *name;
        std::optional<QByteArray> storedIdentifier;
    } rows[] = {{"the start's first read asks: it is of an item the keyring holds", "stored identifier"},
                {"the start's first write asks: the keyring holds none of its items", std::nullopt}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(lockKeyringHolding(row.storedIdentifier));
        LogCapture log;
        SecretServiceKeychain keychain;
        StartOutcome outcome;
        EXPECT_EQ(user.answerPromptsDuring([&] { outcome = start(keychain); }, KeyringUser::cancel()), 1)
            << "one prompt, and none after its Cancel";
        EXPECT_EQ(outcome, startOnNothing) << "the run goes on in memory";
        EXPECT_EQ(log.messages(keychainLogCategory), QStringList{answeredInMemory});
        expectKeyringStillHolds(row.storedIdentifier);
    }
}

// An add first reads whether the item is there: the prompt of that read, cancelled, must not be
// taken for "no item", which the add would then write over (once the user gave in to its prompt).
TEST_F(KeyringPromptTest, AnAddWhoseReadWasCancelledWritesOverNothing)
{
    ASSERT_NO_FATAL_FAILURE(lockKeyringHolding("stored identifier"));
    LogCapture log;
    SecretServiceKeychain keychain;
    int added = 0;
    EXPECT_EQ(user.answerPromptsDuring([&] { added = keychain.add(promptService, deviceAccount, "new identifier"); },
                                       KeyringUser::cancel()),
              1);
    EXPECT_EQ(added, KeychainStatus::Success) << "added in memory";
    EXPECT_EQ(keychain.read(promptService, deviceAccount).data, "new identifier");
    EXPECT_EQ(log.messages(keychainLogCategory), QStringList{answeredInMemory});
    expectKeyringStillHolds("stored identifier");
}

// Cases that remove the keyring and leave none: ctest runs them in a keyring of their own.
class NewKeyringPromptTest : public KeyringPromptTest
{
};

TEST_F(NewKeyringPromptTest, ACancelledNewKeyringKeepsTheRunInMemoryAndAsksNoMore)
{
    ASSERT_TRUE(removeDefaultKeyring());
    for (const char *run : {"the first start", "the next start"}) {
        SCOPED_TRACE(run);
        LogCapture log;
        SecretServiceKeychain keychain;
        StartOutcome outcome;
        EXPECT_EQ(user.answerPromptsDuring([&] { outcome = start(keychain); }, KeyringUser::cancel()), 1)
            << "one prompt for a new keyring's password, and none after its Cancel";
        EXPECT_EQ(outcome, startOnNothing) << "the run goes on in memory";
        EXPECT_EQ(log.messages(keychainLogCategory), QStringList{answeredInMemory});
        EXPECT_EQ(defaultKeyring(), QLatin1String("/")) << "no keyring was made";
    }
}

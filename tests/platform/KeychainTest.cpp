#include "platform/linux/SecretServiceKeychain.h"
#include "platform/testing/InMemoryKeychain.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

const QString service = QStringLiteral("com.example.test");

// The contract every keychain backend keeps.
void checkKeychainContract(Keychain &keychain)
{
    const QString account = QStringLiteral("account");
    EXPECT_EQ(keychain.read(service, account).status, KeychainStatus::ItemNotFound);
    EXPECT_EQ(keychain.update(service, account, "x"), KeychainStatus::ItemNotFound);
    EXPECT_EQ(keychain.add(service, account, "first"), KeychainStatus::Success);
    EXPECT_EQ(keychain.add(service, account, "again"), KeychainStatus::DuplicateItem);
    EXPECT_EQ(keychain.update(service, account, "second"), KeychainStatus::Success);
    const Keychain::ReadResult read = keychain.read(service, account);
    EXPECT_EQ(read.status, KeychainStatus::Success);
    EXPECT_EQ(read.data, "second");
    EXPECT_EQ(keychain.read(QStringLiteral("other.service"), account).status, KeychainStatus::ItemNotFound)
        << "items are per service";
    EXPECT_EQ(keychain.remove(service, account), KeychainStatus::Success);
    EXPECT_EQ(keychain.read(service, account).status, KeychainStatus::ItemNotFound);
}

} // namespace

TEST(KeychainTest, InMemoryKeychainKeepsTheContract)
{
    InMemoryKeychain keychain;
    checkKeychainContract(keychain);
}

TEST(KeychainTest, SecretServiceKeychainFallsBackToMemoryWithoutASessionBus)
{
    TestEnvironment environment;
    environment.setVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + environment.root().toLocal8Bit() + "/no-bus");
    SecretServiceKeychain keychain;
    checkKeychainContract(keychain);
}

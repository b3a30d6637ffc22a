#include "platform/MemoryKeychain.h"
#include "platform/linux/SecretServiceKeychain.h"
#include "tests/platform/KeychainContract.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

// The Secret Service itself is tested against a real keyring in secret-service/.

TEST(KeychainTest, MemoryKeychainKeepsTheContract)
{
    MemoryKeychain keychain;
    checkKeychainContract(keychain, QStringLiteral("com.example.test"));
}

TEST(KeychainTest, SecretServiceKeychainFallsBackToMemoryWithoutASessionBus)
{
    TestEnvironment environment;
    environment.setVariable("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + environment.root().toLocal8Bit() + "/no-bus");
    LogCapture log;
    SecretServiceKeychain keychain;
    checkKeychainContract(keychain, QStringLiteral("com.example.test"));
    EXPECT_EQ(log.messages(QStringLiteral("vendral.platform.keychain")),
              QStringList{QStringLiteral("Keeping keychain items in memory for this run: no Secret Service on the session bus")});
}

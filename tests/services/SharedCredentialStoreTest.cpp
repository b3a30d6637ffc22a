#include "services/SharedCredentialStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(SharedCredentialStoreTest, ReadersOnOtherThreadsSeeOnlyWholeValuesWhileTheyAreReplaced)
{
    constexpr int writes = 2000;
    std::atomic<bool> writing = true;
    std::atomic<int> torn = 0;
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (writing.load()) {
                const std::optional<QString> authorization = SharedCredentialStore::authorizationHeader();
                const std::optional<QString> userID = SharedCredentialStore::userID();
                if (authorization && !authorization->startsWith(QLatin1String("Bearer token-")))
                    ++torn;
                if (userID && !userID->startsWith(QLatin1String("user-")))
                    ++torn;
            }
        });
    }
    for (int i = 0; i < writes; ++i) {
        if (i % 3 == 0)
            SharedCredentialStore::replace(std::nullopt, std::nullopt);
        else
            SharedCredentialStore::replace(QStringLiteral("Bearer token-%1").arg(i), QStringLiteral("user-%1").arg(i));
    }
    writing = false;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_EQ(torn.load(), 0);
    SharedCredentialStore::replace(QStringLiteral("Bearer token-last"), QStringLiteral("user-last"));
    EXPECT_EQ(SharedCredentialStore::authorizationHeader(), QStringLiteral("Bearer token-last"));
    EXPECT_EQ(SharedCredentialStore::userID(), QStringLiteral("user-last"));
    SharedCredentialStore::replace(std::nullopt, std::nullopt);
    EXPECT_EQ(SharedCredentialStore::authorizationHeader(), std::nullopt);
    EXPECT_EQ(SharedCredentialStore::userID(), std::nullopt);
}

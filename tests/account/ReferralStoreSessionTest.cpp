#include "referral/FissionStore.h"
#include "tests/account/AuthManagerFixture.h"
#include "tests/support/RunTask.h"

#include <gtest/gtest.h>

// The sign-in manager is the referral store's session: it refreshes for the store and gives the
// store its authorization value while somebody is signed in.
TEST_F(AuthManagerTest, TheReferralStoreReadsTheSignedInManagersSession)
{
    const std::unique_ptr<UserAuthManager> manager = signedInManager(QStringLiteral("u1"));
    const std::shared_ptr<FissionSessionAccess> session(manager.get(), [](FissionSessionAccess *) {});
    FissionStore store(session, fissionService, RodaLogger(QStringLiteral("fission.store")));

    testsupport::runTask(store.refreshWallets());
    testsupport::runTask(store.refreshStatus(false));
    ASSERT_EQ(store.wallets().size(), 1);
    ASSERT_TRUE(store.status());
    const QByteArray authorization = manager->authorizationHeaderValue()->toUtf8();
    EXPECT_EQ(service().receivedRequests(FissionService::walletsPath).constLast().header("Authorization"), authorization);
    EXPECT_EQ(service().receivedRequests(FissionService::statusPath).constLast().header("Authorization"), authorization);

    manager->signOut();
    const qsizetype walletRequests = received(FissionService::walletsPath);
    testsupport::runTask(store.refreshWallets());
    EXPECT_EQ(received(FissionService::walletsPath), walletRequests);
    EXPECT_EQ(store.wallets().size(), 1);
}

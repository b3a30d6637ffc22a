#include "platform/Keychain.h"
#include "platform/PlatformServices.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST(PlatformBackendTest, EnvironmentChoosesTheFakesOnlyWhenAskedTo)
{
    struct Case
    {
        const char *value;
        PlatformBackend expected;
    };
    for (const Case &c : {Case{"fake", PlatformBackend::Fake}, Case{"", PlatformBackend::Linux},
                          Case{"linux", PlatformBackend::Linux}, Case{"FAKE", PlatformBackend::Linux}}) {
        SCOPED_TRACE(c.value);
        TestEnvironment environment;
        environment.setVariable("VENDRAL_PLATFORM", c.value);
        EXPECT_EQ(platformBackendFromEnvironment(), c.expected);
    }
}

TEST(PlatformBackendTest, FakeServicesAreComplete)
{
    const auto services = makePlatformServices(PlatformBackend::Fake);
    EXPECT_EQ(services->backend, PlatformBackend::Fake);
    ASSERT_NE(services->keychain, nullptr);
    EXPECT_EQ(services->keychain->add(QStringLiteral("s"), QStringLiteral("a"), "v"), KeychainStatus::Success);
}

#include "account/UserAuthService.h"
#include "services/AppConfiguration.h"

#include "orv/OrvDomainManager.h"

#include <gtest/gtest.h>

// The application's service: the test program's bundle information names no source id.
TEST(UserAuthServiceConstructionTest, TheApplicationsServiceTakesItsValuesFromTheConfiguration)
{
    AppConfiguration configuration = AppConfiguration::defaults();
    configuration.productionPhoneCipher = {QStringLiteral("0123456789abcdef0123456789abcdef"),
                                           QStringLiteral("fedcba9876543210")};
    OrvDomainManager::shared().setEnvironment(OrvEnvironment::production());
    const std::shared_ptr<UserAuthService> service = UserAuthService::create(configuration);
    OrvDomainManager::resetSharedForTesting();

    EXPECT_EQ(service->sourceID(), QStringLiteral("palvorin"));
    EXPECT_EQ(service->phoneCrypto(),
              (UserAuthService::PhoneCryptoConfiguration{configuration.productionPhoneCipher.key,
                                                         configuration.productionPhoneCipher.iv}));
    EXPECT_EQ(UserAuthService::googleRedirectURI(QStringLiteral("1234567890123-abcdefghijklmnopqrstuvwxyz012345")),
              QStringLiteral("com.googleusercontent.apps.1234567890123-abcdefghijklmnopqrstuvwxyz012345:/oauth2redirect"));
}

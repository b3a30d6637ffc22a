#include "bench/support/EarlierSignIn.h"

#include "account/UserAuthManager.h"
#include "account/UserAuthService.h"
#include "core/DeviceIdentifier.h"
#include "core/KeychainService.h"
#include "core/UserDefaults.h"
#include "onboarding/OnboardingManager.h"
#include "platform/linux/SecretServiceKeychain.h"
#include "services/AppConfiguration.h"
#include "services/AppDomainKey.h"
#include "services/AppNetworkConfig.h"
#include "tools/dev-service/UserDirectory.h"

#include <QCoroTask>

bool signInAsAnEarlierRunDid(const QUrl &service, Onboarding onboarding)
{
    AppConfiguration configuration = AppConfiguration::defaults();
    for (const OrvDomainKey &key : AppDomainKey::all)
        configuration.domains[configuration.environment].insert(key, service.toString(QUrl::StripTrailingSlash));
    AppNetworkConfig::setupNetwork(nullptr, configuration);
    SecretServiceKeychain keychain;
    KeychainService keychainService(keychain, QStringLiteral("com.kesto.agent"));
    UserDefaults defaults(UserDefaults::standardFilePath());
    UserAuthManager auth(keychainService, defaults, UserAuthService::create(configuration), nullptr,
                         RodaLogger(QStringLiteral("auth")), nullptr, resolveDeviceIdentifier(keychainService),
                         QStringLiteral("pellin"));
    const QString phone = QString::fromLatin1(devservice::UserDirectory::testPhoneNumber);
    const QString code = QString::fromLatin1(devservice::UserDirectory::testVerificationCode);
    if (!QCoro::waitFor(auth.requestVerificationCode(phone)) || !QCoro::waitFor(auth.login(phone, code)))
        return false;
    auth.acceptUserAgreements();
    if (onboarding == Onboarding::done)
        OnboardingManager::markOnboardingCompleted(auth.currentSession()->userID, defaults);
    return true;
}

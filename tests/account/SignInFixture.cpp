#include "tests/account/SignInFixture.h"

#include "account/UserAuthService.h"
#include "referral/FissionService.h"
#include "services/AppDomainKey.h"
#include "tests/support/RunTask.h"

#include "core/Localization.h"

#include <stdexcept>

QCoro::Task<void> RecordingSessionAuthority::refreshSession()
{
    throw std::runtime_error("the tests' authority refreshes nothing");
    co_return;
}

void RecordingSessionAuthority::signOut(const QString &message, std::source_location)
{
    signOutMessages.append(message);
}

void SignInTest::SetUp()
{
    AuthManagerTest::SetUp();
    authority = std::make_shared<RecordingSessionAuthority>();
    SessionAuthority::setCurrent(authority);
    manager = makeManager(*defaults);
}

void SignInTest::TearDown()
{
    manager.reset();
    SessionAuthority::setCurrent({});
    AuthManagerTest::TearDown();
}

AppConfiguration SignInTest::configuration() const
{
    AppConfiguration configuration = AppConfiguration::defaults();
    const QString base = url(QString()).toString(QUrl::StripTrailingSlash);
    for (const OrvDomainKey &key : AppDomainKey::all)
        configuration.domains[configuration.environment].insert(key, base);
    configuration.ulkaAuthorizationURL = base + QLatin1String(AppConfiguration::ulkaAuthorizationPath);
    return configuration;
}

std::unique_ptr<UserAuthManager> SignInTest::makeManager(UserDefaults &userDefaults)
{
    const AppConfiguration settings = configuration();
    auto made = std::make_unique<UserAuthManager>(keychain, userDefaults, UserAuthService::create(settings),
                                                  std::make_shared<FissionService>(), RodaLogger(QStringLiteral("auth")),
                                                  analytics, deviceID, QStringLiteral("pellin"));
    made->setClock([this] { return clockNow; });
    made->setUrlOpener(&urlOpener);
    made->setOAuthSettings({settings.googleClientID, settings.googleAuthorizationURL, settings.ulkaAuthorizationURL});
    return made;
}

std::optional<UserAuthSession> SignInTest::storedSession()
{
    UserDefaults &stored = *runDefaults.emplace_back(storedDefaults());
    return makeManager(stored)->currentSession();
}

void SignInTest::signInByPhone()
{
    ASSERT_TRUE(testsupport::runTask(manager->login(testPhone, testCode)))
        << manager->state().message.value_or(QString()).toStdString();
    ASSERT_TRUE(manager->state().isAuthenticated());
}

const UserAuthSession &SignInTest::session() const
{
    return *manager->state().session;
}

QString SignInTest::text(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

#include "services/AppConfiguration.h"
#include "services/AppDomainKey.h"
#include "tests/support/TestEnvironment.h"

#include "tools/dev-service/DevServiceState.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

const OrvEnvironment local = OrvEnvironment::develop(QStringLiteral("local"));

// A private environment with none of the program's variables set.
class ConfigurationEnvironment : public TestEnvironment
{
public:
    ConfigurationEnvironment()
    {
        for (const char *name :
             {"VENDRAL_CONFIG", "VENDRAL_ENVIRONMENT", "VENDRAL_SERVICE_URL", "VENDRAL_APP_SECRET", "VENDRAL_UPDATE_PUBLIC_KEY"})
            setVariable(name, QByteArray());
    }

    QString write(const QByteArray &text,
                  const QString &relativePath = QStringLiteral("xdg_config_home/vendral/config.json")) const
    {
        const QString path = QDir(root()).filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }
};

QString loadError()
{
    try {
        AppConfiguration::load();
    } catch (const AppConfigurationError &error) {
        return error.localizedDescription();
    }
    return QStringLiteral("(loaded)");
}

} // namespace

TEST(AppConfigurationTest, WithoutAFileEverythingPointsAtTheLocalDevServiceWithItsSecrets)
{
    ConfigurationEnvironment environment;
    const AppConfiguration configuration = AppConfiguration::load();
    EXPECT_EQ(configuration.environment, local);
    for (const OrvDomainKey &key : AppDomainKey::all)
        EXPECT_EQ(configuration.selectedDomains().value(key), QStringLiteral("http://127.0.0.1:8765"))
            << key.rawValue().toStdString();
    EXPECT_EQ(configuration.appSecret, QLatin1String(devservice::DevServiceState::defaultAppSecret));
    EXPECT_EQ(configuration.analyticsReportHost, QStringLiteral("http://127.0.0.1:8765"));
    EXPECT_EQ(configuration.documentHost, QStringLiteral("http://127.0.0.1:8765"));
    EXPECT_EQ(configuration.productSite, QStringLiteral("http://127.0.0.1:8765/vendral"));
    EXPECT_EQ(configuration.guidePage, QStringLiteral("http://127.0.0.1:8765/wiki/getting-started"));
    EXPECT_FALSE(configuration.analyticsABTestHost);
    EXPECT_TRUE(configuration.domains.value(OrvEnvironment::production()).isEmpty()) << "no production host is built in";
    EXPECT_TRUE(configuration.phoneCipher(OrvEnvironment::production()).key.isEmpty());
    EXPECT_EQ(configuration.phoneCipher(OrvEnvironment::test(QStringLiteral("t2"))).key.size(), 32);
    EXPECT_EQ(configuration.phoneCipher(OrvEnvironment::mock()).iv.size(), 16);
    EXPECT_FALSE(configuration.googleClientID.isEmpty());
    EXPECT_EQ(configuration.googleAuthorizationURL, QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    EXPECT_EQ(configuration.ulkaAuthorizationURL, QStringLiteral("http://127.0.0.1:8765/oauth/authorize"));
}

TEST(AppConfigurationTest, TheFileAndThenTheEnvironmentOverrideTheDefaults)
{
    ConfigurationEnvironment environment;
    environment.write(R"({
        "environment": "production",
        "environments": {"production": {"asrApiKey": "https://api.example/", "loginApiKey": "https://login.example"}},
        "appSecret": "0123456789abcdef0123456789abcdef",
        "phoneCipher": {"production": {"key": "kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk", "iv": "iiiiiiiiiiiiiiii"}},
        "oauth": {"googleClientId": "1234567890123-abcdefghijklmnopqrstuvwxyz012345",
                  "googleAuthorizationUrl": "https://accounts.example/auth/"},
        "analytics": {"abTestHost": "https://ab.example"}
    })");
    AppConfiguration configuration = AppConfiguration::load();
    EXPECT_EQ(configuration.environment, OrvEnvironment::production());
    EXPECT_EQ(configuration.selectedDomains(),
              (AppConfiguration::DomainTable{{AppDomainKey::asrApiKey, QStringLiteral("https://api.example")},
                                             {AppDomainKey::loginApiKey, QStringLiteral("https://login.example")}}));
    EXPECT_EQ(configuration.appSecret, QStringLiteral("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(configuration.phoneCipher(OrvEnvironment::preProduction()).iv, QStringLiteral("iiiiiiiiiiiiiiii"));
    EXPECT_EQ(configuration.googleClientID, QStringLiteral("1234567890123-abcdefghijklmnopqrstuvwxyz012345"));
    EXPECT_EQ(configuration.googleAuthorizationURL, QStringLiteral("https://accounts.example/auth"));
    EXPECT_EQ(configuration.analyticsABTestHost, QStringLiteral("https://ab.example"));

    environment.setVariable("VENDRAL_ENVIRONMENT", "local");
    environment.setVariable("VENDRAL_SERVICE_URL", "http://127.0.0.1:40001/");
    environment.setVariable("VENDRAL_APP_SECRET", "ffffffffffffffffffffffffffffffff");
    configuration = AppConfiguration::load();
    EXPECT_EQ(configuration.environment, local);
    EXPECT_EQ(configuration.selectedDomains().value(AppDomainKey::userApiKey), QStringLiteral("http://127.0.0.1:40001"));
    EXPECT_EQ(configuration.analyticsReportHost, QStringLiteral("http://127.0.0.1:40001")) << "follows the local service";
    EXPECT_EQ(configuration.documentHost, QStringLiteral("http://127.0.0.1:40001")) << "follows the local service";
    EXPECT_EQ(configuration.ulkaAuthorizationURL, QStringLiteral("http://127.0.0.1:40001/oauth/authorize"))
        << "follows the local service";
    EXPECT_EQ(configuration.appSecret, QStringLiteral("ffffffffffffffffffffffffffffffff"));
    EXPECT_EQ(configuration.domains.value(OrvEnvironment::production()).value(AppDomainKey::asrApiKey),
              QStringLiteral("https://api.example"));
}

TEST(AppConfigurationTest, ANamedFileIsReadInsteadAndMayNameTheAnalyticsHost)
{
    ConfigurationEnvironment environment;
    environment.write(R"({"appSecret": "not even hex"})");
    const QString named = environment.write(R"({"analytics": {"reportHost": "https://analytics.example"},
                                                 "oauth": {"ulkaAuthorizationUrl": "https://ulka.example/oauth/authorize"},
                                                 "documentHost": "https://docs.example/"})",
                                            QStringLiteral("elsewhere.json"));
    environment.setVariable("VENDRAL_CONFIG", named.toLocal8Bit());
    environment.setVariable("VENDRAL_SERVICE_URL", "http://127.0.0.1:40001");
    const AppConfiguration configuration = AppConfiguration::load();
    EXPECT_EQ(AppConfiguration::filePath(), named);
    EXPECT_EQ(configuration.analyticsReportHost, QStringLiteral("https://analytics.example"));
    EXPECT_EQ(configuration.documentHost, QStringLiteral("https://docs.example"));
    EXPECT_EQ(configuration.ulkaAuthorizationURL, QStringLiteral("https://ulka.example/oauth/authorize"));
    EXPECT_EQ(configuration.productSite, QStringLiteral("https://docs.example/vendral")) << "follows the document host";

    const QString pages = environment.write(R"({"productSite": "https://vendral.example.org/",
                                                 "guidePage": "https://wiki.example.org/start"})",
                                            QStringLiteral("pages.json"));
    environment.setVariable("VENDRAL_CONFIG", pages.toLocal8Bit());
    const AppConfiguration withPages = AppConfiguration::load();
    EXPECT_EQ(withPages.productSite, QStringLiteral("https://vendral.example.org"));
    EXPECT_EQ(withPages.guidePage, QStringLiteral("https://wiki.example.org/start"));
}

TEST(AppConfigurationTest, MistakesNameTheirSourceAndKey)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        QList<QPair<const char *, QByteArray>> variables;
        QString expected;
    };
    const QList<Case> cases = {
        {"not JSON", "{", {}, QStringLiteral("is not JSON")},
        {"not an object", "[1]", {}, QStringLiteral("must hold a JSON object")},
        {"a misspelt key", R"({"environmnet": "local"})", {}, QStringLiteral("unknown key \"environmnet\"")},
        {"an unknown environment", R"({"environment": "staging"})", {}, QStringLiteral("unknown environment \"staging\"")},
        {"an unknown domain key",
         R"({"environments": {"production": {"fooKey": "https://x"}}})",
         {},
         QStringLiteral("unknown key \"fooKey\"")},
        {"a base that is not http",
         R"({"environments": {"production": {"asrApiKey": "ftp://x"}}})",
         {},
         QStringLiteral("\"environments.production.asrApiKey\": must be an http or https URL")},
        {"a malformed secret",
         R"({"appSecret": "ABC"})",
         {},
         QStringLiteral("\"appSecret\": must be 32 lower-case hexadecimal characters")},
        {"a document host with a query",
         R"({"documentHost": "https://docs.example/?x=1"})",
         {},
         QStringLiteral("\"documentHost\": must be an http or https URL")},
        {"a number for a text",
         R"({"oauth": {"googleClientId": 5}})",
         {},
         QStringLiteral("\"oauth.googleClientId\": must be a string")},
        {"an authorisation page with a query",
         R"({"oauth": {"ulkaAuthorizationUrl": "https://ulka.example/authorize?client_id=x"}})",
         {},
         QStringLiteral("\"oauth.ulkaAuthorizationUrl\": must be an http or https URL without query")},
        {"an authorisation page that is not a web page",
         R"({"oauth": {"googleAuthorizationUrl": "file:///tmp/page.html"}})",
         {},
         QStringLiteral("\"oauth.googleAuthorizationUrl\": must be an http or https URL")},
        {"a missing named file",
         {},
         {{"VENDRAL_CONFIG", "/nonexistent/vendral.json"}},
         QStringLiteral("/nonexistent/vendral.json: cannot be read")},
        {"an unknown environment variable value",
         "{}",
         {{"VENDRAL_ENVIRONMENT", "prod"}},
         QStringLiteral("VENDRAL_ENVIRONMENT: unknown environment \"prod\"")},
        {"a release key that is not one",
         R"({"updatePublicKey": "c2hvcnQ="})",
         {},
         QStringLiteral("\"updatePublicKey\": must be the base64 text of a 32-byte Ed25519 public key")},
        {"a degenerate release key (the identity point)",
         R"({"updatePublicKey": "AQAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="})",
         {},
         QStringLiteral("\"updatePublicKey\": is a degenerate key")},
        {"an all-zero release key",
         "{}",
         {{"VENDRAL_UPDATE_PUBLIC_KEY", "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA="}},
         QStringLiteral("VENDRAL_UPDATE_PUBLIC_KEY: is a degenerate key")},
        {"a service URL without host",
         "{}",
         {{"VENDRAL_SERVICE_URL", "http://"}},
         QStringLiteral("VENDRAL_SERVICE_URL: must be an http or https URL")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConfigurationEnvironment environment;
        if (!c.file.isNull())
            environment.write(c.file);
        for (const auto &[name, value] : c.variables)
            environment.setVariable(name, value);
        const QString error = loadError();
        EXPECT_TRUE(error.contains(c.expected)) << error.toStdString();
    }
}

// The dev service's key (whose private half is in the repository) is trusted only outside
// pre-production and production, even when configured; there only another configured key is, and
// without one nothing is.
TEST(AppConfigurationTest, TheDevServicesReleaseKeyIsTrustedOnlyOutsideProduction)
{
    const QString devKey = QString::fromLatin1(AppConfiguration::devServiceUpdatePublicKey);
    const QString ownKey = QStringLiteral("XRqzleTJNqIB3c96KlHLgyRdSR3IP8Mvzet51ExXVKw=").replace(u'X', u'Y');
    struct Case
    {
        const char *environment;
        std::optional<QString> configuredKey;
        std::optional<QString> trusted;
    };
    for (const Case &c : {Case{"local", std::nullopt, devKey}, Case{"test", std::nullopt, devKey},
                          Case{"preProduction", std::nullopt, std::nullopt}, Case{"production", std::nullopt, std::nullopt},
                          Case{"production", ownKey, ownKey}, Case{"test", devKey, devKey},
                          Case{"preProduction", devKey, std::nullopt}, Case{"production", devKey, std::nullopt}}) {
        SCOPED_TRACE(std::string(c.environment) + (c.configuredKey ? " with " + c.configuredKey->toStdString() : ""));
        ConfigurationEnvironment environment;
        environment.setVariable("VENDRAL_ENVIRONMENT", c.environment);
        if (c.configuredKey)
            environment.setVariable("VENDRAL_UPDATE_PUBLIC_KEY", c.configuredKey->toLatin1());
        const AppConfiguration configuration = AppConfiguration::load();
        EXPECT_EQ(configuration.trustedUpdatePublicKey(), c.trusted);
        EXPECT_EQ(configuration.refusesConfiguredUpdatePublicKey(), c.configuredKey && !c.trusted)
            << "which the log and the about tab tell apart from a missing key";
    }
}

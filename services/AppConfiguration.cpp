#include "services/AppConfiguration.h"

#include "services/AppDomainKey.h"
#include "services/ReleasePublicKey.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

const QString localName = QStringLiteral("local");

// The environments a configuration can name, by their names in the file.
const QList<QPair<QString, OrvEnvironment>> &namedEnvironments()
{
    static const QList<QPair<QString, OrvEnvironment>> environments = {
        {localName, OrvEnvironment::develop(localName)},
        {QStringLiteral("test"), OrvEnvironment::test(QStringLiteral("t2"))},
        {QStringLiteral("preProduction"), OrvEnvironment::preProduction()},
        {QStringLiteral("production"), OrvEnvironment::production()},
    };
    return environments;
}

[[noreturn]] void fail(const QString &source, const QString &problem)
{
    throw AppConfigurationError(source + QStringLiteral(": ") + problem);
}

// The key is named unless it is the source itself (an environment variable).
[[noreturn]] void fail(const QString &source, const QString &key, const QString &problem)
{
    fail(source, key == source ? problem : QStringLiteral("\"%1\": %2").arg(key, problem));
}

OrvEnvironment environmentNamed(const QString &name, const QString &source, const QString &key)
{
    for (const auto &[environmentName, environment] : namedEnvironments()) {
        if (environmentName == name)
            return environment;
    }
    fail(source, key, QStringLiteral("unknown environment \"%1\" (local, test, preProduction or production)").arg(name));
}

QString text(const QJsonValue &value, const QString &source, const QString &key)
{
    if (!value.isString())
        fail(source, key, QStringLiteral("must be a string"));
    return value.toString();
}

QJsonObject object(const QJsonValue &value, const QString &source, const QString &key, const QStringList &knownKeys = {})
{
    if (!value.isObject())
        fail(source, key, QStringLiteral("must be an object"));
    const QJsonObject result = value.toObject();
    for (const QString &member : result.keys()) {
        if (!knownKeys.isEmpty() && !knownKeys.contains(member))
            fail(source, QStringLiteral("unknown key \"%1\" in \"%2\"").arg(member, key));
    }
    return result;
}

// An http or https origin (or origin and path), without the trailing slash that would double
// the one every request path starts with.
QString baseURL(const QString &value, const QString &source, const QString &key)
{
    const QUrl url(value, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) || url.host().isEmpty()
        || url.hasQuery() || url.hasFragment())
        fail(source, key, QStringLiteral("must be an http or https URL without query, not \"%1\"").arg(value));
    QString result = value;
    while (result.endsWith(QLatin1Char('/')))
        result.chop(1);
    return result;
}

QString appSecret(const QString &value, const QString &source, const QString &key)
{
    static const QRegularExpression form(QStringLiteral("^[0-9a-f]{32}$"));
    if (!form.match(value).hasMatch())
        fail(source, key, QStringLiteral("must be 32 lower-case hexadecimal characters"));
    return value;
}

// Base64 of a raw Ed25519 public key (32 bytes) that is no point of small order.
QString updatePublicKey(const QString &value, const QString &source, const QString &key)
{
    switch (ReleasePublicKey::problemOf(value)) {
    case ReleasePublicKey::Problem::NotAKey:
        fail(source, key, QStringLiteral("must be the base64 text of a 32-byte Ed25519 public key"));
    case ReleasePublicKey::Problem::Degenerate:
        fail(source, key, QStringLiteral("is a degenerate key (a point of small order) that any signature would match"));
    case ReleasePublicKey::Problem::None:
        break;
    }
    return value;
}

void readEnvironments(AppConfiguration &configuration, const QJsonObject &environments, const QString &source)
{
    QStringList domainKeys;
    for (const OrvDomainKey &key : AppDomainKey::all)
        domainKeys.append(key.rawValue());
    for (auto entry = environments.begin(); entry != environments.end(); ++entry) {
        const QString where = QStringLiteral("environments.") + entry.key();
        const OrvEnvironment environment = environmentNamed(entry.key(), source, QStringLiteral("environments"));
        const QJsonObject table = object(*entry, source, where, domainKeys);
        for (auto cell = table.begin(); cell != table.end(); ++cell) {
            const QString key = where + QLatin1Char('.') + cell.key();
            configuration.domains[environment].insert(cell.key(), baseURL(text(*cell, source, key), source, key));
        }
    }
}

AppConfiguration::PhoneCipher phoneCipher(const QJsonValue &value, AppConfiguration::PhoneCipher cipher, const QString &source,
                                          const QString &where)
{
    const QJsonObject pair = object(value, source, where, {QStringLiteral("key"), QStringLiteral("iv")});
    if (pair.contains(QStringLiteral("key")))
        cipher.key = text(pair.value(QStringLiteral("key")), source, where + QStringLiteral(".key"));
    if (pair.contains(QStringLiteral("iv")))
        cipher.iv = text(pair.value(QStringLiteral("iv")), source, where + QStringLiteral(".iv"));
    return cipher;
}

void readPhoneCiphers(AppConfiguration &configuration, const QJsonObject &ciphers, const QString &source)
{
    if (ciphers.contains(QStringLiteral("develop")))
        configuration.developPhoneCipher = phoneCipher(ciphers.value(QStringLiteral("develop")), configuration.developPhoneCipher,
                                                       source, QStringLiteral("phoneCipher.develop"));
    if (ciphers.contains(QStringLiteral("production")))
        configuration.productionPhoneCipher = phoneCipher(ciphers.value(QStringLiteral("production")),
                                                          configuration.productionPhoneCipher, source,
                                                          QStringLiteral("phoneCipher.production"));
}

// Returns whether the file names the analytics report host.
bool readAnalytics(AppConfiguration &configuration, const QJsonObject &analytics, const QString &source)
{
    if (analytics.contains(QStringLiteral("abTestHost")))
        configuration.analyticsABTestHost = baseURL(
            text(analytics.value(QStringLiteral("abTestHost")), source, QStringLiteral("analytics.abTestHost")), source,
            QStringLiteral("analytics.abTestHost"));
    if (!analytics.contains(QStringLiteral("reportHost")))
        return false;
    const QString key = QStringLiteral("analytics.reportHost");
    configuration.analyticsReportHost = baseURL(text(analytics.value(QStringLiteral("reportHost")), source, key), source, key);
    return true;
}

// Returns whether the file names Ulka's authorisation page.
bool readOAuth(AppConfiguration &configuration, const QJsonObject &oauth, const QString &source)
{
    if (oauth.contains(QStringLiteral("googleClientId")))
        configuration.googleClientID = text(oauth.value(QStringLiteral("googleClientId")), source,
                                            QStringLiteral("oauth.googleClientId"));
    if (oauth.contains(QStringLiteral("googleAuthorizationUrl"))) {
        const QString key = QStringLiteral("oauth.googleAuthorizationUrl");
        configuration.googleAuthorizationURL = baseURL(text(oauth.value(QStringLiteral("googleAuthorizationUrl")), source, key),
                                                       source, key);
    }
    if (!oauth.contains(QStringLiteral("ulkaAuthorizationUrl")))
        return false;
    const QString key = QStringLiteral("oauth.ulkaAuthorizationUrl");
    configuration.ulkaAuthorizationURL = baseURL(text(oauth.value(QStringLiteral("ulkaAuthorizationUrl")), source, key), source,
                                                 key);
    return true;
}

// What the file names of the values that otherwise follow the local service.
struct NamedByFile
{
    bool analyticsReportHost = false;
    bool ulkaAuthorizationURL = false;
    bool documentHost = false;
    bool productSite = false;
    bool guidePage = false;
};

NamedByFile readFile(AppConfiguration &configuration, const QJsonObject &root, const QString &source)
{
    NamedByFile named;
    const QStringList known = {QStringLiteral("environment"),  QStringLiteral("environments"),    QStringLiteral("appSecret"),
                               QStringLiteral("phoneCipher"),  QStringLiteral("oauth"),           QStringLiteral("analytics"),
                               QStringLiteral("documentHost"), QStringLiteral("updatePublicKey"), QStringLiteral("productSite"),
                               QStringLiteral("guidePage")};
    object(root, source, QStringLiteral("(top level)"), known);
    if (root.contains(QStringLiteral("environment")))
        configuration.environment = environmentNamed(
            text(root.value(QStringLiteral("environment")), source, QStringLiteral("environment")), source,
            QStringLiteral("environment"));
    if (root.contains(QStringLiteral("environments")))
        readEnvironments(configuration,
                         object(root.value(QStringLiteral("environments")), source, QStringLiteral("environments")), source);
    if (root.contains(QStringLiteral("appSecret")))
        configuration.appSecret = appSecret(text(root.value(QStringLiteral("appSecret")), source, QStringLiteral("appSecret")),
                                            source, QStringLiteral("appSecret"));
    if (root.contains(QStringLiteral("phoneCipher")))
        readPhoneCiphers(configuration,
                         object(root.value(QStringLiteral("phoneCipher")), source, QStringLiteral("phoneCipher"),
                                {QStringLiteral("develop"), QStringLiteral("production")}),
                         source);
    if (root.contains(QStringLiteral("oauth")))
        named.ulkaAuthorizationURL = readOAuth(configuration,
                                               object(root.value(QStringLiteral("oauth")), source, QStringLiteral("oauth"),
                                                      {QStringLiteral("googleClientId"), QStringLiteral("googleAuthorizationUrl"),
                                                       QStringLiteral("ulkaAuthorizationUrl")}),
                                               source);
    if (root.contains(QStringLiteral("documentHost"))) {
        const QString key = QStringLiteral("documentHost");
        configuration.documentHost = baseURL(text(root.value(key), source, key), source, key);
        named.documentHost = true;
    }
    const auto readPage = [&](const QString &key, QString &value) {
        if (!root.contains(key))
            return false;
        value = baseURL(text(root.value(key), source, key), source, key);
        return true;
    };
    named.productSite = readPage(QStringLiteral("productSite"), configuration.productSite);
    named.guidePage = readPage(QStringLiteral("guidePage"), configuration.guidePage);
    if (root.contains(QStringLiteral("updatePublicKey"))) {
        const QString key = QStringLiteral("updatePublicKey");
        configuration.updatePublicKey = updatePublicKey(text(root.value(key), source, key), source, key);
    }
    if (root.contains(QStringLiteral("analytics")))
        named.analyticsReportHost = readAnalytics(configuration,
                                                  object(root.value(QStringLiteral("analytics")), source,
                                                         QStringLiteral("analytics"),
                                                         {QStringLiteral("reportHost"), QStringLiteral("abTestHost")}),
                                                  source);
    return named;
}

QJsonObject parseFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("cannot be read: ") + file.errorString());
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError)
        fail(path, QStringLiteral("is not JSON: %1 at offset %2").arg(error.errorString()).arg(error.offset));
    if (!document.isObject())
        fail(path, QStringLiteral("must hold a JSON object"));
    return document.object();
}

void readEnvironmentVariables(AppConfiguration &configuration)
{
    if (const QString name = qEnvironmentVariable("VENDRAL_ENVIRONMENT"); !name.isEmpty())
        configuration.environment = environmentNamed(name, QStringLiteral("VENDRAL_ENVIRONMENT"),
                                                     QStringLiteral("VENDRAL_ENVIRONMENT"));
    if (const QString url = qEnvironmentVariable("VENDRAL_SERVICE_URL"); !url.isEmpty()) {
        const QString base = baseURL(url, QStringLiteral("VENDRAL_SERVICE_URL"), QStringLiteral("VENDRAL_SERVICE_URL"));
        for (const OrvDomainKey &key : AppDomainKey::all)
            configuration.domains[OrvEnvironment::develop(localName)].insert(key, base);
    }
    if (const QString secret = qEnvironmentVariable("VENDRAL_APP_SECRET"); !secret.isEmpty())
        configuration.appSecret = appSecret(secret, QStringLiteral("VENDRAL_APP_SECRET"), QStringLiteral("VENDRAL_APP_SECRET"));
    if (const QString key = qEnvironmentVariable("VENDRAL_UPDATE_PUBLIC_KEY"); !key.isEmpty())
        configuration.updatePublicKey = updatePublicKey(key, QStringLiteral("VENDRAL_UPDATE_PUBLIC_KEY"),
                                                        QStringLiteral("VENDRAL_UPDATE_PUBLIC_KEY"));
}

} // namespace

AppConfigurationError::AppConfigurationError(const QString &message)
    : async::Error(QStringLiteral("AppConfiguration"), 1, message)
{
}

AppConfiguration AppConfiguration::defaults()
{
    AppConfiguration configuration;
    const QString service = QString::fromLatin1(defaultServiceURL);
    for (const OrvDomainKey &key : AppDomainKey::all)
        configuration.domains[configuration.environment].insert(key, service);
    for (const auto &[name, environment] : namedEnvironments())
        configuration.domains[environment];
    // The dev service's own values; a real deployment supplies its own through the file.
    configuration.appSecret = QStringLiteral("4de70e7b379dd80dfb239f9edcccfd3e");
    configuration.developPhoneCipher = {QStringLiteral("c64e62c7b6847dc438d5744404a3b9e7"), QStringLiteral("14fd8017830b8a1f")};
    configuration.googleClientID = QStringLiteral("0000000000000-localdevserviceoauthclient000000");
    configuration.googleAuthorizationURL = QString::fromLatin1(defaultGoogleAuthorizationURL);
    configuration.ulkaAuthorizationURL = service + QLatin1String(ulkaAuthorizationPath);
    configuration.analyticsReportHost = service;
    configuration.documentHost = service;
    configuration.productSite = service + QLatin1String(productSitePath);
    configuration.guidePage = service + QLatin1String(guidePagePath);
    return configuration;
}

QString AppConfiguration::filePath()
{
    if (const QString named = qEnvironmentVariable("VENDRAL_CONFIG"); !named.isEmpty())
        return named;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/vendral/config.json");
}

AppConfiguration AppConfiguration::load()
{
    AppConfiguration configuration = defaults();
    const QString path = filePath();
    NamedByFile named;
    // A file named by the variable must be there; the default one may be missing.
    if (!qEnvironmentVariable("VENDRAL_CONFIG").isEmpty() || QFile::exists(path))
        named = readFile(configuration, parseFile(path), path);
    readEnvironmentVariables(configuration);
    const AppConfiguration::DomainTable localService = configuration.domains.value(OrvEnvironment::develop(localName));
    if (!named.analyticsReportHost)
        configuration.analyticsReportHost = localService.value(AppDomainKey::asrApiKey);
    if (!named.ulkaAuthorizationURL)
        configuration.ulkaAuthorizationURL = localService.value(AppDomainKey::loginApiKey) + QLatin1String(ulkaAuthorizationPath);
    if (!named.documentHost)
        configuration.documentHost = localService.value(AppDomainKey::asrApiKey);
    if (!named.productSite)
        configuration.productSite = configuration.documentHost + QLatin1String(productSitePath);
    if (!named.guidePage)
        configuration.guidePage = configuration.documentHost + QLatin1String(guidePagePath);
    return configuration;
}

bool AppConfiguration::isProductionEnvironment(const OrvEnvironment &environment)
{
    return environment.kind() == OrvEnvironment::Kind::PreProduction || environment.kind() == OrvEnvironment::Kind::Production;
}

const AppConfiguration::PhoneCipher &AppConfiguration::phoneCipher(const OrvEnvironment &environment) const
{
    return isProductionEnvironment(environment) ? productionPhoneCipher : developPhoneCipher;
}

bool AppConfiguration::refusesConfiguredUpdatePublicKey() const
{
    if (!updatePublicKey || !isProductionEnvironment(environment))
        return false;
    // Compared as keys: the same key may be written in more than one way.
    const QByteArray devServiceKey = ReleasePublicKey::fromText(QString::fromLatin1(devServiceUpdatePublicKey));
    return ReleasePublicKey::fromText(*updatePublicKey) == devServiceKey;
}

std::optional<QString> AppConfiguration::trustedUpdatePublicKey() const
{
    if (refusesConfiguredUpdatePublicKey())
        return std::nullopt;
    if (updatePublicKey)
        return updatePublicKey;
    if (isProductionEnvironment(environment))
        return std::nullopt;
    return QString::fromLatin1(devServiceUpdatePublicKey);
}

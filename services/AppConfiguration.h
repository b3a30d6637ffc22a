#pragma once

#include "orv/OrvDomainKey.h"
#include "orv/OrvEnvironment.h"

#include "async/Error.h"

#include <QHash>
#include <QString>

#include <optional>

// The settings that the program reads once at start-up and that are not the user's: the base URL
// of each domain key per environment and the environment selected, the application secret that
// signs requests, the two phone-number cipher pairs, the OAuth client id and the analytics hosts.
//
// Sources, each overriding the one before: the built-in defaults (everything pointing at the local
// dev service, with its secrets), one JSON file, and environment variables. The file is the one
// named by VENDRAL_CONFIG, else "$XDG_CONFIG_HOME/vendral/config.json" when it exists. Its keys
// (all optional):
//
//   {
//     "environment": "local" | "test" | "preProduction" | "production",
//     "environments": {                       // per environment, per domain key, a base URL
//       "production": {"asrApiKey": "https://...", "assetApiKey": "...", "userApiKey": "...", "loginApiKey": "..."}
//     },
//     "appSecret": "<32 lower-case hexadecimal characters>",
//     "phoneCipher": {"develop": {"key": "<32 characters>", "iv": "<16 characters>"}, "production": {...}},
//     "oauth": {"googleClientId": "...", "googleAuthorizationUrl": "https://...", "ulkaAuthorizationUrl": "https://..."},
//     "analytics": {"reportHost": "http://...", "abTestHost": "http://..."},
//     "documentHost": "https://...",          // serves the user agreement and privacy policy pages
//     "productSite": "https://...",           // the product's site, which the benefit notice links to
//     "guidePage": "https://...",             // the getting-started page the home guide links to
//     "updatePublicKey": "<base64 of 32 bytes>" // the Ed25519 key that releases must be signed with
//                                               // (required for updates in preProduction and production)
//   }
//
// Environment variables: VENDRAL_ENVIRONMENT (the environment selected), VENDRAL_SERVICE_URL (all
// four domain keys of the local environment), VENDRAL_APP_SECRET, VENDRAL_UPDATE_PUBLIC_KEY. The
// analytics report host, Ulka's authorisation page and the document host follow the local service
// unless the file names them; the product's site and the guide page follow the document host.
struct AppConfiguration
{
    using DomainTable = QHash<OrvDomainKey, QString>;

    struct PhoneCipher
    {
        QString key;
        QString iv;
    };

    // "local" is develop("local"); "test" is test("t2").
    OrvEnvironment environment = OrvEnvironment::develop(QStringLiteral("local"));
    QHash<OrvEnvironment, DomainTable> domains;
    QString appSecret;
    PhoneCipher developPhoneCipher;    // develop, test and mock environments
    PhoneCipher productionPhoneCipher; // pre-production and production
    QString googleClientID;
    // The providers' authorisation pages that a browser sign-in opens (without query).
    QString googleAuthorizationURL;
    QString ulkaAuthorizationURL;
    QString analyticsReportHost;
    std::optional<QString> analyticsABTestHost;
    QString documentHost;
    QString productSite;
    QString guidePage;
    // The raw Ed25519 public key, in base64, that a release's tarball must be signed with, when
    // the file or the environment names one.
    std::optional<QString> updatePublicKey;

    // The dev service's address when nothing else names one (its program listens there by default).
    static constexpr const char *defaultServiceURL = "http://127.0.0.1:8765";
    // The public half of the dev service's release key (tools/dev-service/release-signing-key.pem),
    // which scripts/package-release signs with unless told otherwise.
    static constexpr const char *devServiceUpdatePublicKey = "XRqzleTJNqIB3c96KlHLgyRdSR3IP8Mvzet51ExXVKw=";
    static constexpr const char *defaultGoogleAuthorizationURL = "https://accounts.google.com/o/oauth2/v2/auth";
    // Under the local service's sign-in address.
    static constexpr const char *ulkaAuthorizationPath = "/oauth/authorize";
    // Under the document host.
    static constexpr const char *productSitePath = "/vendral";
    static constexpr const char *guidePagePath = "/wiki/getting-started";

    // The built-in values: the local environment selected, its four keys at defaultServiceURL.
    static AppConfiguration defaults();
    // Defaults, then the file, then the environment variables. Throws AppConfigurationError for
    // a named file that cannot be read, text that is not JSON, an unknown key, a value of the
    // wrong type, a base URL that is not http(s), or a malformed secret.
    static AppConfiguration load();
    // The file load() reads: VENDRAL_CONFIG, else the one in the XDG config folder.
    static QString filePath();

    // The pair for the environment: the develop pair for develop, test and mock.
    const PhoneCipher &phoneCipher(const OrvEnvironment &environment) const;
    // The key releases are checked with: the configured one; else the dev service's, except in
    // pre-production and production, where its private half (which is in the repository) must
    // never be trusted, not even when configured: there nothing is, and no update is offered.
    std::optional<QString> trustedUpdatePublicKey() const;
    // Whether the key configured is the dev service's, in an environment that never trusts it.
    bool refusesConfiguredUpdatePublicKey() const;
    static bool isProductionEnvironment(const OrvEnvironment &environment);
    // The base URLs of the selected environment.
    DomainTable selectedDomains() const { return domains.value(environment); }
};

// Why the configuration could not be read; the text names the source and the key.
class AppConfigurationError : public async::Error
{
public:
    explicit AppConfigurationError(const QString &message);
};

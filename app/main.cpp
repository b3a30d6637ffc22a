// The program's entry. Until the application shell stands, it reads its configuration, reports
// what it would run with and exits.
#include "services/AppConfiguration.h"
#include "services/AppDomainKey.h"

#include "platform/PlatformBackend.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vendral"));
    QApplication::setApplicationVersion(QStringLiteral(VENDRAL_VERSION));

    std::optional<AppConfiguration> configuration;
    try {
        configuration = AppConfiguration::load();
    } catch (const AppConfigurationError &error) {
        std::fprintf(stderr, "vendral: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    const QString service = configuration->selectedDomains().value(AppDomainKey::asrApiKey, QStringLiteral("(not configured)"));
    std::printf("Vendral %s\n", VENDRAL_VERSION);
    std::printf("platform backend: %s\n", qPrintable(platformBackendName(platformBackendFromEnvironment())));
    std::printf("environment: %s\n", qPrintable(configuration->environment.description()));
    std::printf("service: %s\n", qPrintable(service));
    std::printf("The application shell is not built yet; exiting.\n");
    return 0;
}

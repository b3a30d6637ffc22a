// The program's entry. Until the application shell stands, it reports what it would run with
// and exits.
#include "platform/PlatformBackend.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vendral"));
    QApplication::setApplicationVersion(QStringLiteral(VENDRAL_VERSION));

    const QString service = qEnvironmentVariable("VENDRAL_SERVICE_URL", QStringLiteral("(not set)"));
    std::printf("Vendral %s\n", VENDRAL_VERSION);
    std::printf("platform backend: %s\n", qPrintable(platformBackendName(platformBackendFromEnvironment())));
    std::printf("service: %s\n", qPrintable(service));
    std::printf("The application shell is not built yet; exiting.\n");
    return 0;
}

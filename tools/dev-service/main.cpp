// vendral-dev-service: the local stand-in for the service, for running the program and for
// trying things by hand. Listens on loopback only.
#include "tools/dev-service/DevService.h"
#include "tools/dev-service/routes/Routes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStandardPaths>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vendral-dev-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in for the Vendral service (loopback only)."));
    parser.addHelpOption();
    // The application's built-in configuration looks for the service on this port.
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on; 0 picks a free one."),
                                        QStringLiteral("port"), QStringLiteral("8765"));
    parser.addOption(portOption);
    // Accounts and tokens outlive the service, so that the program finds its user still signed in,
    // and so do each account's hot words, personas and history, as the real service keeps them.
    const QCommandLineOption accountsOption(
        QStringLiteral("accounts-dir"),
        QStringLiteral("Folder that keeps the accounts, their tokens, hot words, personas and history across restarts; an "
                       "empty value keeps none."),
        QStringLiteral("folder"), QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
    parser.addOption(accountsOption);
    // A release made by scripts/package-release, published on the update channel named.
    const QCommandLineOption releaseOption(QStringLiteral("release-dir"),
                                           QStringLiteral("Folder of a release made by the packaging script, to publish."),
                                           QStringLiteral("folder"));
    parser.addOption(releaseOption);
    const QCommandLineOption channelOption(QStringLiteral("release-channel"),
                                           QStringLiteral("Update channel the release is published on."),
                                           QStringLiteral("channel"), QStringLiteral("stable"));
    parser.addOption(channelOption);
    parser.process(app);

    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    if (!ok || port > 65535) {
        std::fprintf(stderr, "vendral-dev-service: invalid port '%s'\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    devservice::DevService service;
    // The same variable that overrides the application's secret, so that both sides agree.
    if (const QString secret = qEnvironmentVariable("VENDRAL_APP_SECRET"); !secret.isEmpty())
        service.state().setAppSecret(secret);
    devservice::installRoutes(service);
    if (parser.isSet(releaseOption)) {
        QString error;
        if (!service.state().releases().loadFolder(parser.value(releaseOption), parser.value(channelOption), &error)) {
            std::fprintf(stderr, "vendral-dev-service: %s\n", qPrintable(error));
            return 2;
        }
    }
    const QString accounts = parser.value(accountsOption);
    if (!accounts.isEmpty())
        service.keepAccountsIn(accounts);
    if (service.listen(quint16(port)) == 0) {
        std::fprintf(stderr, "vendral-dev-service: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("vendral-dev-service listening on %s\n", qPrintable(service.baseUrl().toString()));
    if (!accounts.isEmpty())
        std::printf("vendral-dev-service keeps its accounts in %s\n", qPrintable(accounts));
    std::fflush(stdout);
    return app.exec();
}

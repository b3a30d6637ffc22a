// The program's entry: one instance per user (a second one hands its URLs or a reopen request to
// the first and leaves), then the application delegate over the platform's services.
#include "app/AppDelegate.h"
#include "app/LaunchArguments.h"
#include "app/SingleInstanceChannel.h"
#include "input/hotkeys/QtHotkeyScheduler.h"
#include "platform/PlatformBackend.h"
#include "platform/PlatformServices.h"
#include "services/AppConfiguration.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vendral"));
    QApplication::setApplicationVersion(QStringLiteral(VENDRAL_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("vendral"));
    // The program lives in the tray: closing its windows does not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    std::optional<AppConfiguration> configuration;
    try {
        configuration = AppConfiguration::load();
    } catch (const AppConfigurationError &error) {
        std::fprintf(stderr, "vendral: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }

    const LaunchArguments arguments = LaunchArguments::parse(QApplication::arguments());
    SingleInstanceChannel instance;
    if (!instance.listenOrForward(arguments.urls))
        return 0;

    const std::unique_ptr<PlatformServices> platform = makePlatformServices(platformBackendFromEnvironment());
    AppDelegate delegate(*platform, std::move(*configuration), std::make_shared<QtHotkeyScheduler>());

    QObject::connect(&instance, &SingleInstanceChannel::urlsOpened, &delegate, &AppDelegate::openURLs);
    QObject::connect(&instance, &SingleInstanceChannel::reopenRequested, &delegate,
                     [&delegate] { delegate.applicationShouldHandleReopen(); });
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate, [&delegate](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            delegate.applicationDidBecomeActive();
    });
    QObject::connect(&delegate, &AppDelegate::terminationRequested, &app, [&delegate] {
        if (!delegate.applicationShouldTerminate())
            return;
        delegate.applicationWillTerminate();
        QApplication::quit();
    });

    QTimer::singleShot(0, &delegate, [&delegate, urls = arguments.parsedUrls()] {
        delegate.applicationDidFinishLaunching();
        if (!urls.isEmpty())
            delegate.openURLs(urls);
    });
    return app.exec();
}

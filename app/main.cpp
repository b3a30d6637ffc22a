// The program's entry: one instance per user (a second one hands its URLs or a reopen request to
// the first and leaves), then the application delegate over the platform's services.
#include "app/AppDelegate.h"
#include "app/AppTermination.h"
#include "app/IdleHeapRelease.h"
#include "app/LaunchArguments.h"
#include "app/NetworkTeardown.h"
#include "app/SingleInstanceChannel.h"
#include "app/TerminationSignals.h"
#include "app/UpdateRestart.h"
#include "input/hotkeys/QtHotkeyScheduler.h"
#include "platform/LogVerbosity.h"
#include "platform/PlatformBackend.h"
#include "platform/PlatformServices.h"
#include "services/AppConfiguration.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

namespace {

int run(int argc, char *argv[])
{
    QApplication app(argc, argv);
    NetworkTeardown networkTeardown;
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
    // Quitting asks the delegate, lets it clean up and ends the event loop, once the event loop is
    // back from whatever asked for it.
    AppTermination termination(delegate);
    QObject::connect(&termination, &AppTermination::finished, &app, &QApplication::quit);
    // A logout or a `kill` ends the program the same way. The session is going away, so the
    // dashboard's question about unsaved edits is not asked.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &app, [&delegate, &termination](int signalNumber) {
        std::fprintf(stderr, "vendral: signal %d, quitting\n", signalNumber);
        delegate.approveAppTerminationFromDashboard();
        termination.request();
    });

    QTimer::singleShot(0, &delegate, [&delegate, urls = arguments.parsedUrls()] {
        delegate.applicationDidFinishLaunching();
        if (!urls.isEmpty())
            delegate.openURLs(urls);
    });
    const int status = app.exec();
    // The calls still in flight end here, cancelled, and unwind while everything that awaits them
    // is still there; a call made while the program goes is not sent.
    networkTeardown.endCalls();
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    // Before anything else: a logout or `kill` right at the start is then handled, once the event
    // loop runs, like any later one.
    TerminationSignals::installHandlers();
    IdleHeapRelease::keepLargeBlocksOutOfTheHeap();
    LogVerbosity::apply();
    const int status = run(argc, argv);
    // An installed update takes over once this program has shut down completely.
    if (const std::optional<QString> program = UpdateRestart::requestedProgram())
        UpdateRestart::execute(*program);
    return status;
}

// The termination signals as `vendral` receives them, for tests that signal a real process. It
// prints "ready" once the handlers are in place, then, for a SIGTERM or SIGINT, "terminating on
// signal <number>" from the event loop, and ends with status 0. With "--signal-before-application"
// it installs the handlers as the program's main does and sends itself a SIGTERM before the
// application object exists.
#include "app/TerminationSignals.h"

#include <QCoreApplication>

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char *argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--signal-before-application") == 0) {
        TerminationSignals::installHandlers();
        std::raise(SIGTERM);
    }
    QCoreApplication app(argc, argv);
    TerminationSignals termination;
    if (!termination.isInstalled())
        return 2;
    QObject::connect(&termination, &TerminationSignals::received, &app, [](int signalNumber) {
        std::printf("terminating on signal %d\n", signalNumber);
        std::fflush(stdout);
        QCoreApplication::quit();
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

// vendral-clip-decoder: plays one of the onboarding's demo clips for the program, in a process of
// its own, so that the media libraries it loads (FFmpeg and what comes with it) and their memory
// go away with it when the clip is no longer shown. See ClipFrameProtocol.h.
#include "platform/LogVerbosity.h"
#include "platform/MediaBackend.h"
#include "ui/onboarding/clip-decoder/ClipDecoder.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>

int main(int argc, char *argv[])
{
    // A picture is all it makes: no window, no display (nor the hardware decoders that would
    // reach the X server for one).
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");
    chooseMediaBackend();
    LogVerbosity::apply();
    // A program that stopped reading ends this one at its next frame.
    std::signal(SIGPIPE, SIG_DFL);
    QGuiApplication application(argc, argv);
    ClipDecoder decoder;
    if (!decoder.start(0, stdout))
        return 1;
    return QGuiApplication::exec();
}

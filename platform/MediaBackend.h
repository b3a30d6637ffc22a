#pragma once

#include <QByteArray>
#include <QtGlobal>

// Chooses the backend Qt Multimedia plays the program's clips with: FFmpeg, unless the user chose
// one in QT_MEDIA_BACKEND. Qt's GStreamer backend crashes as a player is made on a system that
// lacks GStreamer's base plugins, which many desktops do; the FFmpeg one needs only the FFmpeg
// libraries Qt Multimedia is built with. Call it before anything uses Qt Multimedia.
inline void chooseMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

#pragma once

#include <QObject>
#include <QSize>
#include <QTemporaryFile>

#include <cstdio>

class QMediaPlayer;
class QSocketNotifier;
class QVideoFrame;

// The decoder process's work: plays one clip over and over without sound at the rate it is told
// (at least 0.1), turns each frame into a picture covering the given size and writes it out
// (ClipFrameProtocol). Quits with status 1 when the clip cannot be played, 2 when a frame cannot be
// converted, 0 when its input ends. Main thread.
class ClipDecoder final : public QObject
{
    Q_OBJECT

public:
    // Reads the request from `input` (a blocking read of the header and the clip) and starts
    // playing; false, with nothing started, when the request is malformed or the clip cannot be
    // kept.
    bool start(int inputDescriptor, std::FILE *output);

private:
    void readCommands();
    void writeFrame(const QVideoFrame &frame);
    void setRate(double rate);
    // Plays the clip from its start.
    void play();

    QMediaPlayer *m_player = nullptr;
    QSocketNotifier *m_commands = nullptr;
    // The clip, in a file of its own that only its descriptor still reaches.
    QTemporaryFile m_clip;
    QByteArray m_pendingCommands;
    std::FILE *m_output = nullptr;
    int m_input = -1;
    QSize m_cover;
    double m_rate = 1.0;
};

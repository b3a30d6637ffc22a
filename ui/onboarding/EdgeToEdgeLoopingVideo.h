#pragma once

#include <QByteArray>
#include <QImage>
#include <QUrl>
#include <QWidget>

class QProcess;

// Plays one local clip without sound or controls, over and over, covering the whole view (the
// overflow cropped at its edges); a rate below 0.1 (or not a number) plays at 0.1. The clip is
// decoded by vendral-clip-decoder, a process of its own that hands over each frame as a picture,
// so that the media libraries and their memory never enter this program and go with the view.
// Where the clip cannot be played, or the decoder cannot be started, the view stays empty and
// says so through `playbackFailed`.
class EdgeToEdgeLoopingVideo final : public QWidget
{
    Q_OBJECT

public:
    EdgeToEdgeLoopingVideo(const QUrl &url, double playbackRate, QWidget *parent = nullptr);
    ~EdgeToEdgeLoopingVideo() override;

    static double effectiveRate(double playbackRate);
    // Applies a new rate now when the clip plays at another.
    void setPlaybackRate(double playbackRate);
    // The picture is cut to a rectangle with corners of this radius (none by default).
    void setCornerRadius(qreal radius);
    bool hasFrame() const { return !m_frame.isNull(); }
    bool hasFailed() const { return m_failed; }
    // Where in the clip the frame on show is, in milliseconds.
    qint64 position() const { return m_position; }

    // The decoder program: beside the running program, else the one this build made.
    static QString decoderProgram();

Q_SIGNALS:
    void playbackFailed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void startDecoder();
    void readFrames();
    void fail();

    QUrl m_url;
    QProcess *m_decoder = nullptr;
    QByteArray m_received;
    double m_playbackRate;
    double m_rateInForce;
    qreal m_cornerRadius = 0;
    QImage m_frame;
    qint64 m_position = 0;
    bool m_failed = false;
};

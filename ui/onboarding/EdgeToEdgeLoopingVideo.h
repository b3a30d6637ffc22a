#pragma once

#include <QImage>
#include <QUrl>
#include <QWidget>

class QMediaPlayer;
class QVideoSink;

// Plays one local clip without sound or controls, over and over, covering the whole view (the
// overflow cropped at its edges). Playback goes through Qt Multimedia; a rate below 0.1 (or not a
// number) plays at 0.1. Where the system cannot play the clip the view stays empty and says so
// through `playbackFailed`.
class EdgeToEdgeLoopingVideo final : public QWidget
{
    Q_OBJECT

public:
    EdgeToEdgeLoopingVideo(const QUrl &url, double playbackRate, QWidget *parent = nullptr);
    ~EdgeToEdgeLoopingVideo() override;

    static double effectiveRate(double playbackRate);
    // Applies a new rate now when the player runs at another.
    void setPlaybackRate(double playbackRate);
    // The picture is cut to a rectangle with corners of this radius (none by default).
    void setCornerRadius(qreal radius);
    bool hasFrame() const { return !m_frame.isNull(); }
    bool hasFailed() const { return m_failed; }

Q_SIGNALS:
    void playbackFailed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void loop();

    QMediaPlayer *m_player;
    QVideoSink *m_sink;
    double m_playbackRate;
    qreal m_cornerRadius = 0;
    QImage m_frame;
    bool m_failed = false;
};

#include "ui/onboarding/EdgeToEdgeLoopingVideo.h"

#include "ui/onboarding/OnboardingAssets.h"

#include <QMediaPlayer>
#include <QPainter>
#include <QPainterPath>
#include <QVideoFrame>
#include <QVideoSink>

#include <cmath>

EdgeToEdgeLoopingVideo::EdgeToEdgeLoopingVideo(const QUrl &url, double playbackRate, QWidget *parent)
    : QWidget(parent)
    , m_player(new QMediaPlayer(this))
    , m_sink(new QVideoSink(this))
    , m_playbackRate(playbackRate)
{
    // No audio output is attached: the clip plays muted.
    m_player->setVideoSink(m_sink);
    connect(m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame &frame) {
        m_frame = frame.toImage();
        update();
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            loop();
        else if (status == QMediaPlayer::InvalidMedia && !std::exchange(m_failed, true))
            Q_EMIT playbackFailed();
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this] {
        if (!std::exchange(m_failed, true))
            Q_EMIT playbackFailed();
    });
    m_player->setSource(url);
    m_player->setPlaybackRate(effectiveRate(playbackRate));
    m_player->play();
}

EdgeToEdgeLoopingVideo::~EdgeToEdgeLoopingVideo()
{
    m_player->stop();
}

double EdgeToEdgeLoopingVideo::effectiveRate(double playbackRate)
{
    return std::isnan(playbackRate) ? 0.1 : std::max(playbackRate, 0.1);
}

void EdgeToEdgeLoopingVideo::setPlaybackRate(double playbackRate)
{
    m_playbackRate = playbackRate;
    if (m_player->playbackRate() != playbackRate)
        m_player->setPlaybackRate(effectiveRate(playbackRate));
}

void EdgeToEdgeLoopingVideo::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void EdgeToEdgeLoopingVideo::loop()
{
    m_player->setPosition(0);
    m_player->setPlaybackRate(effectiveRate(m_playbackRate));
    m_player->play();
}

void EdgeToEdgeLoopingVideo::paintEvent(QPaintEvent *)
{
    if (m_frame.isNull())
        return;
    QPainter painter(this);
    if (m_cornerRadius > 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(rect(), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(shape);
    }
    paintImageFilling(painter, m_frame, rect());
}

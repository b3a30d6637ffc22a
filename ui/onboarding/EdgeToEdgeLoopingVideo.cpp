#include "ui/onboarding/EdgeToEdgeLoopingVideo.h"

#include "ui/onboarding/OnboardingAssets.h"
#include "ui/onboarding/clip-decoder/ClipFrameProtocol.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QTimer>

#include <cmath>
#include <cstring>

namespace {

using ClipFrameProtocol::ClipFrameHeader;

QByteArray rateText(double rate)
{
    return QByteArray::number(rate, 'g', 17);
}

} // namespace

EdgeToEdgeLoopingVideo::EdgeToEdgeLoopingVideo(const QUrl &url, double playbackRate, QWidget *parent)
    : QWidget(parent)
    , m_url(url)
    , m_playbackRate(playbackRate)
    , m_rateInForce(effectiveRate(playbackRate))
{
    // Started once the view has its size, which the decoder's pictures are made to cover.
    QTimer::singleShot(0, this, &EdgeToEdgeLoopingVideo::startDecoder);
}

EdgeToEdgeLoopingVideo::~EdgeToEdgeLoopingVideo()
{
    if (!m_decoder)
        return;
    m_decoder->disconnect(this);
    m_decoder->kill();
    m_decoder->waitForFinished(2000);
}

QString EdgeToEdgeLoopingVideo::decoderProgram()
{
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/vendral-clip-decoder");
    return QFileInfo(beside).isExecutable() ? beside : QStringLiteral(VENDRAL_CLIP_DECODER_BUILT);
}

double EdgeToEdgeLoopingVideo::effectiveRate(double playbackRate)
{
    return std::isnan(playbackRate) ? 0.1 : std::max(playbackRate, 0.1);
}

void EdgeToEdgeLoopingVideo::setPlaybackRate(double playbackRate)
{
    m_playbackRate = playbackRate;
    if (m_rateInForce == playbackRate)
        return;
    m_rateInForce = effectiveRate(playbackRate);
    if (m_decoder)
        m_decoder->write("rate " + rateText(playbackRate) + '\n');
}

void EdgeToEdgeLoopingVideo::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

void EdgeToEdgeLoopingVideo::startDecoder()
{
    QFile clip(m_url.isLocalFile() ? m_url.toLocalFile() : QLatin1Char(':') + m_url.path());
    if (!clip.open(QIODevice::ReadOnly)) {
        fail();
        return;
    }
    const QByteArray bytes = clip.readAll();
    const QSize cover = (QSizeF(size().expandedTo(QSize(1, 1))) * devicePixelRatioF()).toSize();
    m_decoder = new QProcess(this);
    m_decoder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    connect(m_decoder, &QProcess::readyReadStandardOutput, this, &EdgeToEdgeLoopingVideo::readFrames);
    connect(m_decoder, &QProcess::finished, this, &EdgeToEdgeLoopingVideo::fail);
    connect(m_decoder, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart)
            fail();
    });
    m_decoder->start(decoderProgram(), QStringList());
    m_decoder->write(QByteArray::number(bytes.size()) + ' ' + QByteArray::number(cover.width()) + ' '
                     + QByteArray::number(cover.height()) + ' ' + rateText(m_playbackRate) + '\n');
    m_decoder->write(bytes);
}

void EdgeToEdgeLoopingVideo::readFrames()
{
    m_received.append(m_decoder->readAllStandardOutput());
    bool shown = false;
    while (m_received.size() >= qsizetype(sizeof(ClipFrameHeader))) {
        ClipFrameHeader header;
        std::memcpy(&header, m_received.constData(), sizeof header);
        if (header.width == 0 || header.height == 0 || header.width > ClipFrameProtocol::maxSide
            || header.height > ClipFrameProtocol::maxSide) {
            fail();
            return;
        }
        const qsizetype frameBytes = qsizetype(sizeof header) + ClipFrameProtocol::pixelBytes(header);
        if (m_received.size() < frameBytes)
            break;
        m_frame = QImage(reinterpret_cast<const uchar *>(m_received.constData() + sizeof header), int(header.width),
                         int(header.height), QImage::Format_RGB32)
                      .copy();
        m_position = header.positionMs;
        m_received.remove(0, frameBytes);
        shown = true;
    }
    if (shown)
        update();
}

void EdgeToEdgeLoopingVideo::fail()
{
    if (std::exchange(m_failed, true))
        return;
    if (m_decoder) {
        m_decoder->disconnect(this);
        m_decoder->kill();
    }
    m_frame = QImage();
    update();
    Q_EMIT playbackFailed();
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

#include "moc_EdgeToEdgeLoopingVideo.cpp"

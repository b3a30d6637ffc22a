#include "ui/onboarding/clip-decoder/ClipDecoder.h"

#include "platform/LogVerbosity.h"
#include "ui/onboarding/clip-decoder/ClipFrameProtocol.h"
#include "ui/onboarding/clip-decoder/VideoFrameImage.h"

#include <QCoreApplication>
#include <QFile>
#include <QMediaPlayer>
#include <QSocketNotifier>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>

#include <unistd.h>

#include <cmath>

namespace {

constexpr qsizetype maxClipBytes = 64 * 1024 * 1024;

double flooredRate(double rate)
{
    return std::isnan(rate) ? 0.1 : std::max(rate, 0.1);
}

// Reads exactly `size` bytes; false at an early end or an error.
bool readFully(int descriptor, char *into, qsizetype size)
{
    while (size > 0) {
        const ssize_t got = ::read(descriptor, into, size_t(size));
        if (got <= 0)
            return false;
        into += got;
        size -= got;
    }
    return true;
}

// The header line, up to its newline; empty at an early end.
QByteArray readLine(int descriptor)
{
    QByteArray line;
    char byte = 0;
    while (line.size() < 200 && ::read(descriptor, &byte, 1) == 1) {
        if (byte == '\n')
            return line;
        line.append(byte);
    }
    return {};
}

} // namespace

bool ClipDecoder::start(int inputDescriptor, std::FILE *output)
{
    m_input = inputDescriptor;
    m_output = output;
    const QList<QByteArray> fields = readLine(m_input).split(' ');
    bool sized = fields.size() == 4;
    const qsizetype clipBytes = sized ? fields[0].toLongLong(&sized) : 0;
    const int width = sized ? fields[1].toInt(&sized) : 0;
    const int height = sized ? fields[2].toInt(&sized) : 0;
    m_rate = sized ? fields[3].toDouble(&sized) : 1.0;
    if (!sized || clipBytes <= 0 || clipBytes > maxClipBytes || width <= 0 || height <= 0
        || quint32(std::max(width, height)) > ClipFrameProtocol::maxSide)
        return false;
    m_cover = QSize(width, height);
    QByteArray clip(clipBytes, Qt::Uninitialized);
    if (!readFully(m_input, clip.data(), clipBytes) || !m_clip.open() || m_clip.write(clip) != clipBytes || !m_clip.flush())
        return false;
    // The file goes from the folder at once and lives on through its open descriptor, so that
    // nothing is left behind when the program kills this process.
    QFile::remove(m_clip.fileName());
    m_commands = new QSocketNotifier(m_input, QSocketNotifier::Read, this);
    connect(m_commands, &QSocketNotifier::activated, this, &ClipDecoder::readCommands);
    play();
    return true;
}

// A player of its own for each pass through the clip: Qt's FFmpeg player, sought back to the start
// at the clip's end, at times stopped sending frames for good.
void ClipDecoder::play()
{
    if (m_player) {
        // Neither the old player nor its sink speaks to this object again: a frame the old pass
        // still delivers would land between the new pass's frames.
        m_player->disconnect(this);
        m_player->videoSink()->disconnect(this);
        m_player->deleteLater();
    }
    m_player = new QMediaPlayer(this);
    LogVerbosity::quietMediaLibraries();
    auto *sink = new QVideoSink(m_player);
    m_player->setVideoSink(sink);
    connect(sink, &QVideoSink::videoFrameChanged, this, &ClipDecoder::writeFrame);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            play();
        else if (status == QMediaPlayer::InvalidMedia)
            QCoreApplication::exit(1);
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [] { QCoreApplication::exit(1); });
    m_player->setSource(QUrl::fromLocalFile(QStringLiteral("/proc/self/fd/%1").arg(m_clip.handle())));
    m_player->setPlaybackRate(flooredRate(m_rate));
    m_player->play();
}

void ClipDecoder::readCommands()
{
    char buffer[256];
    const ssize_t got = ::read(m_input, buffer, sizeof buffer);
    if (got <= 0) {
        // The program closed its end, or went away: nobody watches any more.
        m_commands->setEnabled(false);
        QCoreApplication::exit(0);
        return;
    }
    m_pendingCommands.append(buffer, got);
    qsizetype end = 0;
    while ((end = m_pendingCommands.indexOf('\n')) >= 0) {
        const QList<QByteArray> words = m_pendingCommands.left(end).split(' ');
        m_pendingCommands.remove(0, end + 1);
        bool valid = false;
        const double rate = words.size() == 2 && words[0] == "rate" ? words[1].toDouble(&valid) : 0;
        if (valid)
            setRate(rate);
    }
}

void ClipDecoder::setRate(double rate)
{
    m_rate = rate;
    if (m_player->playbackRate() != rate)
        m_player->setPlaybackRate(flooredRate(rate));
}

void ClipDecoder::writeFrame(const QVideoFrame &frame)
{
    if (!frame.isValid())
        return;
    const QImage picture = imageFromVideoFrame(frame);
    if (picture.isNull()) {
        QCoreApplication::exit(2);
        return;
    }
    const QImage covering = picture.scaled(m_cover, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    const ClipFrameProtocol::ClipFrameHeader header{quint32(covering.width()), quint32(covering.height()), m_player->position()};
    std::fwrite(&header, sizeof header, 1, m_output);
    for (int row = 0; row < covering.height(); ++row)
        std::fwrite(covering.constScanLine(row), size_t(covering.width()) * 4, 1, m_output);
    std::fflush(m_output);
}

#include "moc_ClipDecoder.cpp"

#include "audio/WAVData.h"
#include "audio/PCMBufferCollector.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

quint32 field32(const QByteArray &wav, int offset)
{
    return qFromLittleEndian<quint32>(wav.constData() + offset);
}

quint16 field16(const QByteArray &wav, int offset)
{
    return qFromLittleEndian<quint16>(wav.constData() + offset);
}

// What Python's wave module reads from the file: channels, sample width, rate, frame count and
// the frames in hexadecimal, one per line.
QStringList readWithPython(const QString &path)
{
    const QString script = QStringLiteral(
        "import sys, wave\n"
        "with wave.open(sys.argv[1], 'rb') as w:\n"
        "    print(w.getnchannels()); print(w.getsampwidth()); print(w.getframerate()); print(w.getnframes())\n"
        "    print(w.readframes(w.getnframes()).hex())\n");
    QProcess python;
    python.start(QStringLiteral(VENDRAL_TEST_PYTHON), {QStringLiteral("-c"), script, path});
    EXPECT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

TEST(WAVDataTest, AnEmptyRecordingIsAHeaderOnly)
{
    const QByteArray wav = makeWAVData(QByteArray(), 16000, 1);
    ASSERT_EQ(wav.size(), 44);
    EXPECT_EQ(wav.left(4), "RIFF");
    EXPECT_EQ(field32(wav, 4), 36u);
    EXPECT_EQ(wav.mid(8, 8), "WAVEfmt ");
    EXPECT_EQ(wav.mid(36, 4), "data");
    EXPECT_EQ(field32(wav, 40), 0u);
}

TEST(WAVDataTest, HeaderFieldsOfOneSecondAt16kHzMono)
{
    const QByteArray pcm(32000, '\x01');
    const QByteArray wav = makeWAVData(pcm, 16000, 1);
    ASSERT_EQ(wav.size(), 44 + 32000);
    EXPECT_EQ(field32(wav, 4), 32036u);
    EXPECT_EQ(field32(wav, 16), 16u);
    EXPECT_EQ(field16(wav, 20), 1u);
    EXPECT_EQ(field16(wav, 22), 1u);
    EXPECT_EQ(field32(wav, 24), 16000u);
    EXPECT_EQ(field32(wav, 28), 32000u);
    EXPECT_EQ(field16(wav, 32), 2u);
    EXPECT_EQ(field16(wav, 34), 16u);
    EXPECT_EQ(field32(wav, 40), 32000u);
    EXPECT_EQ(wav.mid(44), pcm);
}

TEST(WAVDataTest, ACollectedRecordingReadsBackInPythonsWaveModule)
{
    PCMBufferCollector collector(16000, 1, PCMBufferCollector::recordingGain);
    collector.append({1, 4, {{0.5f, -0.5f, 1.0f, -1.0f}}});
    collector.append({1, 2, {{0.25f, 0.0f}}});
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("clip.wav"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(makeWAVData(collector.pcmData(), qint64(collector.sampleRate()), collector.channelCount()));
    file.close();

    EXPECT_EQ(readWithPython(path), (QStringList{"1", "2", "16000", "6", QString::fromLatin1(collector.pcmData().toHex())}));

    // Stereo at another rate, to see that the fields follow the arguments.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(makeWAVData(QByteArray::fromHex("0100020003000400"), 44100, 2));
    file.close();
    EXPECT_EQ(readWithPython(path), (QStringList{"2", "2", "44100", "2", "0100020003000400"}));
}

TEST(WAVDataTest, FieldsBeyondTheirRangeAreClamped)
{
    const QByteArray wav = makeWAVData(QByteArray(), -5, 70000);
    EXPECT_EQ(field16(wav, 22), 65535u);
    EXPECT_EQ(field32(wav, 24), 0u);
    EXPECT_EQ(field32(wav, 28), 0u);
    EXPECT_EQ(field16(wav, 32), 65535u);
}

#include "OrvMultipartForm.h"

#include "orv/OrvHTTPClientError.h"

#include "async/Error.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryFile>

namespace orv::detail {

namespace {

[[noreturn]] void fail(const QString &description)
{
    throw OrvHTTPClientError::multipartEncodingFailed(
        std::make_exception_ptr(async::Error(QStringLiteral("OrvMultipartForm"), 1, description)));
}

// Collects the body in memory and moves it to a temporary file once it passes the threshold.
class BodySink
{
public:
    explicit BodySink(qint64 threshold)
        : m_threshold(threshold)
    {
    }

    void append(const QByteArray &bytes)
    {
        if (!m_file && m_memory.size() + bytes.size() > m_threshold)
            spill();
        if (m_file) {
            if (m_file->write(bytes) != bytes.size())
                fail(QStringLiteral("The form could not be written to a temporary file"));
        } else {
            m_memory.append(bytes);
        }
    }

    std::unique_ptr<QIODevice> finish()
    {
        if (m_file) {
            if (!m_file->flush() || !m_file->seek(0))
                fail(QStringLiteral("The form could not be written to a temporary file"));
            return std::move(m_file);
        }
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(m_memory);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }

private:
    void spill()
    {
        m_file = std::make_unique<QTemporaryFile>(QDir(QDir::tempPath()).filePath(QStringLiteral("orv-form-XXXXXX")));
        if (!m_file->open() || m_file->write(m_memory) != m_memory.size())
            fail(QStringLiteral("The form could not be written to a temporary file"));
        m_memory.clear();
    }

    qint64 m_threshold;
    QByteArray m_memory;
    std::unique_ptr<QTemporaryFile> m_file;
};

// Quotes a name for a Content-Disposition parameter: quotes and line breaks are percent-encoded
// so that a file name cannot end the header or inject another.
QByteArray quoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22").replace('\r', "%0D").replace('\n', "%0A");
    return '"' + bytes + '"';
}

// A header value without line breaks.
QByteArray headerValue(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\r', "").replace('\n', "");
    return bytes;
}

void copyDevice(QIODevice &device, BodySink &sink, const QString &what)
{
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly))
        fail(QStringLiteral("%1 could not be opened").arg(what));
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    while (!device.atEnd()) {
        // A read error must fail the form: sending what was read so far would pass a cut-off
        // file for a whole one.
        const qint64 count = device.read(chunk.data(), chunk.size());
        if (count < 0)
            fail(QStringLiteral("%1 could not be read").arg(what));
        if (count == 0 && !(device.isSequential() && device.waitForReadyRead(30000)))
            break;
        sink.append(chunk.first(count));
    }
}

} // namespace

MultipartBody encodeMultipartForm(const std::optional<QMap<QString, QString>> &formFields, const QList<OrvUploadData> &parts,
                                  qint64 memoryThreshold)
{
    const QByteArray boundary = "orv.boundary." + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    BodySink sink(memoryThreshold);
    const QByteArray separator = "--" + boundary + "\r\n";

    if (formFields) {
        for (auto field = formFields->cbegin(); field != formFields->cend(); ++field) {
            sink.append(separator + "Content-Disposition: form-data; name=" + quoted(field.key()) + "\r\n\r\n");
            sink.append(field.value().toUtf8() + "\r\n");
        }
    }
    for (const OrvUploadData &part : parts) {
        sink.append(separator + "Content-Disposition: form-data; name=" + quoted(part.name())
                    + "; filename=" + quoted(part.fileName()) + "\r\nContent-Type: " + headerValue(part.mimeType()) + "\r\n\r\n");
        switch (part.kind()) {
        case OrvUploadData::Kind::Data:
            sink.append(part.bytes());
            break;
        case OrvUploadData::Kind::File: {
            QFile file(part.fileURL().toLocalFile());
            copyDevice(file, sink, QStringLiteral("The file \"%1\"").arg(part.fileURL().toString()));
            break;
        }
        case OrvUploadData::Kind::Stream: {
            const std::unique_ptr<QIODevice> stream = part.inputStream()->createStream();
            copyDevice(*stream, sink, QStringLiteral("The stream of \"%1\"").arg(part.fileName()));
            break;
        }
        }
        sink.append("\r\n");
    }
    sink.append("--" + boundary + "--\r\n");
    return {sink.finish(), "multipart/form-data; boundary=" + boundary};
}

} // namespace orv::detail

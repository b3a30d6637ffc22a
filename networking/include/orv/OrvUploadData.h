#pragma once

#include "orv/OrvExport.h"
#include "orv/OrvSafeInputStream.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

// One part of a multipart upload: bytes, a local file or a stream, with a file name and a MIME
// type. Every part is sent under the field name "file".
class ORV_EXPORT OrvUploadData
{
public:
    enum class Kind {
        Data,
        File,
        Stream,
    };

    static OrvUploadData data(QByteArray bytes, QString fileName, QString mimeType);
    static OrvUploadData file(QUrl fileURL, QString fileName, QString mimeType);
    static OrvUploadData stream(OrvSafeInputStream stream, QString fileName, QString mimeType);
    static OrvUploadData image(QByteArray bytes, QString fileName, QString mimeType);
    static OrvUploadData json(QByteArray bytes, QString fileName);
    static OrvUploadData pdf(QByteArray bytes, QString fileName);

    Kind kind() const { return m_kind; }
    QString name() const { return QStringLiteral("file"); }
    const QString &fileName() const { return m_fileName; }
    const QString &mimeType() const { return m_mimeType; }
    const QByteArray &bytes() const { return m_bytes; }
    const QUrl &fileURL() const { return m_fileURL; }
    const std::optional<OrvSafeInputStream> &inputStream() const { return m_stream; }

private:
    OrvUploadData(Kind kind, QString fileName, QString mimeType);

    Kind m_kind;
    QString m_fileName;
    QString m_mimeType;
    QByteArray m_bytes;
    QUrl m_fileURL;
    std::optional<OrvSafeInputStream> m_stream;
};

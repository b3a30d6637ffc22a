#include "orv/OrvUploadData.h"

OrvUploadData::OrvUploadData(Kind kind, QString fileName, QString mimeType)
    : m_kind(kind)
    , m_fileName(std::move(fileName))
    , m_mimeType(std::move(mimeType))
{
}

OrvUploadData OrvUploadData::data(QByteArray bytes, QString fileName, QString mimeType)
{
    OrvUploadData part(Kind::Data, std::move(fileName), std::move(mimeType));
    part.m_bytes = std::move(bytes);
    return part;
}

OrvUploadData OrvUploadData::file(QUrl fileURL, QString fileName, QString mimeType)
{
    OrvUploadData part(Kind::File, std::move(fileName), std::move(mimeType));
    part.m_fileURL = std::move(fileURL);
    return part;
}

OrvUploadData OrvUploadData::stream(OrvSafeInputStream stream, QString fileName, QString mimeType)
{
    OrvUploadData part(Kind::Stream, std::move(fileName), std::move(mimeType));
    part.m_stream.emplace(std::move(stream));
    return part;
}

OrvUploadData OrvUploadData::image(QByteArray bytes, QString fileName, QString mimeType)
{
    return data(std::move(bytes), std::move(fileName), std::move(mimeType));
}

OrvUploadData OrvUploadData::json(QByteArray bytes, QString fileName)
{
    return data(std::move(bytes), std::move(fileName), QStringLiteral("application/json"));
}

OrvUploadData OrvUploadData::pdf(QByteArray bytes, QString fileName)
{
    return data(std::move(bytes), std::move(fileName), QStringLiteral("application/pdf"));
}

#pragma once

#include "orv/OrvUploadData.h"

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QMap>

#include <memory>
#include <optional>

namespace orv::detail {

// An encoded multipart/form-data body, ready to be sent: in memory, or in a temporary file when
// it grew beyond the threshold.
struct MultipartBody
{
    std::unique_ptr<QIODevice> device; // open for reading, at its start
    QByteArray contentType;            // multipart/form-data with the boundary
};

// Encodes the form fields (in ascending name order), then every part under the field name
// "file". Files and streams are read now. Throws OrvHTTPClientError (MultipartEncodingFailed)
// when a file or stream cannot be read.
MultipartBody encodeMultipartForm(const std::optional<QMap<QString, QString>> &formFields, const QList<OrvUploadData> &parts,
                                  qint64 memoryThreshold = 10'000'000);

} // namespace orv::detail

#pragma once

#include "async/Error.h"

// A failed presign or upload, as StorageUploadClient reports it: domain "StorageUploadClient",
// the service's business code or the HTTP status (-1 for other network failures, -2 for a presign
// answer without data), and a description.
class StorageUploadError : public async::Error
{
public:
    StorageUploadError(qint64 code, const QString &description);
};

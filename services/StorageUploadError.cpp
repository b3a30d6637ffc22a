#include "services/StorageUploadError.h"

StorageUploadError::StorageUploadError(qint64 code, const QString &description)
    : async::Error(QStringLiteral("StorageUploadClient"), int(code), description)
{
}

#include "orv/OrvURLError.h"

OrvURLError::OrvURLError(Code code, const QString &description)
    : async::Error(QStringLiteral("OrvURLError"), int(code), description)
{
}

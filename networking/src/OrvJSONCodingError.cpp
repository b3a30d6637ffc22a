#include "orv/OrvJSONCodingError.h"

OrvJSONCodingError::OrvJSONCodingError(Kind kind, const QString &description)
    : async::Error(QStringLiteral("OrvJSONCoding"), int(kind), description)
    , m_kind(kind)
{
}

OrvJSONCodingError OrvJSONCodingError::keyNotFound(const QString &key)
{
    return {Kind::KeyNotFound, QStringLiteral("No value for the key \"%1\"").arg(key)};
}

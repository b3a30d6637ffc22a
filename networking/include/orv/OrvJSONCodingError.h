#pragma once

#include "orv/OrvExport.h"

#include "async/Error.h"

// A failure of the library's JSON coding: text that is not JSON, a value of the wrong shape for
// the type being decoded, or a value that an encoder cannot write (a top-level array in a form).
// Decoding hooks of the caller's types throw it too.
class ORV_EXPORT OrvJSONCodingError : public async::Error
{
public:
    enum class Kind {
        DataCorrupted,
        TypeMismatch,
        KeyNotFound,
        InvalidValue,
    };

    OrvJSONCodingError(Kind kind, const QString &description);

    static OrvJSONCodingError dataCorrupted(const QString &description) { return {Kind::DataCorrupted, description}; }
    static OrvJSONCodingError typeMismatch(const QString &description) { return {Kind::TypeMismatch, description}; }
    static OrvJSONCodingError keyNotFound(const QString &key);
    static OrvJSONCodingError invalidValue(const QString &description) { return {Kind::InvalidValue, description}; }

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

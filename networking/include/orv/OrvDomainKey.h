#pragma once

#include "orv/OrvExport.h"

#include <QHashFunctions>
#include <QString>

// The name of a base-URL group ("userApiKey"). Stored exactly as given; a string literal
// converts to a key wherever one is expected.
class ORV_EXPORT OrvDomainKey
{
public:
    OrvDomainKey() = default;
    OrvDomainKey(QString rawValue) // NOLINT(google-explicit-constructor): keys are written as literals
        : m_rawValue(std::move(rawValue))
    {
    }
    OrvDomainKey(const char *rawValue) // NOLINT(google-explicit-constructor)
        : m_rawValue(QString::fromUtf8(rawValue))
    {
    }

    const QString &rawValue() const { return m_rawValue; }

    friend bool operator==(const OrvDomainKey &, const OrvDomainKey &) = default;
    friend size_t qHash(const OrvDomainKey &key, size_t seed = 0) { return qHash(key.m_rawValue, seed); }

private:
    QString m_rawValue;
};

#pragma once

#include "orv/OrvExport.h"

#include <QByteArray>

// An HTTP method by its name. Names are compared exactly: "get" is not GET.
class ORV_EXPORT OrvHTTPMethod
{
public:
    OrvHTTPMethod() = default;
    OrvHTTPMethod(QByteArray rawValue) // NOLINT(google-explicit-constructor): methods are written as literals
        : m_rawValue(std::move(rawValue))
    {
    }
    OrvHTTPMethod(const char *rawValue) // NOLINT(google-explicit-constructor)
        : m_rawValue(rawValue)
    {
    }

    static OrvHTTPMethod get() { return "GET"; }
    static OrvHTTPMethod post() { return "POST"; }
    static OrvHTTPMethod put() { return "PUT"; }
    static OrvHTTPMethod patch() { return "PATCH"; }
    static OrvHTTPMethod head() { return "HEAD"; }
    static OrvHTTPMethod options() { return "OPTIONS"; }
    static OrvHTTPMethod deleteMethod() { return "DELETE"; }

    const QByteArray &rawValue() const { return m_rawValue; }

    friend bool operator==(const OrvHTTPMethod &, const OrvHTTPMethod &) = default;

private:
    QByteArray m_rawValue = "GET";
};

#pragma once

#include "async/AsyncExport.h"

#include <QString>

#include <exception>

namespace async {

// The base of every typed error of the project: which family it belongs to, a code within the
// family (its kind, or the server's business code), and a text that can be shown to people.
//
// Each error type has its destructor out of line, so that its type information and virtual table
// live in this library alone and every binary catches the same type.
class VENDRAL_ASYNC_EXPORT Error : public std::exception
{
public:
    Error(QString domain, int code, QString localizedDescription);
    ~Error() override;

    const QString &domain() const { return m_domain; }
    int code() const { return m_code; }
    const QString &localizedDescription() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_domain;
    int m_code;
    QString m_description;
    QByteArray m_what;
};

// Thrown by an await whose cancellation token was cancelled.
class VENDRAL_ASYNC_EXPORT CancelledError : public Error
{
public:
    CancelledError();
    ~CancelledError() override;
};

// Thrown by an await whose token was cancelled because a time-out ran out.
class VENDRAL_ASYNC_EXPORT TimeoutError : public Error
{
public:
    TimeoutError();
    ~TimeoutError() override;
};

// What a caught failure says: a typed error's localised description, an exception's text, else
// "unknown error".
VENDRAL_ASYNC_EXPORT QString describeError(const std::exception_ptr &error);

} // namespace async

#include "async/Error.h"

namespace async {

Error::Error(QString domain, int code, QString localizedDescription)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(localizedDescription))
    , m_what(QStringLiteral("%1(%2): %3").arg(m_domain).arg(m_code).arg(m_description).toUtf8())
{
}

Error::~Error() = default;

CancelledError::CancelledError()
    : Error(QStringLiteral("async"), 1, QStringLiteral("The operation was cancelled."))
{
}

CancelledError::~CancelledError() = default;

TimeoutError::TimeoutError()
    : Error(QStringLiteral("async"), 2, QStringLiteral("The operation timed out."))
{
}

TimeoutError::~TimeoutError() = default;

QString describeError(const std::exception_ptr &error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const Error &typed) {
        return typed.localizedDescription();
    } catch (const std::exception &plain) {
        return QString::fromUtf8(plain.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace async

#include "tools/dev-service/FeedbackBook.h"

namespace devservice {

QString FeedbackBook::accept(Report report)
{
    m_reports.append(std::move(report));
    return QStringLiteral("fb-%1").arg(m_reports.size());
}

std::optional<FeedbackBook::Failure> FeedbackBook::takeFailure()
{
    if (m_failures.empty())
        return std::nullopt;
    Failure failure = m_failures.front();
    m_failures.pop_front();
    return failure;
}

} // namespace devservice

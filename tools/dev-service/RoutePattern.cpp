#include "tools/dev-service/RoutePattern.h"

namespace devservice {

RoutePattern::RoutePattern(const QString &pattern)
    : m_segments(pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts))
{
}

std::optional<QHash<QString, QString>> RoutePattern::match(const QString &path) const
{
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.size() != m_segments.size())
        return std::nullopt;
    QHash<QString, QString> parameters;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString &expected = m_segments.at(i);
        if (expected.startsWith(QLatin1Char(':')))
            parameters.insert(expected.mid(1), segments.at(i));
        else if (expected != segments.at(i))
            return std::nullopt;
    }
    return parameters;
}

} // namespace devservice

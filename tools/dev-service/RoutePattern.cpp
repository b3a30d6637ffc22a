#include "tools/dev-service/RoutePattern.h"

#include <QUrl>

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
        const QString segment = QUrl::fromPercentEncoding(segments.at(i).toUtf8());
        if (expected.startsWith(QLatin1Char(':')))
            parameters.insert(expected.mid(1), segment);
        else if (expected != segment)
            return std::nullopt;
    }
    return parameters;
}

} // namespace devservice

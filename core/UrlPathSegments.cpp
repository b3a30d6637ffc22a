#include "core/UrlPathSegments.h"

#include <QStringList>

QUrl appendingPathSegments(const QUrl &url, const QString &path)
{
    const QStringList segments = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (segments.isEmpty())
        return url;
    QString newPath = url.path();
    for (const QString &segment : segments) {
        if (!newPath.endsWith(QLatin1Char('/')))
            newPath += QLatin1Char('/');
        newPath += segment;
    }
    QUrl result = url;
    result.setPath(newPath);
    return result;
}

#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace devservice {

// A route's path: literal segments, and ":name" segments that match any one segment. A path is
// matched segment by segment, each percent-decoded after the split ("a%2Fb" is the one segment "a/b").
class RoutePattern
{
public:
    explicit RoutePattern(const QString &pattern);

    // The values of the ":name" segments when `path` matches, nothing otherwise.
    std::optional<QHash<QString, QString>> match(const QString &path) const;

private:
    QStringList m_segments;
};

} // namespace devservice

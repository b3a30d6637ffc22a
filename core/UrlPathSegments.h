#pragma once

#include <QString>
#include <QUrl>

// The URL with each segment of `path` appended to its path; slashes at the ends of `path` and
// empty segments are ignored, so "/a//b/" appends a and b.
QUrl appendingPathSegments(const QUrl &url, const QString &path);

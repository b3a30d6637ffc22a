#pragma once

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

// The HTTP response of an exchange without its body. Header names keep the case in which the
// server sent them; lookups are case-sensitive.
struct OrvHTTPResponse
{
    std::optional<QUrl> url;
    qint64 statusCode = 0;
    QHash<QString, QString> headers;
};

#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace orv::detail {

// The settings both logging interceptors share.
struct LogFormat
{
    qint64 maxBodyLength;
    bool prettyPrintedJSON;
    bool includeHeaders;
    qint64 maxValueWidth;

    // "Empty" for none; else "name: value" lines in ascending order.
    QString formatHeaders(const QList<QPair<QString, QString>> &headers) const;
    // "Empty", the (pretty) JSON or UTF-8 text cut to maxBodyLength characters, or "Binary (n bytes)".
    QString formatBody(const std::optional<QByteArray> &body) const;
    // The framed two-column table, lines joined with line feeds.
    QString makeTable(const QString &title, const QList<QPair<QString, QString>> &rows) const;
};

// Cells a text takes on a terminal: 2 for each East Asian wide character, 1 for any other.
qsizetype displayWidth(const QString &text);
QString truncateToWidth(const QString &text, qsizetype width);
QStringList wrapText(const QString &text, qsizetype width);

} // namespace orv::detail

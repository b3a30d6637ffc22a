#include "OrvLogTable.h"

#include <QJsonDocument>
#include <QStringConverter>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace orv::detail {

namespace {

bool isWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2329 && c <= 0x232A) || (c >= 0x2E80 && c <= 0xA4CF)
        || (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE19)
        || (c >= 0xFE30 && c <= 0xFE6F) || (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6)
        || (c >= 0x20000 && c <= 0x2FFFD) || (c >= 0x30000 && c <= 0x3FFFD);
}

qsizetype width(char32_t c)
{
    return isWide(c) ? 2 : 1;
}

QString fromScalars(const QList<char32_t> &scalars)
{
    return QString::fromUcs4(scalars.constData(), scalars.size());
}

QString padded(const QString &text, qsizetype cells)
{
    const qsizetype missing = cells - displayWidth(text);
    return missing > 0 ? text + QString(missing, QLatin1Char(' ')) : text;
}

// The first `count` user-perceived characters of `text`, or nothing when it has no more.
std::optional<QString> firstCharacters(const QString &text, qint64 count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qint64 seen = 0;
    qsizetype cut = -1;
    while (finder.toNextBoundary() != -1) {
        ++seen;
        if (seen == count)
            cut = finder.position();
        if (seen > count)
            return text.left(cut < 0 ? 0 : cut);
    }
    return std::nullopt;
}

} // namespace

qsizetype displayWidth(const QString &text)
{
    qsizetype total = 0;
    for (char32_t c : text.toUcs4())
        total += width(c);
    return total;
}

QString truncateToWidth(const QString &text, qsizetype cells)
{
    if (cells < 1 || text.isEmpty())
        return {};
    QList<char32_t> kept;
    qsizetype used = 0;
    for (char32_t c : text.toUcs4()) {
        if (used + width(c) > cells)
            break;
        kept.append(c);
        used += width(c);
    }
    return fromScalars(kept);
}

QStringList wrapText(const QString &text, qsizetype cells)
{
    if (cells < 1)
        return {text};
    QStringList lines;
    for (const QString &piece : text.split(QLatin1Char('\n'))) {
        if (piece.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QList<char32_t> line;
        qsizetype used = 0;
        for (char32_t c : piece.toUcs4()) {
            if (used + width(c) > cells) {
                lines.append(fromScalars(line));
                line.clear();
                used = 0;
            }
            line.append(c);
            used += width(c);
        }
        lines.append(fromScalars(line));
    }
    return lines;
}

QString LogFormat::formatHeaders(const QList<QPair<QString, QString>> &headers) const
{
    if (headers.isEmpty())
        return QStringLiteral("Empty");
    // Credentials never reach the log: their headers are listed with the value hidden.
    static const QStringList secret{QStringLiteral("authorization"), QStringLiteral("proxy-authorization"),
                                    QStringLiteral("cookie"), QStringLiteral("set-cookie")};
    QStringList lines;
    for (const auto &[name, value] : headers)
        lines.append(name + QStringLiteral(": ") + (secret.contains(name.toLower()) ? QStringLiteral("<redacted>") : value));
    std::sort(lines.begin(), lines.end());
    return lines.join(QLatin1Char('\n'));
}

QString LogFormat::formatBody(const std::optional<QByteArray> &body) const
{
    if (!body || body->isEmpty())
        return QStringLiteral("Empty");
    QString text;
    bool decoded = false;
    if (prettyPrintedJSON) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(*body, &error);
        if (error.error == QJsonParseError::NoError && !document.isNull()) {
            text = QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed();
            decoded = true;
        }
    }
    if (!decoded) {
        auto toUtf16 = QStringDecoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        text = toUtf16(*body);
        if (toUtf16.hasError())
            return QStringLiteral("Binary (%1 bytes)").arg(body->size());
    }
    if (const std::optional<QString> shortened = firstCharacters(text, maxBodyLength))
        return *shortened + QStringLiteral("…(truncated)");
    return text;
}

QString LogFormat::makeTable(const QString &title, const QList<QPair<QString, QString>> &rows) const
{
    qsizetype keyWidth = 8;
    for (const auto &row : rows)
        keyWidth = std::max(keyWidth, displayWidth(row.first));
    const qsizetype valueWidth = maxValueWidth;
    const QString border = QLatin1Char('+') + QString(keyWidth + 2, QLatin1Char('-')) + QLatin1Char('+')
        + QString(valueWidth + 2, QLatin1Char('-')) + QLatin1Char('+');
    const qsizetype inner = keyWidth + valueWidth + 3;
    const QString shownTitle = truncateToWidth(title, inner);
    const qsizetype free = inner - displayWidth(shownTitle);
    const qsizetype before = free > 0 ? free / 2 : 0;
    const qsizetype after = free > 0 ? free - before : 0;

    QStringList lines{border,
                      QStringLiteral("| ") + QString(before, QLatin1Char(' ')) + shownTitle + QString(after, QLatin1Char(' '))
                          + QStringLiteral(" |"),
                      border};
    for (const auto &[key, value] : rows) {
        const QStringList keyLines = wrapText(key, keyWidth);
        const QStringList valueLines = wrapText(value, valueWidth);
        for (qsizetype i = 0; i < std::max(keyLines.size(), valueLines.size()); ++i) {
            lines.append(QStringLiteral("| ") + padded(keyLines.value(i), keyWidth) + QStringLiteral(" | ")
                         + padded(valueLines.value(i), valueWidth) + QStringLiteral(" |"));
        }
        lines.append(border);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace orv::detail

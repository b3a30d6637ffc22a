#include "core/GraphemeText.h"

#include <QTextBoundaryFinder>

namespace GraphemeText {

namespace {

// The position after the `limit`-th character, or -1 when the text has no more than that.
qsizetype boundaryAfter(const QString &text, qsizetype limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() != -1) {
        ++seen;
        if (seen == limit && finder.position() < text.size())
            return finder.position();
    }
    return -1;
}

} // namespace

qsizetype count(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() != -1)
        ++seen;
    return seen;
}

QString prefix(const QString &text, qsizetype limit)
{
    if (limit <= 0)
        return QString();
    const qsizetype end = boundaryAfter(text, limit);
    return end < 0 ? text : text.left(end);
}

QString suffix(const QString &text, qsizetype limit)
{
    if (limit <= 0)
        return QString();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    for (qsizetype seen = 0; seen < limit; ++seen) {
        if (finder.toPreviousBoundary() <= 0)
            return text;
    }
    return text.mid(finder.position());
}

} // namespace GraphemeText

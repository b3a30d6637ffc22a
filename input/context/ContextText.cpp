#include "input/context/ContextText.h"

#include <QTextBoundaryFinder>

std::optional<QString> trimmedNonEmpty(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

qsizetype characterCount(const std::optional<QString> &text)
{
    if (!text || text->isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, *text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString characterCountText(const std::optional<QString> &text)
{
    return QString::number(characterCount(text));
}

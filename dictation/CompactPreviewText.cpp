#include "dictation/CompactPreviewText.h"

#include "core/GraphemeText.h"

std::optional<QString> compactPreviewText(const QString &text, qsizetype limit)
{
    const QString oneLine = text.simplified();
    if (oneLine.isEmpty())
        return std::nullopt;
    if (GraphemeText::count(oneLine) <= limit)
        return oneLine;
    return GraphemeText::prefix(oneLine, limit) + QChar(0x2026);
}

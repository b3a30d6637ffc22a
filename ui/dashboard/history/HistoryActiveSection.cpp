#include "ui/dashboard/history/HistoryActiveSection.h"

#include <cmath>

namespace historyactivesection {

qreal threshold(const HistoryHeaderMetrics &metrics, bool isHeaderPinned)
{
    qreal line = metrics.stickyTop;
    if (isHeaderPinned)
        line += metrics.rowHeight + metrics.toCardSpacing + metrics.textTopInset + 4;
    return line;
}

std::optional<QString> resolveActiveSectionLabel(const QList<MessageOffset> &offsets, qreal threshold)
{
    const MessageOffset *topmost = nullptr;
    const MessageOffset *candidate = nullptr;
    for (const MessageOffset &offset : offsets) {
        if (!std::isfinite(offset.minY))
            continue;
        if (!topmost || offset.minY < topmost->minY)
            topmost = &offset;
        if (offset.minY <= threshold && (!candidate || offset.minY > candidate->minY))
            candidate = &offset;
    }
    const MessageOffset *chosen = candidate ? candidate : topmost;
    if (!chosen)
        return std::nullopt;
    return chosen->label;
}

} // namespace historyactivesection

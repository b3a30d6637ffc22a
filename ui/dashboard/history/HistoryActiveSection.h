#pragma once

#include "dashboard/MessageOffset.h"

#include <QList>
#include <QString>

#include <optional>

// Where the history header sits on the home page, in points.
struct HistoryHeaderMetrics
{
    qreal stickyTop = 20;     // y in the visible area at which the pinned header row starts
    qreal rowHeight = 28;     // height of the header row
    qreal textTopInset = 0;   // top padding of the header's text
    qreal toCardSpacing = 12; // between the header and the first section
};

// Which day section the history header names while the list scrolls under it.
namespace historyactivesection {

// The line a section's top must have passed to count as reached: the header's start, and while
// the header is pinned its full height below that, plus a little slack.
qreal threshold(const HistoryHeaderMetrics &metrics, bool isHeaderPinned);

// Of sections whose `minY` is their top in the visible area, the lowest one at or above the
// threshold, else the topmost one; none when no section has a finite position.
std::optional<QString> resolveActiveSectionLabel(const QList<MessageOffset> &offsets, qreal threshold);

} // namespace historyactivesection

#pragma once

#include "dashboard/MessageOffset.h"

#include <QHash>
#include <QSet>
#include <QString>

// Where the history's day sections sit, kept outside the views' state so that writing offsets
// redraws nothing. One per dashboard window; main thread only.
class SectionOffsetStore
{
public:
    QHash<QString, MessageOffset> offsetsByID;
    // One deferred recomputation of the active section label is pending.
    bool isUpdateScheduled = false;

    // Drops the offsets of sections whose label is no longer among `labels`.
    void prune(const QSet<QString> &labels);
};

#pragma once

#include "dashboard/RodaMessage.h"

#include <QList>
#include <QString>

// What a history row offers for its record, in its hover bar and in its context menu.
namespace historyrowactions {

enum class Action {
    copy,
    feedback,
    retry,
    remove,
};

// The action's title in the current language.
QString title(Action action);
// A failed transcription the user can retry.
bool isRetryableFailure(const RodaMessage &message);
// Feedback is offered only for a record that has what the feedback needs (`canOfferFeedback`).
// The hover bar, in order: copy (only for a successful record whose text is shown), feedback,
// delete.
QList<Action> barActions(const RodaMessage &message, bool canOfferFeedback);
// The context menu, in order: feedback, copy (unless the text is withheld), retry (for a
// retryable failure), delete.
QList<Action> contextMenuActions(const RodaMessage &message, bool canOfferFeedback);
// The hover bar's width from the widths of its buttons' titles: each button is its 16-point icon,
// 4 of spacing and its title, 16 between buttons; rounded up.
qreal actionBarWidth(const QList<qreal> &titleWidths);

} // namespace historyrowactions

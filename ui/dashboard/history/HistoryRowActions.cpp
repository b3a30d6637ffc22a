#include "ui/dashboard/history/HistoryRowActions.h"

#include "core/Localization.h"

#include <cmath>

namespace historyrowactions {

QString title(Action action)
{
    switch (action) {
    case Action::copy:
        return localizedString(QStringLiteral("roda_dashboard_history_action_copy"));
    case Action::feedback:
        return localizedString(QStringLiteral("roda_dashboard_history_action_feedback"));
    case Action::retry:
        return localizedString(QStringLiteral("roda_dashboard_history_action_retry"));
    case Action::remove:
        return localizedString(QStringLiteral("roda_dashboard_common_delete"));
    }
    return {};
}

bool isRetryableFailure(const RodaMessage &message)
{
    return message.isTranscribeFailure && message.canRetry;
}

QList<Action> barActions(const RodaMessage &message, bool canOfferFeedback)
{
    QList<Action> actions;
    if (message.isSuccessful && !message.isRiskBlocked)
        actions.append(Action::copy);
    if (canOfferFeedback)
        actions.append(Action::feedback);
    actions.append(Action::remove);
    return actions;
}

QList<Action> contextMenuActions(const RodaMessage &message, bool canOfferFeedback)
{
    QList<Action> actions;
    if (canOfferFeedback)
        actions.append(Action::feedback);
    if (!message.isRiskBlocked)
        actions.append(Action::copy);
    if (isRetryableFailure(message))
        actions.append(Action::retry);
    actions.append(Action::remove);
    return actions;
}

qreal actionBarWidth(const QList<qreal> &titleWidths)
{
    constexpr qreal iconAndSpacing = 16 + 4;
    constexpr qreal buttonSpacing = 16;
    qreal width = 0;
    for (qreal title : titleWidths)
        width += title + iconAndSpacing;
    if (!titleWidths.isEmpty())
        width += buttonSpacing * qreal(titleWidths.size() - 1);
    return std::ceil(width);
}

} // namespace historyrowactions

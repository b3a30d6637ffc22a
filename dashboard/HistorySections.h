#pragma once

#include "dashboard/MessageSection.h"
#include "dashboard/RodaMessage.h"

#include "usage/UsageHistoryPresentation.h"

#include "core/AppLanguage.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QTimeZone>
#include <QUuid>

class HistoryDayTexts;

// The history list as the dashboard draws it: rows labelled by day, grouped into day sections,
// and the rows whose appearance asks for the next page. Blocked records are never listed.
namespace historysections {

// What a day label is relative to.
struct Calendar
{
    QDateTime now;
    QTimeZone zone;
    AppLanguage language = AppLanguage::zhHans;
};

QList<RodaMessage> makeRodaMessages(const QList<UsageHistoryPresentation> &items, const Calendar &calendar);
// The same with texts kept from earlier calls, for the calendar's language and zone.
QList<RodaMessage> makeRodaMessages(const QList<UsageHistoryPresentation> &items, const Calendar &calendar,
                                    const HistoryDayTexts &texts);
// Consecutive rows of one label form a section; a label that comes back later starts another.
QList<MessageSection> makeMessageSections(const QList<RodaMessage> &messages);
// The ids of the last five listed records.
QSet<QUuid> makePaginationTriggerIDs(const QList<UsageHistoryPresentation> &items);

} // namespace historysections

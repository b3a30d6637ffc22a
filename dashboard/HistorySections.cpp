#include "dashboard/HistorySections.h"

#include "dashboard/HistoryDayTexts.h"

#include "core/Localization.h"

namespace {

constexpr qsizetype paginationTriggerCount = 5;

QString text(const char *key, AppLanguage language)
{
    const QString name = QString::fromLatin1(key);
    return localizedStringIfPresent(name, language).value_or(name);
}

bool isListed(const UsageHistoryPresentation &item)
{
    return !item.isRiskBlocked;
}

} // namespace

namespace historysections {

QList<RodaMessage> makeRodaMessages(const QList<UsageHistoryPresentation> &items, const Calendar &calendar)
{
    return makeRodaMessages(items, calendar, HistoryDayTexts(calendar.language, calendar.zone));
}

QList<RodaMessage> makeRodaMessages(const QList<UsageHistoryPresentation> &items, const Calendar &calendar,
                                    const HistoryDayTexts &texts)
{
    const QDate today = texts.day(calendar.now);
    const QString todayLabel = text("roda_dashboard_today", calendar.language);
    const QString yesterdayLabel = text("roda_dashboard_yesterday", calendar.language);
    QList<RodaMessage> messages;
    messages.reserve(items.size());
    for (const UsageHistoryPresentation &item : items) {
        if (!isListed(item))
            continue;
        const QDate day = texts.day(item.timestampDate);
        QString dayLabel;
        if (day == today)
            dayLabel = todayLabel;
        else if (day == today.addDays(-1))
            dayLabel = yesterdayLabel;
        else
            dayLabel = texts.dayText(item.timestampDate);
        messages.append({item.id, dayLabel, texts.timeText(item.timestampDate),
                         item.snippet.isEmpty() ? item.title : item.snippet, item.requestID, item.isAnomaly,
                         item.isTranscribeFailure, item.canRetry, item.isRiskBlocked, item.isSuccessful});
    }
    return messages;
}

QList<MessageSection> makeMessageSections(const QList<RodaMessage> &messages)
{
    QList<MessageSection> sections;
    for (const RodaMessage &message : messages) {
        if (sections.isEmpty() || sections.last().label != message.dayLabel)
            sections.append({message.dayLabel, {}});
        sections.last().messages.append(message);
    }
    return sections;
}

QSet<QUuid> makePaginationTriggerIDs(const QList<UsageHistoryPresentation> &items)
{
    QSet<QUuid> ids;
    qsizetype counted = 0;
    for (auto item = items.crbegin(); item != items.crend() && counted < paginationTriggerCount; ++item) {
        if (!isListed(*item))
            continue;
        ids.insert(item->id);
        ++counted;
    }
    return ids;
}

} // namespace historysections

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

QList<UsageHistoryPresentation> listed(const QList<UsageHistoryPresentation> &items)
{
    QList<UsageHistoryPresentation> kept;
    for (const UsageHistoryPresentation &item : items) {
        if (!item.isRiskBlocked)
            kept.append(item);
    }
    return kept;
}

} // namespace

namespace historysections {

QList<RodaMessage> makeRodaMessages(const QList<UsageHistoryPresentation> &items, const Calendar &calendar)
{
    const HistoryDayTexts texts(calendar.language, calendar.zone);
    const QDate today = texts.day(calendar.now);
    QList<RodaMessage> messages;
    for (const UsageHistoryPresentation &item : listed(items)) {
        const QDate day = texts.day(item.timestampDate);
        QString dayLabel;
        if (day == today)
            dayLabel = text("roda_dashboard_today", calendar.language);
        else if (day == today.addDays(-1))
            dayLabel = text("roda_dashboard_yesterday", calendar.language);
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
    const QList<UsageHistoryPresentation> kept = listed(items);
    QSet<QUuid> ids;
    for (qsizetype i = std::max<qsizetype>(0, kept.size() - paginationTriggerCount); i < kept.size(); ++i)
        ids.insert(kept.at(i).id);
    return ids;
}

} // namespace historysections

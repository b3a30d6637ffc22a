#include "dashboard/DashboardHistoryState.h"

#include "dashboard/HomeStatTexts.h"

#include "core/LocalizationManager.h"

DashboardHistoryState::DashboardHistoryState(CalendarSource calendar, QObject *parent)
    : QObject(parent)
    , m_calendar(calendar ? std::move(calendar) : CalendarSource(&DashboardHistoryState::currentCalendar))
{
}

historysections::Calendar DashboardHistoryState::currentCalendar()
{
    return {QDateTime::currentDateTime(), QTimeZone::systemTimeZone(), LocalizationManager::shared().language()};
}

void DashboardHistoryState::setActiveMessageSectionLabel(const QString &label)
{
    if (m_activeMessageSectionLabel == label)
        return;
    m_activeMessageSectionLabel = label;
    Q_EMIT activeMessageSectionLabelChanged(label);
}

void DashboardHistoryState::updateMessages(const QList<UsageHistoryPresentation> &items)
{
    const QString previousLabel = m_activeMessageSectionLabel;
    const historysections::Calendar calendar = m_calendar();
    if (!m_dayTexts || m_dayTexts->language() != calendar.language || m_dayTexts->zone() != calendar.zone)
        m_dayTexts = std::make_unique<HistoryDayTexts>(calendar.language, calendar.zone);
    QList<MessageSection> sections = historysections::makeMessageSections(
        historysections::makeRodaMessages(items, calendar, *m_dayTexts));
    QSet<QUuid> triggers = historysections::makePaginationTriggerIDs(items);
    if (sections == m_messageSections && triggers == m_paginationTriggerIDs)
        return;
    m_messageSections = std::move(sections);
    m_paginationTriggerIDs = std::move(triggers);
    QSet<QString> labels;
    for (const MessageSection &section : std::as_const(m_messageSections))
        labels.insert(section.label);
    m_sectionOffsetStore.prune(labels);
    Q_EMIT messagesChanged();
    if (previousLabel.isEmpty() || !labels.contains(previousLabel))
        setActiveMessageSectionLabel(m_messageSections.isEmpty() ? QString() : m_messageSections.first().label);
}

void DashboardHistoryState::refreshHomeStatCardModels(const Totals &totals)
{
    m_homeStatCardModels = homestattexts::makeHomeStatCardModels(totals.collaborationCount, totals.dictationWordsCount,
                                                                 totals.dictationDurationSeconds, totals.timeSavedSeconds,
                                                                 m_calendar().language);
    Q_EMIT homeStatCardModelsChanged();
}

#include "moc_DashboardHistoryState.cpp"

#pragma once

#include "dashboard/HistoryDayTexts.h"
#include "dashboard/HistorySections.h"
#include "dashboard/HomeStatCardModel.h"
#include "dashboard/MessageSection.h"
#include "dashboard/SectionOffsetStore.h"

#include "usage/UsageHistoryPresentation.h"

#include <QObject>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>

// The dashboard's history list and statistics cards, kept ready to draw: rebuilt whole from the
// usage model's history and totals at each change. Main thread only.
class DashboardHistoryState : public QObject
{
    Q_OBJECT

public:
    struct Totals
    {
        qint64 collaborationCount = 0;
        qint64 dictationWordsCount = 0;
        double dictationDurationSeconds = 0;
        double timeSavedSeconds = 0;
    };
    // The moment, time zone and language the day labels are made for, asked at each rebuild.
    using CalendarSource = std::function<historysections::Calendar()>;

    explicit DashboardHistoryState(CalendarSource calendar = {}, QObject *parent = nullptr);

    // The system clock and time zone and the current application language.
    static historysections::Calendar currentCalendar();

    const QList<MessageSection> &messageSections() const { return m_messageSections; }
    const QSet<QUuid> &paginationTriggerIDs() const { return m_paginationTriggerIDs; }
    const QString &activeMessageSectionLabel() const { return m_activeMessageSectionLabel; }
    void setActiveMessageSectionLabel(const QString &label);
    SectionOffsetStore &sectionOffsetStore() { return m_sectionOffsetStore; }
    const QList<HomeStatCardModel> &homeStatCardModels() const { return m_homeStatCardModels; }

    // Rebuilds the sections and triggers, drops the offsets of vanished days, and keeps the
    // active label while its day is still listed (else the first day's, or none).
    void updateMessages(const QList<UsageHistoryPresentation> &items);
    void refreshHomeStatCardModels(const Totals &totals);
    // The pinned copy of the history header shows once the cards are collapsed over a history.
    bool isHistoryHeaderPinned(bool isStatsCollapsed) const { return isStatsCollapsed && !m_messageSections.isEmpty(); }

Q_SIGNALS:
    void messagesChanged();
    void activeMessageSectionLabelChanged(const QString &label);
    void homeStatCardModelsChanged();

private:
    const CalendarSource m_calendar;
    // Made again when the language or time zone changes.
    std::unique_ptr<HistoryDayTexts> m_dayTexts;
    QList<MessageSection> m_messageSections;
    QSet<QUuid> m_paginationTriggerIDs;
    QString m_activeMessageSectionLabel;
    SectionOffsetStore m_sectionOffsetStore;
    QList<HomeStatCardModel> m_homeStatCardModels;
};

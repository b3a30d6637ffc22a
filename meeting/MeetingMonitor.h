#pragma once

#include "meeting/MeetingContext.h"

#include "core/RodaLogger.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class DictationContextCollector;
class SettingsStore;

// Watches for meeting applications: the applications and window-title keywords it looks for, the
// meeting it is watching, and the callbacks that report a detected meeting (onPrompt) and a left
// meeting window (onMeetingEnded). Detection itself is not built and nothing starts the monitor,
// so it registers no observers and runs no timer; stop() forgets the watched meeting. The
// callbacks may be called from any thread; their handlers move to the main thread themselves.
class MeetingMonitor
{
public:
    MeetingMonitor(SettingsStore &settingsStore, DictationContextCollector &contextCollector, RodaLogger logger);

    MeetingMonitor(const MeetingMonitor &) = delete;
    MeetingMonitor &operator=(const MeetingMonitor &) = delete;

    // Forgets the watched meeting; the time of the last prompt is kept. Stopping a stopped
    // monitor changes nothing.
    void stop();

    std::function<void(const MeetingContext &)> onPrompt;
    std::function<void(const MeetingContext &)> onMeetingEnded;

    const std::optional<MeetingContext> &currentContext() const { return m_currentContext; }
    const std::optional<QDateTime> &lastPromptDate() const { return m_lastPromptDate; }
    // The meeting applications watched, by bundle identifier.
    const QSet<QString> &monitoredBundleIDs() const { return m_monitoredBundleIDs; }
    // Window-title keywords that mark a meeting, in the order they are tried.
    const QStringList &keywordList() const { return m_keywordList; }

private:
    RodaLogger m_logger;
    SettingsStore &m_settingsStore;
    DictationContextCollector &m_contextCollector;
    std::optional<MeetingContext> m_currentContext;
    std::optional<QDateTime> m_lastPromptDate;
    const QSet<QString> m_monitoredBundleIDs;
    const QStringList m_keywordList;
};

#pragma once

#include <QObject>

#include <chrono>
#include <functional>
#include <optional>

// Whether the dashboard window appears in the task bar (the "show in Dock" setting). A show
// applies at once and cancels a pending hide; a hide applies after a short delay, so that a quick
// hide-then-show never leaves the program hidden. Only a change from what was last applied is
// announced. The windows follow visibleChanged(). Main thread only.
class DockVisibility : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    // Runs `work` after `delay` unless this object has gone; a QTimer by default, injected by tests.
    using Scheduler = std::function<void(std::chrono::milliseconds delay, QObject *context, std::function<void()> work)>;

    static constexpr std::chrono::milliseconds hideDelay{1200};

    explicit DockVisibility(Scheduler scheduler = {}, QObject *parent = nullptr);

    bool isVisible() const { return m_visible; }

    // What a settings record asks for: a show at once, a hide after hideDelay.
    void applySetting(bool showInDock);
    void applyImmediately(bool visible);
    // Applies `visible` after no delay (show) or hideDelay (hide); a pending change to the same
    // value is kept, one to the other value replaced.
    void schedule(bool visible);
    void cancelPending();
    bool hasPendingChange() const { return m_pendingTarget.has_value(); }

Q_SIGNALS:
    void visibleChanged(bool visible);

private:
    void runPending(quint64 generation, bool visible);

    Scheduler m_scheduler;
    bool m_visible = true;
    std::optional<bool> m_lastApplied;
    std::optional<bool> m_pendingTarget;
    // Tells a scheduled change apart from a newer one; a cancelled change finds it moved on.
    quint64 m_generation = 0;
};

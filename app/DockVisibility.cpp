#include "app/DockVisibility.h"

#include <QTimer>

namespace {

void runOnTimer(std::chrono::milliseconds delay, QObject *context, std::function<void()> work)
{
    QTimer::singleShot(delay, context, std::move(work));
}

} // namespace

DockVisibility::DockVisibility(Scheduler scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler ? std::move(scheduler) : Scheduler(&runOnTimer))
{
}

void DockVisibility::applySetting(bool showInDock)
{
    if (showInDock) {
        cancelPending();
        applyImmediately(true);
    } else {
        schedule(false);
    }
}

void DockVisibility::applyImmediately(bool visible)
{
    if (m_lastApplied == visible)
        return;
    m_lastApplied = visible;
    if (m_visible == visible)
        return;
    m_visible = visible;
    Q_EMIT visibleChanged(visible);
}

void DockVisibility::schedule(bool visible)
{
    if (m_pendingTarget == visible)
        return;
    cancelPending();
    m_pendingTarget = visible;
    const quint64 generation = m_generation;
    m_scheduler(visible ? std::chrono::milliseconds(0) : hideDelay, this,
                [this, generation, visible] { runPending(generation, visible); });
}

void DockVisibility::cancelPending()
{
    ++m_generation;
    m_pendingTarget.reset();
}

void DockVisibility::runPending(quint64 generation, bool visible)
{
    if (generation != m_generation || m_pendingTarget != visible)
        return;
    m_pendingTarget.reset();
    applyImmediately(visible);
}

#include "moc_DockVisibility.cpp"

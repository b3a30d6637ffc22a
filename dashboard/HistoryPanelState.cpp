#include "dashboard/HistoryPanelState.h"

HistoryPanelState::HistoryPanelState(DelayedCalls &delays, QObject *parent)
    : QObject(parent)
    , m_delays(delays)
{
}

void HistoryPanelState::setHistoryActionMenuPresented(bool presented)
{
    if (m_isHistoryActionMenuPresented == presented)
        return;
    m_isHistoryActionMenuPresented = presented;
    m_isHistoryActionMenuDismissArmed = false;
    if (presented)
        armDismissLater();
    Q_EMIT changed();
}

void HistoryPanelState::armDismissLater()
{
    const QUuid token = QUuid::createUuid();
    m_historyActionMenuDismissArmToken = token;
    m_delays.after(dismissArmDelay, this, [this, token] {
        if (token != m_historyActionMenuDismissArmToken || !m_isHistoryActionMenuPresented || m_isHistoryActionMenuDismissArmed)
            return;
        m_isHistoryActionMenuDismissArmed = true;
        Q_EMIT changed();
    });
}

void HistoryPanelState::dismissHistoryActionMenuFromOutside()
{
    if (m_isHistoryActionMenuDismissArmed)
        setHistoryActionMenuPresented(false);
}

bool HistoryPanelState::unlockHistoryPagination()
{
    if (m_hasUnlockedHistoryPagination)
        return false;
    m_hasUnlockedHistoryPagination = true;
    Q_EMIT changed();
    return true;
}

void HistoryPanelState::setHomeScroll(double offsetFromTop, bool isStatsCollapsed)
{
    if (m_homeScrollOffsetFromTop == offsetFromTop && m_isStatsCollapsed == isStatsCollapsed)
        return;
    const bool pinningMayChange = m_isStatsCollapsed != isStatsCollapsed;
    m_homeScrollOffsetFromTop = offsetFromTop;
    m_isStatsCollapsed = isStatsCollapsed;
    Q_EMIT homeScrollChanged();
    // Scroll steps alone redraw nothing of the window; only a fold changes what it shows.
    if (pinningMayChange)
        Q_EMIT changed();
}

#include "moc_HistoryPanelState.cpp"

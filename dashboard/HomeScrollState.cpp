#include "dashboard/HomeScrollState.h"

#include <cmath>

HomeScrollState::Step HomeScrollState::step(qreal markerPosition, qreal storedOffset, bool isStatsCollapsed,
                                            qreal collapseDistance)
{
    // NaN fails the comparison and counts as at rest.
    const qreal offset = markerPosition <= 0 ? -markerPosition : 0;
    Step step;
    if (std::abs(storedOffset - offset) > offsetTolerance)
        step.offsetFromTop = offset;
    if (!isStatsCollapsed && offset >= collapseDistance)
        step.isStatsCollapsed = true;
    else if (isStatsCollapsed && offset <= unfoldOffset)
        step.isStatsCollapsed = false;
    return step;
}

void HomeScrollState::setOffsetFromTop(qreal offset)
{
    set(m_offsetFromTop, offset);
}

void HomeScrollState::setContentHeight(qreal height)
{
    set(m_contentHeight, height);
}

void HomeScrollState::setViewportHeight(qreal height)
{
    set(m_viewportHeight, height);
}

void HomeScrollState::setStatsCollapsed(bool collapsed)
{
    if (m_isStatsCollapsed == collapsed)
        return;
    m_isStatsCollapsed = collapsed;
    Q_EMIT statsCollapsedChanged(collapsed);
    Q_EMIT changed();
}

void HomeScrollState::set(qreal &field, qreal value)
{
    if (field == value)
        return;
    field = value;
    Q_EMIT changed();
}

#include "moc_HomeScrollState.cpp"

#include "input/hotkeys/QtHotkeyScheduler.h"

#include <QDateTime>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <cmath>

double QtHotkeyScheduler::now() const
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

std::unique_ptr<ScheduledWork> QtHotkeyScheduler::schedule(double delaySeconds, Work work)
{
    auto handle = std::make_unique<ScheduledWork>();
    const int milliseconds = int(std::ceil(std::max(0.0, delaySeconds) * 1000.0));
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &m_context, handle->guard(std::move(work)));
    return handle;
}

void QtHotkeyScheduler::post(Work work)
{
    QMetaObject::invokeMethod(&m_context, std::move(work), Qt::QueuedConnection);
}

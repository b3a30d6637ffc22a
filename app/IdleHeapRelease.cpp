#include "app/IdleHeapRelease.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

IdleHeapRelease::IdleHeapRelease(HotkeyScheduler &scheduler, std::function<void()> release)
    : m_scheduler(scheduler)
    , m_release(std::move(release))
{
}

void IdleHeapRelease::workDone()
{
    m_pending = m_scheduler.schedule(quietSeconds, [this] {
        m_pending.reset();
        m_release();
    });
}

void IdleHeapRelease::releaseFreePages()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

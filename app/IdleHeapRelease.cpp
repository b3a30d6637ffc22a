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

void IdleHeapRelease::keepLargeBlocksOutOfTheHeap()
{
#if defined(__GLIBC__)
    // The allocator's own starting value; setting it also stops it from moving.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

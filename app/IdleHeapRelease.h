#pragma once

#include "input/hotkeys/HotkeyScheduler.h"

#include <functional>
#include <memory>

// Gives the heap's free pages back to the system once the program has been quiet for a while
// after a piece of work. The allocator keeps what a dictation freed (its audio, its replies, the
// history it rebuilt) in the middle of the heap, where only an explicit trim returns it: without
// one, every dictation left the idle program a little larger.
class IdleHeapRelease
{
public:
    static constexpr double quietSeconds = 10;

    explicit IdleHeapRelease(HotkeyScheduler &scheduler, std::function<void()> release = &IdleHeapRelease::releaseFreePages);

    // Work happened: the release waits for quietSeconds from now.
    void workDone();

    // Returns the free pages of every heap of the process to the system.
    static void releaseFreePages();

    // Called once, before the program allocates much: large blocks (decoded pictures, the images
    // painted from them, a window's offscreen copy) always get mappings of their own, which go
    // back to the system the moment they are freed. By default the allocator raises that limit to
    // the largest block freed so far and keeps twice as much free at the top of the heap before
    // shrinking it: after one 7 MB picture, every later picture stayed behind in the heap, 12 MB
    // of an idle program's 78.
    static void keepLargeBlocksOutOfTheHeap();

private:
    HotkeyScheduler &m_scheduler;
    std::function<void()> m_release;
    std::unique_ptr<ScheduledWork> m_pending;
};

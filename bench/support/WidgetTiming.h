#pragma once

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <vector>

// What the benchmarks of views share: a clock, the event loop's turns until a change is laid out,
// and the median of the times taken.
namespace widgettiming {

using Clock = std::chrono::steady_clock;

// Enough turns of the event loop for a change to be laid out and its posted layouts to run.
inline void processEvents()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents();
}

inline double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

inline double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace widgettiming

#pragma once

#include <QtGlobal>

#include <algorithm>
#include <chrono>

namespace orv::detail {

// Seconds as a wait that a Qt timer can take: past about 24 days a timer cannot wait, so longer
// delays are clamped there.
inline std::chrono::milliseconds toDuration(double seconds)
{
    constexpr double maxMilliseconds = 2'000'000'000.0;
    return std::chrono::milliseconds(qint64(std::min(seconds * 1000.0, maxMilliseconds)));
}

} // namespace orv::detail

#pragma once

#include <chrono>

namespace testsupport {

// How long a test waits for something that real work brings about: another process, the X
// server, the sound server, a request to the service in-process. Far beyond what any of them
// takes, so that only a fault reaches it, never a loaded machine; a wait whose condition comes
// true ends at once.
inline constexpr std::chrono::milliseconds waitLimit{60000};
inline constexpr int waitLimitMs = int(waitLimit.count());
// How long a test waits for another program that it started to end once asked to.
inline constexpr int processExitLimitMs = 20000;

} // namespace testsupport

#pragma once

#include "tests/support/WaitLimit.h"

// How long the end-to-end cases wait for a condition, in milliseconds: generous, for a program
// built with the sanitizers on a busy machine. The cases end as soon as the condition holds.
namespace endtoend {

inline constexpr int waitLimit = testsupport::waitLimitMs;
inline constexpr int processExitLimit = testsupport::processExitLimitMs;

} // namespace endtoend

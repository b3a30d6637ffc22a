#pragma once

// How long the end-to-end cases wait for a condition, in milliseconds: generous, for a program
// built with the sanitizers on a busy machine. The cases end as soon as the condition holds.
namespace endtoend {

inline constexpr int waitLimit = 60000;
inline constexpr int processExitLimit = 20000;

} // namespace endtoend

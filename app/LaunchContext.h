#pragma once

#include <cstdint>

// How the program was started. The start-up detection gives only the first two; a sign-in
// callback and a reopen set the others.
enum class LaunchContext : std::uint8_t {
    AutoLaunch,
    ManualLaunch,
    UrlCallbackLaunch,
    Reopen,
};

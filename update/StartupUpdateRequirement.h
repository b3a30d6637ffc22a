#pragma once

#include "update/AppReleaseInfo.h"

#include <optional>

// What the start-up learns of a newer release: none, one it should show, or one it must.
struct StartupUpdateRequirement
{
    enum class Kind {
        None,
        Recommended,
        Forced,
    };

    Kind kind = Kind::None;
    std::optional<AppReleaseInfo> release;

    bool operator==(const StartupUpdateRequirement &other) const = default;
};

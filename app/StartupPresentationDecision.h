#pragma once

#include <cstdint>

// How the first presentation of a process goes: show the dashboard (and why), wait for the
// asynchronous checks, or stay hidden in the tray. The first four and `Deferred` come from the
// synchronous stage, the others from the asynchronous one.
enum class StartupPresentationDecision : std::uint8_t {
    ShowMissingAccessibility,
    ShowMissingMicrophone,
    ShowNotSilentLaunch,
    ShowSignedOut,
    ShowUpdateRecommended,
    ShowUpdateRequired,
    ShowCampaign,
    Deferred,
    StayHidden,
};

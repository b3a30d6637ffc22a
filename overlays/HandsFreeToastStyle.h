#pragma once

// The two cards of the hands-free toast: a compact one for notices, a fixed-size one for a
// hands-free transcription result.
enum class HandsFreeToastStyle {
    generic,
    result
};

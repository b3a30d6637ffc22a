#pragma once

#include "platform/RunningApplication.h"

#include <optional>

class AccessibilityReader;

// Whether an application is a terminal, where Ctrl+C interrupts the running program instead of
// copying and Ctrl+V is no paste: a selection is then never read by a synthetic copy, and text is
// delivered without the clipboard's paste chord. The one test for it, used wherever that matters.
//
// By the application alone: its window class (which stands for a bundle identifier) is one of
// the known terminals' window classes or instance names, or a macOS terminal's identifier,
// compared case-insensitively; or its name, trimmed and lower-cased, contains a fragment such as
// "terminal" or "kitty" (so "Hyperion" counts too). An absent application is none.
bool isTerminalLikeApplication(const std::optional<RunningApplication> &application);

// The same, and also an application whose focused element is a terminal's screen, whatever the
// application is called (an editor's built-in terminal, a terminal unknown by name).
bool isTerminalLikeApplication(const std::optional<RunningApplication> &application, const AccessibilityReader &reader);

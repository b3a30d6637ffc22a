#pragma once

#include "platform/PrimarySelection.h"

// The primary selection as a test sets it.
class FakePrimarySelection final : public PrimarySelection
{
public:
    std::optional<Content> read() override { return content; }
    std::optional<bool> isHeld() override { return held; }

    std::optional<Content> content;
    std::optional<bool> held;
};

#pragma once

#include "platform/PrimarySelection.h"

// The primary selection's holder as a test sets it.
class FakePrimarySelection final : public PrimarySelection
{
public:
    std::optional<bool> isHeld() override { return held; }

    std::optional<bool> held;
};

#pragma once

#include "platform/LoginItem.h"

// A login item as a test sets it: its state, an optional failure for the next changes, and the
// number of changes asked for.
class FakeLoginItem final : public LoginItem
{
public:
    bool isEnabled() override { return enabled; }
    std::optional<QString> enable() override { return change(true); }
    std::optional<QString> disable() override { return change(false); }

    bool enabled = false;
    std::optional<QString> failure;
    int changeCount = 0;

private:
    std::optional<QString> change(bool wish)
    {
        ++changeCount;
        if (failure)
            return failure;
        enabled = wish;
        return std::nullopt;
    }
};

#pragma once

#include "platform/LoginItem.h"

// A login item as a test sets it: its state and the program it starts, an optional failure for
// the next changes, and the number of changes asked for.
class FakeLoginItem final : public LoginItem
{
public:
    bool isEnabled() override { return enabled; }
    bool starts(const QString &candidate) override { return enabled && program == candidate; }
    std::optional<QString> enable(const QString &candidate) override { return change(true, candidate); }
    std::optional<QString> disable() override { return change(false, {}); }

    bool enabled = false;
    QString program;
    std::optional<QString> failure;
    int changeCount = 0;

private:
    std::optional<QString> change(bool wish, const QString &candidate)
    {
        ++changeCount;
        if (failure)
            return failure;
        enabled = wish;
        program = candidate;
        return std::nullopt;
    }
};

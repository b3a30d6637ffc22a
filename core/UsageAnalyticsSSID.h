#pragma once

#include <QString>

#include <optional>

class RodaLogger;

// The analytics user id of this process, for the request headers that carry it. Memory only:
// each launch starts without it. Written on the main thread, read from any thread.
namespace UsageAnalyticsSSID {

std::optional<QString> value();

// Observes the reporter's registration notification, once per process.
void registerIfNeeded(const RodaLogger &logger);
// Stores a non-empty id; clears it for an absent or empty one.
void updateValue(const std::optional<QString> &newValue, const RodaLogger &logger);

// Forgets the value and the observer, as at process start. For tests only.
void resetForTesting();

} // namespace UsageAnalyticsSSID

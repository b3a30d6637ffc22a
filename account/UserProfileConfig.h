#pragma once

#include <QJsonValue>

#include <optional>

// The user's server-side settings as the profile and the set-config answer carry them. Every
// member is optional; a member of the wrong JSON type fails the whole record. Keys are read after
// the request layer's snake_case conversion ("optimize_palvorin" arrives as "optimizePalvorin").
struct UserProfileConfig
{
    std::optional<bool> vmInit;
    std::optional<bool> userManual;
    std::optional<qint64> optimizeData;
    // The data-optimisation opt-in: 1 opted in, 2 opted out.
    std::optional<qint64> optimizePalvorin;
    std::optional<qint64> saveVmData;

    bool operator==(const UserProfileConfig &other) const = default;

    // Throws OrvJSONCodingError for a value that is not an object or a member of the wrong type.
    static UserProfileConfig fromJson(const QJsonValue &json);
};

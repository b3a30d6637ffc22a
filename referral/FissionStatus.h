#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// The referral back end's account status, as far as sign-in reads it: whether the entitlement is
// active and until when, and whether the account is activated. Other members of the answer are
// ignored. Read after the request layer's snake_case conversion ("expires_at" as "expiresAt").
struct FissionStatus
{
    struct Entitlement
    {
        bool active = false;
        std::optional<QString> expiresAt; // ISO 8601 date and time, as sent

        bool operator==(const Entitlement &other) const = default;
    };
    struct Activation
    {
        bool completed = false;

        bool operator==(const Activation &other) const = default;
    };

    std::optional<Entitlement> entitlement;
    std::optional<Activation> activation;

    bool operator==(const FissionStatus &other) const = default;

    // Throws OrvJSONCodingError for a value that is no object, a group that is no object, a group
    // without its flag, or a member of the wrong type. A null group is absent.
    static FissionStatus fromJson(const QJsonValue &json);
};

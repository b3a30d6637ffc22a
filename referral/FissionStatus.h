#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// The signed-in account's referral status as the referral back end sends it: entitlement,
// activation, invitation, reward settings and account standing, each present only when sent.
// Keys are read exactly as sent (snake_case); time and state strings are kept unchanged.
struct FissionStatus
{
    struct Entitlement
    {
        bool active = false;
        std::optional<QString> expiresAt; // ISO 8601 date and time, as sent
        std::optional<double> secondsRemaining;

        bool operator==(const Entitlement &other) const = default;
    };
    struct Activation
    {
        bool completed = false;
        std::optional<QString> completedAt;
        std::optional<QString> source;

        bool operator==(const Activation &other) const = default;
    };
    struct Invite
    {
        std::optional<QString> code;
        std::optional<QString> status;
        std::optional<QString> expiresAt;

        bool operator==(const Invite &other) const = default;
    };
    struct ShareRewards
    {
        struct DailyCheckIn
        {
            std::optional<bool> enabled;

            bool operator==(const DailyCheckIn &other) const = default;
        };
        std::optional<DailyCheckIn> dailyCheckIn;

        bool operator==(const ShareRewards &other) const = default;
    };
    struct AccountHealth
    {
        std::optional<QString> status;
        std::optional<bool> isBanned;
        std::optional<QString> lastLoginAt;

        bool operator==(const AccountHealth &other) const = default;
    };

    std::optional<Entitlement> entitlement;
    std::optional<Activation> activation;
    std::optional<Invite> invite;
    std::optional<ShareRewards> rewards;
    std::optional<AccountHealth> accountHealth;
    std::optional<QString> shareMessage;
    std::optional<qint64> packageActive;
    std::optional<bool> isMaasVip;
    // The first non-blank of "plan_level", "coding_plan_level" and "plan_tier", trimmed.
    std::optional<QString> codingPlanLevel;

    bool operator==(const FissionStatus &other) const = default;

    // Throws OrvJSONCodingError for a value that is no object, a group that is no object, a group
    // without its required flag, or a member of the wrong type. A null member is absent.
    static FissionStatus fromJson(const QJsonValue &json);
};

#pragma once

#include "account/UserProfileConfig.h"

#include <QJsonValue>
#include <QString>

#include <optional>

// The user profile as the user API answers it. The service has sent the person fields at the top
// level and inside a nested "profile" or "userProfile" object, and not always with the types it
// documents, so the decoding is tolerant: a person field or the guest flag of the wrong type
// counts as absent, and so does a "config" that does not decode. Only a payload that is no object,
// or a nested "profile"/"userProfile" member that is no object (null included), fails.
struct UserProfile
{
    std::optional<QString> phone;
    std::optional<QString> mobile;
    std::optional<QString> tel;
    std::optional<QString> phoneNumber;
    std::optional<QString> userPhone;
    std::optional<QString> userName;
    std::optional<QString> userId;
    std::optional<bool> isGuest;
    // Always the top-level "config"; one inside the nested object is ignored.
    std::optional<UserProfileConfig> config;

    bool operator==(const UserProfile &other) const = default;

    // The first of userPhone, phoneNumber, phone, mobile and tel that is not blank, as received
    // (untrimmed); absent when none is.
    std::optional<QString> resolvedPhoneNumber() const;

    // Reads keys after the request layer's snake_case conversion ("is_guest" as "isGuest").
    // Throws OrvJSONCodingError when the payload or the chosen nested member is not an object.
    static UserProfile fromJson(const QJsonValue &json);
};

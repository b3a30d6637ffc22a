#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// What tells one login session from another: the session's id and the machine's boot time.
struct LoginSessionFingerprint
{
    quint32 sessionID = 0;
    double bootTimeSince1970 = 0;

    friend bool operator==(const LoginSessionFingerprint &, const LoginSessionFingerprint &) = default;

    // {"sessionID": number, "bootTimeSince1970": number}
    QByteArray toJson() const;
    // Absent unless the data is such an object with both numbers, the id a whole number that
    // fits 32 bits unsigned.
    static std::optional<LoginSessionFingerprint> fromJson(const QByteArray &data);
};

#pragma once

#include "app/LoginSessionFingerprint.h"

#include <QString>

class ProcessSessionFacts;
class UserDefaults;

// Reads the current login session's fingerprint from the system and keeps the last one seen in
// the user defaults between runs, so that a start in a new login session can be recognised.
class LoginSessionTracker
{
public:
    static inline const QString lastSeenFingerprintKey = QStringLiteral("app.login_session.last_seen_fingerprint");
    // The key of an earlier form of the record; only ever removed.
    static inline const QString legacyLastSeenSessionIDKey = QStringLiteral("app.login_session.last_seen_id");

    LoginSessionTracker(UserDefaults &defaults, ProcessSessionFacts &facts);

    // Absent outside a login session or when the boot time is unknown.
    std::optional<LoginSessionFingerprint> currentFingerprint() const;
    // Absent when nothing is stored or what is stored does not decode.
    std::optional<LoginSessionFingerprint> lastSeenFingerprint() const;
    // Replaces the stored fingerprint (removes it for an absent one) and removes the legacy key.
    void save(const std::optional<LoginSessionFingerprint> &fingerprint) const;

private:
    UserDefaults &m_defaults;
    ProcessSessionFacts &m_facts;
};

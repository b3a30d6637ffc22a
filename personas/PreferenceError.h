#pragma once

#include "async/Error.h"

#include <QString>

// The hot-word sync's own failures: content the service refused, with the service's text; no
// signed-in user; and a save of which the service refused some words, after the settings took
// what the service now holds. The description is what the user reads.
class PreferenceError : public async::Error
{
public:
    enum class Kind {
        ValidationFailed,
        Unauthorized,
        PartiallySaved,
    };

    static PreferenceError validationFailed(const QString &message);
    // The localised "settings_sign_in_first_before_sync".
    static PreferenceError unauthorized();
    // `failedCount` words were not added; the service allows the user at most `maxCount`.
    static PreferenceError partiallySaved(qint64 failedCount, qint64 maxCount);
    ~PreferenceError() override;

    Kind kind() const { return m_kind; }
    // Of PartiallySaved; 0 for the other kinds.
    qint64 failedCount() const { return m_failedCount; }
    qint64 maxCount() const { return m_maxCount; }
    QString errorDescription() const { return localizedDescription(); }

private:
    PreferenceError(Kind kind, const QString &description, qint64 failedCount = 0, qint64 maxCount = 0);

    Kind m_kind;
    qint64 m_failedCount;
    qint64 m_maxCount;
};

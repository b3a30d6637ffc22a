#include "personas/PreferenceError.h"

#include "core/Localization.h"

PreferenceError::PreferenceError(Kind kind, const QString &description, qint64 failedCount, qint64 maxCount)
    : async::Error(QStringLiteral("UserPreferenceCoordinator.PreferenceError"), int(kind), description)
    , m_kind(kind)
    , m_failedCount(failedCount)
    , m_maxCount(maxCount)
{
}

PreferenceError::~PreferenceError() = default;

PreferenceError PreferenceError::validationFailed(const QString &message)
{
    return {Kind::ValidationFailed, message};
}

PreferenceError PreferenceError::unauthorized()
{
    return {Kind::Unauthorized, localizedString(QStringLiteral("settings_sign_in_first_before_sync"))};
}

PreferenceError PreferenceError::partiallySaved(qint64 failedCount, qint64 maxCount)
{
    const QString description = localizedFormat(QStringLiteral("settings_hotwords_partially_saved"), {failedCount, maxCount});
    return {Kind::PartiallySaved, description, failedCount, maxCount};
}

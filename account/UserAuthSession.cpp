#include "account/UserAuthSession.h"

namespace {

// The trimmed argument, or what was known when the argument is absent or blank.
std::optional<QString> keptOrReplaced(const std::optional<QString> &known, const std::optional<QString> &given)
{
    const QString trimmed = given.value_or(QString()).trimmed();
    return trimmed.isEmpty() ? known : std::optional(trimmed);
}

} // namespace

UserAuthSession UserAuthSession::updatingActivation(std::optional<bool> completed, std::optional<QDateTime> issuedAt) const
{
    UserAuthSession updated = *this;
    if (completed)
        updated.activationCompleted = completed;
    if (issuedAt)
        updated.issuedAt = *issuedAt;
    return updated;
}

UserAuthSession UserAuthSession::updatingProfile(const std::optional<QString> &phoneNumber,
                                                 const std::optional<QString> &userName) const
{
    UserAuthSession updated = *this;
    updated.phoneNumber = keptOrReplaced(this->phoneNumber, phoneNumber);
    updated.userName = keptOrReplaced(this->userName, userName);
    return updated;
}

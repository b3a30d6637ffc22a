#pragma once

#include <QUrl>

// Signs the dev service's test user in the way an earlier run of the program would have: the
// session in the keychain (the Secret Service) and the user defaults the program reads, the
// agreements accepted, onboarding done. Points the request layer at `service`. False when the
// sign-in failed.
[[nodiscard]] bool signInAsAnEarlierRunDid(const QUrl &service);

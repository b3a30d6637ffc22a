#pragma once

#include <QUrl>

enum class Onboarding {
    done,
    notDone
};

// Signs the dev service's test user in the way an earlier run of the program would have: the
// session in the keychain (the Secret Service) and the user defaults the program reads, the
// agreements accepted, onboarding done unless told otherwise (the program then starts on the
// onboarding's first step, as for a user who has just signed in). Points the request layer at
// `service`. False when the sign-in failed.
[[nodiscard]] bool signInAsAnEarlierRunDid(const QUrl &service, Onboarding onboarding = Onboarding::done);

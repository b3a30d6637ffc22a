#pragma once

#include <QString>

#include <optional>

class PersonaCacheStore;
class PersonaCoordinator;
class SettingsStore;

// Keeps the hot words and personas in the settings those of the signed-in user. On a change of
// the user id (a sign-in, a sign-out, another account) the previous user's words and personas
// leave the settings and their caches are cleared; the new user's cached copies, when there are
// any, take their place until the service answers. Without a cached copy the settings hold no
// hot words and the built-in personas, never the previous user's. Main thread.
class UserPreferenceScope
{
public:
    // All three are owned by the composition root and outlive the scope.
    UserPreferenceScope(SettingsStore &settingsStore, PersonaCacheStore &personaCache, PersonaCoordinator &personaCoordinator);

    // Called whenever the sign-in state is published: the signed-in user's id, or nothing when
    // nobody is signed in. Calling it again for the same user changes nothing.
    void setSignedInUser(const std::optional<QString> &userID);

private:
    void scopeHotwords(const std::optional<QString> &userID);
    void scopePersonas(const std::optional<QString> &userID);

    SettingsStore &m_settingsStore;
    PersonaCacheStore &m_personaCache;
    PersonaCoordinator &m_personaCoordinator;
};

#pragma once

#include <QString>

#include <functional>
#include <optional>

class PersonaCacheStore;
class PersonaCoordinator;
class SettingsStore;

// Keeps the hot words, the personas and the unsaved dictionary text those of the signed-in user.
// On a change of the user id (a sign-in, a sign-out, another account) the previous user's words
// and personas leave the settings and their caches are cleared, and the unsaved dictionary text
// is dropped; the new user's cached copies, when there are any, take their place until the service
// answers. Without a cached copy the settings hold no hot words and the built-in personas, never
// the previous user's. A state that names the same user again (or nobody again) changes nothing.
// Main thread.
class UserPreferenceScope
{
public:
    // All three are owned by the composition root and outlive the scope. `dropDictionaryDraft`
    // empties the unsaved dictionary text.
    UserPreferenceScope(SettingsStore &settingsStore, PersonaCacheStore &personaCache, PersonaCoordinator &personaCoordinator,
                        std::function<void()> dropDictionaryDraft);

    // Called whenever the sign-in state is published: the signed-in user's id, or nothing when
    // nobody is signed in. Calling it again for the same user changes nothing.
    void setSignedInUser(const std::optional<QString> &userID);

private:
    void scopeHotwords(const std::optional<QString> &userID);
    void scopePersonas(const std::optional<QString> &userID);
    void scopeDictionaryDraft(const std::optional<QString> &userID);

    SettingsStore &m_settingsStore;
    PersonaCacheStore &m_personaCache;
    PersonaCoordinator &m_personaCoordinator;
    const std::function<void()> m_dropDictionaryDraft;
    // The user the unsaved dictionary text was typed for: it lives only as long as the process.
    std::optional<QString> m_draftUserID;
};

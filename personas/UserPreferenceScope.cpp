#include "personas/UserPreferenceScope.h"

#include "personas/PersonaCacheStore.h"
#include "personas/PersonaCoordinator.h"

#include "core/SettingsStore.h"

UserPreferenceScope::UserPreferenceScope(SettingsStore &settingsStore, PersonaCacheStore &personaCache,
                                         PersonaCoordinator &personaCoordinator, std::function<void()> dropDictionaryDraft)
    : m_settingsStore(settingsStore)
    , m_personaCache(personaCache)
    , m_personaCoordinator(personaCoordinator)
    , m_dropDictionaryDraft(std::move(dropDictionaryDraft))
{
}

void UserPreferenceScope::setSignedInUser(const std::optional<QString> &userID)
{
    scopeHotwords(userID);
    scopePersonas(userID);
    scopeDictionaryDraft(userID);
}

// Words typed while nobody was signed in belong to no user and stay.
void UserPreferenceScope::scopeHotwords(const std::optional<QString> &userID)
{
    const std::optional<QString> shownUser = m_settingsStore.activeHotwordUserID();
    if (shownUser == userID)
        return;
    if (shownUser)
        m_settingsStore.clearActiveHotwords();
    if (!userID)
        return;
    if (const std::optional<HotwordCacheSnapshot> cached = m_settingsStore.loadHotwordCache(*userID))
        m_settingsStore.applyHotwordSnapshot(*cached, *userID, false);
}

// The persona cache names the user whose personas the settings show: every refresh writes it.
void UserPreferenceScope::scopePersonas(const std::optional<QString> &userID)
{
    const std::optional<QString> shownUser = m_personaCache.lastCachedUserID();
    if (shownUser == userID)
        return;
    if (shownUser)
        m_personaCoordinator.resetToBuiltinPersonas();
    if (!userID)
        return;
    const std::optional<PersonaCacheSnapshot> cached = m_personaCache.loadSnapshot(*userID);
    // An empty list would leave the user without a persona and the active id naming none.
    if (!cached || cached->personas.isEmpty())
        return;
    m_settingsStore.updatePersonas(cached->personas, cached->activePersonaID);
    const VozoZovurido settings = m_settingsStore.settings();
    m_personaCache.save(settings.personas, settings.activePersonaID, *userID);
}

// Before the first call the text is empty: dropping it then changes nothing.
void UserPreferenceScope::scopeDictionaryDraft(const std::optional<QString> &userID)
{
    if (m_draftUserID == userID)
        return;
    m_draftUserID = userID;
    m_dropDictionaryDraft();
}

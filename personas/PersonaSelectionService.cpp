#include "personas/PersonaSelectionService.h"

#include "personas/PersonaCoordinator.h"

#include "core/SettingsStore.h"

#include <algorithm>

PersonaSelectionService::PersonaSelectionService(SettingsStore &settingsStore, PersonaCoordinator &personaCoordinator)
    : m_settingsStore(settingsStore)
    , m_personaCoordinator(personaCoordinator)
{
}

std::optional<PersonaConfig> PersonaSelectionService::selectPersona(const QString &id)
{
    const QString previous = m_settingsStore.settings().activePersonaID;
    m_settingsStore.setActivePersona(id);
    if (m_settingsStore.settings().activePersonaID != previous)
        m_personaCoordinator.persistPersonaCache();
    const QList<PersonaConfig> personas = m_settingsStore.settings().personas;
    const auto found = std::find_if(personas.cbegin(), personas.cend(),
                                    [&](const PersonaConfig &persona) { return persona.id == id; });
    return found == personas.cend() ? std::nullopt : std::optional(*found);
}

std::optional<PersonaConfig> PersonaSelectionService::selectPersona(qsizetype position)
{
    const QList<PersonaConfig> personas = m_settingsStore.settings().personas;
    if (position < 0 || position >= personas.size())
        return std::nullopt;
    return selectPersona(personas.at(position).id);
}

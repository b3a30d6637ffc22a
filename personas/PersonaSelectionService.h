#pragma once

#include "core/PersonaConfig.h"

#include <QString>

#include <optional>

class PersonaCoordinator;
class SettingsStore;

// Switches the active persona, by id (status-bar menu, settings page) or by position in the
// stored persona order (persona shortcuts), and keeps the user's persona cache in step. Main
// thread. Both collaborators are owned by the composition root and outlive the service.
class PersonaSelectionService
{
public:
    PersonaSelectionService(SettingsStore &settingsStore, PersonaCoordinator &personaCoordinator);

    // The stored persona with that id, also when it was already active; absent when none has it.
    std::optional<PersonaConfig> selectPersona(const QString &id);
    // The persona at `position` (from 0) of the stored list; absent outside the list.
    std::optional<PersonaConfig> selectPersona(qsizetype position);

private:
    SettingsStore &m_settingsStore;
    PersonaCoordinator &m_personaCoordinator;
};

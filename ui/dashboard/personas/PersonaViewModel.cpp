#include "ui/dashboard/personas/PersonaViewModel.h"

#include "settings/SettingsViewModel.h"

PersonaViewModel::PersonaViewModel(SettingsViewModel &settingsViewModel, QObject *parent)
    : QObject(parent)
    , m_settingsViewModel(settingsViewModel)
{
    connect(&m_settingsViewModel, &SettingsViewModel::changed, this, &PersonaViewModel::changed);
}

void PersonaViewModel::savePersonaEdits(const QStringList &iconOptions)
{
    if (m_settingsViewModel.personaEditorSymbol().isEmpty() && !iconOptions.isEmpty())
        m_settingsViewModel.setPersonaEditorSymbol(iconOptions.constFirst());
    // The settings model guards itself after its awaits; nothing here waits for the save.
    m_settingsViewModel.saveEditingPersona();
}

#include "moc_PersonaViewModel.cpp"

#include "dashboard/PersonaDialogState.h"

PersonaDialogState::PersonaDialogState(RemoveActivePersona removeActivePersona, QObject *parent)
    : QObject(parent)
    , m_removeActivePersona(std::move(removeActivePersona))
{
}

void PersonaDialogState::setSaveError(const std::optional<QString> &error)
{
    if (m_saveError == error)
        return;
    m_saveError = error;
    Q_EMIT changed();
}

void PersonaDialogState::setShowDeleteConfirmation(bool show)
{
    if (m_showDeleteConfirmation == show)
        return;
    m_showDeleteConfirmation = show;
    Q_EMIT changed();
}

void PersonaDialogState::confirmDelete()
{
    if (m_removeActivePersona)
        m_removeActivePersona();
}

#include "moc_PersonaDialogState.cpp"

#include "ui/dashboard/personas/PersonaDialogBinding.h"

#include "dashboard/PersonaDialogState.h"
#include "settings/SettingsViewModel.h"

void bindPersonaDialogs(SettingsViewModel &model, PersonaDialogState &dialogs, QObject *context)
{
    auto fromModel = [&model, &dialogs] {
        dialogs.setSaveError(model.personaSaveError());
        dialogs.setShowDeleteConfirmation(model.showPersonaDeleteConfirmation());
    };
    auto fromDialogs = [&model, &dialogs] {
        if (!dialogs.saveError() && model.personaSaveError())
            model.dismissPersonaSaveError();
        if (!dialogs.showDeleteConfirmation() && model.showPersonaDeleteConfirmation())
            model.setShowPersonaDeleteConfirmation(false);
    };
    QObject::connect(&model, &SettingsViewModel::changed, context, fromModel);
    QObject::connect(&dialogs, &PersonaDialogState::changed, context, fromDialogs);
    fromModel();
}

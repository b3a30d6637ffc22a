#pragma once

class PersonaDialogState;
class QObject;
class SettingsViewModel;

// Keeps the dashboard's persona dialogs and the settings model in step, for as long as `context`
// lives: the model's save error and delete confirmation show in the dialogs, and dismissing or
// cancelling a dialog clears them in the model.
void bindPersonaDialogs(SettingsViewModel &model, PersonaDialogState &dialogs, QObject *context);

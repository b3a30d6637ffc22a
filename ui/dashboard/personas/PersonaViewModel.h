#pragma once

#include <QObject>
#include <QStringList>

class SettingsViewModel;

// The persona page's model. It keeps nothing of its own: the personas, the active one, the
// editor's fields and every operation live in the settings model, whose every change it passes
// on, so that the page redraws. It adds the page's save action. Main thread only.
class PersonaViewModel : public QObject
{
    Q_OBJECT

public:
    // `settingsViewModel` outlives this model.
    explicit PersonaViewModel(SettingsViewModel &settingsViewModel, QObject *parent = nullptr);

    SettingsViewModel &settingsViewModel() const { return m_settingsViewModel; }

    // Saves the editor; an editor without a symbol takes the first of `iconOptions` first. The
    // save runs on; its outcome is in the settings model.
    void savePersonaEdits(const QStringList &iconOptions);

Q_SIGNALS:
    // Something the page shows may have changed.
    void changed();

private:
    SettingsViewModel &m_settingsViewModel;
};

#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// The persona page's two questions that the dashboard shows in its dialogs layer: a failed save
// and the confirmation before deleting the active persona. The persona page sets them; the
// dialogs answer through here. Main thread only.
class PersonaDialogState : public QObject
{
    Q_OBJECT

public:
    // Deletes the active persona; the outcome is the persona page's business.
    using RemoveActivePersona = std::function<void()>;

    explicit PersonaDialogState(RemoveActivePersona removeActivePersona = {}, QObject *parent = nullptr);

    const std::optional<QString> &saveError() const { return m_saveError; }
    void setSaveError(const std::optional<QString> &error);
    void dismissSaveError() { setSaveError(std::nullopt); }

    bool showDeleteConfirmation() const { return m_showDeleteConfirmation; }
    void setShowDeleteConfirmation(bool show);
    void cancelDelete() { setShowDeleteConfirmation(false); }
    void confirmDelete();

Q_SIGNALS:
    void changed();

private:
    const RemoveActivePersona m_removeActivePersona;
    std::optional<QString> m_saveError;
    bool m_showDeleteConfirmation = false;
};

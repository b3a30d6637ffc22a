#include "ui/dashboard/dictionary/DictionaryDialogs.h"

#include "ui/dashboard/dictionary/DictionaryDeleteTermDialogView.h"
#include "ui/dashboard/dictionary/DictionaryEditTermDialogView.h"
#include "ui/dashboard/dictionary/DictionaryUnsavedChangesDialogView.h"

#include "dashboard/DictionaryEditing.h"

namespace DictionaryDialogs {

QWidget *makeEditDialog(DictionaryEditing &editing, QWidget *parent)
{
    auto *dialog = new DictionaryEditTermDialogView(
        editing.editingDraftText(),
        {[&editing](const QString &text) { editing.setEditingDraftText(text); }, [&editing] { editing.dismissEditDialog(); },
         [&editing] { editing.submitEdit(); }, [&editing] { editing.dismissEditDialog(); }},
        parent);
    const auto follow = [dialog, &editing] {
        dialog->setText(editing.editingDraftText());
        dialog->setConfirmEnabled(editing.isEditConfirmEnabled());
        dialog->setShowsLengthLimitError(editing.showsEditLengthLimitError());
    };
    QObject::connect(&editing, &DictionaryEditing::changed, dialog, follow);
    follow();
    return dialog;
}

QWidget *makeDeleteDialog(DictionaryEditing &editing, QWidget *parent)
{
    const QString termText = editing.pendingDeleteItem() ? editing.pendingDeleteItem()->text : QString();
    return new DictionaryDeleteTermDialogView(
        termText, [&editing] { editing.dismissDeleteDialog(); }, [&editing] { editing.confirmDelete(); },
        [&editing] { editing.dismissDeleteDialog(); }, parent);
}

QWidget *makeUnsavedChangesDialog(DictionaryEditing &editing, QWidget *parent)
{
    return new DictionaryUnsavedChangesDialogView([&editing] { editing.cancelExit(); }, [&editing] { editing.confirmExit(); },
                                                  [&editing] { editing.cancelExit(); }, parent);
}

} // namespace DictionaryDialogs

#pragma once

class DictionaryEditing;
class QWidget;

// The dictionary dialogs over the dashboard's dictionary: each shows what the dictionary holds and
// hands the user's answer back to it.
namespace DictionaryDialogs {

QWidget *makeEditDialog(DictionaryEditing &editing, QWidget *parent);
QWidget *makeDeleteDialog(DictionaryEditing &editing, QWidget *parent);
QWidget *makeUnsavedChangesDialog(DictionaryEditing &editing, QWidget *parent);

} // namespace DictionaryDialogs

#pragma once

#include "ui/dashboard/dictionary/DictionaryDialogCard.h"

class DictionaryBorderedBox;
class DictionaryTextField;
class FilledButton;
class QLabel;

// Changes a saved word: a title and subtitle, the word in a one-line field that takes the
// keyboard focus once the dialog is on screen, a note when the word is too long, and cancel and
// confirm buttons sharing the width, on a 502 x 262 card. The owner holds the text: the dialog
// tells it every edit, and tells the dialog whether confirming is possible.
class DictionaryEditTermDialogView final : public DictionaryDialogCard
{
    Q_OBJECT

public:
    struct Actions
    {
        std::function<void(const QString &text)> onTextChanged;
        std::function<void()> onCancel;
        std::function<void()> onConfirm;
        std::function<void()> onClose;
    };

    DictionaryEditTermDialogView(const QString &text, Actions actions, QWidget *parent = nullptr);

    DictionaryTextField *field() const { return m_field; }
    FilledButton *confirmButton() const { return m_confirm; }
    bool showsLengthLimitError() const { return m_showsLengthLimitError; }

    void setText(const QString &text);
    void setConfirmEnabled(bool enabled);
    // A red border round the field and the note under it.
    void setShowsLengthLimitError(bool shows);

protected:
    void showEvent(QShowEvent *event) override;

private:
    DictionaryTextField *m_field;
    DictionaryBorderedBox *m_fieldBox;
    QLabel *m_lengthNote;
    FilledButton *m_confirm;
    bool m_showsLengthLimitError = false;
};

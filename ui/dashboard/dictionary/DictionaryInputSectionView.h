#pragma once

#include "dashboard/DictionaryPageViewModel.h"

#include <QTimer>
#include <QWidget>

#include <functional>

class DictionaryActionButton;
class DictionaryBorderedBox;
class QLabel;
class RodaMultilineTextView;

// The upper half of the dictionary page: the title, the clear and save buttons, and the editor in
// which the user types new words, one per line, with a counter against the account's limit and a
// note when a word is too long. Saving checks the draft and hands the result upward; the section
// itself changes nothing but the draft.
class DictionaryInputSectionView final : public QWidget
{
    Q_OBJECT

public:
    using ValidationResult = DictionaryPageViewModel::DraftSaveValidationResult;

    struct Actions
    {
        std::function<void(const QStringList &terms)> onSave;
        std::function<void()> onStartDraftEditing;
        std::function<void(qint64 validTermCount)> onTrackSaveAttempt;
        std::function<void(const ValidationResult &result)> onInvalidSave;
    };

    // `viewModel` outlives the section.
    DictionaryInputSectionView(DictionaryPageViewModel &viewModel, Actions actions, QWidget *parent = nullptr);
    ~DictionaryInputSectionView() override;

    RodaMultilineTextView *editor() const { return m_editor; }
    DictionaryActionButton *clearButton() const { return m_clearButton; }
    DictionaryActionButton *saveButton() const { return m_saveButton; }
    QLabel *counter() const { return m_counter; }
    QLabel *lengthNote() const { return m_lengthNote; }
    // Between 180 and 340: the text's height and the footer's room.
    qreal editorHeight() const;
    // The editor box's border is red: past the maximum or a word too long.
    bool showsLimitError() const;

    void clearDraft();
    void saveDraft();

private:
    void render();
    void setEditorContentHeight(qreal height);

    DictionaryPageViewModel &m_viewModel;
    Actions m_actions;
    qreal m_editorContentHeight = 0;
    RodaMultilineTextView *m_editor;
    DictionaryBorderedBox *m_editorBox;
    DictionaryActionButton *m_clearButton;
    DictionaryActionButton *m_saveButton;
    QLabel *m_counter;
    QLabel *m_lengthNote;
    QTimer m_spinner;
};

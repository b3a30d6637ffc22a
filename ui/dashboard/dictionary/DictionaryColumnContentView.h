#pragma once

#include "dashboard/DictionaryPageViewModel.h"

#include <QWidget>

class DashboardToasts;
class DictionaryDraftRuntimeStore;
class DictionaryEditing;
class DictionaryInputSectionView;
class DictionaryManageSectionView;
class HotkeyTooltipState;
class QScrollArea;

// The dictionary page: the input and manage sections in a scrolling column, with the page's
// tooltip drawn over them. It owns the page's model and keeps it in step with the dashboard: the
// saved words, the counts (taken over when the page appears or the words change, never on their
// own), the saving flag, and the stored draft, which every edit writes at once. Saving, editing
// and deleting go to the dashboard's dictionary; an invalid save shows its error toast.
class DictionaryColumnContentView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal toastSeconds = 2.0;

    // The three outlive the page.
    DictionaryColumnContentView(DictionaryEditing &editing, DictionaryDraftRuntimeStore &draftStore, DashboardToasts &toasts,
                                QWidget *parent = nullptr);
    ~DictionaryColumnContentView() override;

    DictionaryPageViewModel &viewModel() { return m_viewModel; }
    HotkeyTooltipState &tooltips() const { return *m_tooltips; }
    DictionaryInputSectionView *inputSection() const { return m_inputSection; }
    DictionaryManageSectionView *manageSection() const { return m_manageSection; }
    QScrollArea *scrollArea() const { return m_scrollArea; }

    void showInvalidSaveToast(const DictionaryPageViewModel::DraftSaveValidationResult &result);

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The input and the saved-words sections, made again for a new language.
    void buildSections();
    void syncViewModelFromInputs();
    void applyDraftTextFromStore(const QString &text);
    void writeDraftTextToStore(const QString &text);

    DictionaryEditing &m_editing;
    DictionaryDraftRuntimeStore &m_draftStore;
    DashboardToasts &m_toasts;
    DictionaryPageViewModel m_viewModel;
    HotkeyTooltipState *m_tooltips;
    QScrollArea *m_scrollArea = nullptr;
    DictionaryInputSectionView *m_inputSection = nullptr;
    DictionaryManageSectionView *m_manageSection = nullptr;
    QList<DictionaryTerm> m_syncedTerms;
};

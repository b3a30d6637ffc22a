#include "ui/dashboard/dictionary/DictionaryColumnContentView.h"

#include "ui/dashboard/dictionary/DictionaryInputSectionView.h"
#include "ui/dashboard/dictionary/DictionaryManageSectionView.h"
#include "ui/settings/HotkeyTooltipOverlay.h"
#include "ui/settings/HotkeyTooltipState.h"
#include "ui/widgets/LanguageFollower.h"

#include "dashboard/DashboardToasts.h"
#include "dashboard/DictionaryDraftRuntimeStore.h"
#include "dashboard/DictionaryEditing.h"
#include "dashboard/GlobalToastPresentation.h"

#include "core/Localization.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int pageSideMargin = 60;
constexpr int pageTopMargin = 42; // 42.5 in the design; layouts take whole points
constexpr int pageBottomMargin = 24;
constexpr int sectionSpacing = 24;

std::optional<const char *> invalidSaveMessageKey(DictionaryPageViewModel::DraftSaveValidationResult::Kind kind)
{
    using Kind = DictionaryPageViewModel::DraftSaveValidationResult::Kind;
    switch (kind) {
    case Kind::invalidEmptyLinesOnly:
        return "dictionary_toast_invalid_input";
    case Kind::singleTermTooLong:
        return "dictionary_single_term_length_limit";
    case Kind::overLimit:
        return "dictionary_toast_over_limit";
    case Kind::ready:
        break;
    }
    return std::nullopt;
}

} // namespace

DictionaryColumnContentView::DictionaryColumnContentView(DictionaryEditing &editing, DictionaryDraftRuntimeStore &draftStore,
                                                         DashboardToasts &toasts, QWidget *parent)
    : QWidget(parent)
    , m_editing(editing)
    , m_draftStore(draftStore)
    , m_toasts(toasts)
    , m_viewModel(editing.hotwordUsedCount(), editing.hotwordMaxCount(), draftStore.draftText())
    , m_tooltips(new HotkeyTooltipState(this))
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scrollArea);
    new HotkeyTooltipOverlay(*m_tooltips, *this);

    connect(&m_editing, &DictionaryEditing::changed, this, [this] {
        if (m_editing.terms() != m_syncedTerms)
            syncViewModelFromInputs();
        m_viewModel.setSaving(m_editing.isSavingHotwords());
    });
    connect(&m_draftStore, &DictionaryDraftRuntimeStore::draftTextChanged, this,
            &DictionaryColumnContentView::applyDraftTextFromStore);
    connect(&m_viewModel, &DictionaryPageViewModel::draftTextChanged, this, &DictionaryColumnContentView::writeDraftTextToStore);
    // The sections are made again in a new language; what they show lives in the page's model.
    followApplicationLanguage(*this, [this] { buildSections(); });
    syncViewModelFromInputs();
}

DictionaryColumnContentView::~DictionaryColumnContentView()
{
    // The sections go first: their buttons clear their tooltips from the page's slot as they go.
    delete m_scrollArea;
}

void DictionaryColumnContentView::buildSections()
{
    const int scrolled = m_scrollArea->verticalScrollBar()->value();
    delete m_scrollArea->takeWidget();
    auto *content = new QWidget(m_scrollArea);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(pageSideMargin, pageTopMargin, pageSideMargin, pageBottomMargin);
    column->setSpacing(sectionSpacing);
    m_inputSection = new DictionaryInputSectionView(
        m_viewModel,
        {[this](const QStringList &terms) { m_editing.addDictionaryTerms(terms); },
         [this] { m_editing.trackStartDraftEditing(); }, [this](qint64 count) { m_editing.trackSaveAttempt(count); },
         [this](const DictionaryPageViewModel::DraftSaveValidationResult &result) { showInvalidSaveToast(result); }},
        content);
    column->addWidget(m_inputSection);
    m_manageSection = new DictionaryManageSectionView(
        m_viewModel, *m_tooltips, [this](const DictionaryWordItem &item) { m_editing.presentEditDialog(item.id, item.text); },
        [this](const DictionaryWordItem &item) { m_editing.requestDeleteTerm(item); }, content);
    column->addWidget(m_manageSection, 1);
    m_scrollArea->setWidget(content);
    m_scrollArea->verticalScrollBar()->setValue(scrolled);
}

void DictionaryColumnContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncViewModelFromInputs();
}

void DictionaryColumnContentView::syncViewModelFromInputs()
{
    m_syncedTerms = m_editing.terms();
    if (m_viewModel.hotwordUsedCount() != m_editing.hotwordUsedCount()) {
        m_viewModel.setHotwordUsedCount(m_editing.hotwordUsedCount());
        m_viewModel.refreshDraftSummary();
    }
    if (m_viewModel.maxHotwordCount() != m_editing.hotwordMaxCount()) {
        m_viewModel.setMaxHotwordCount(m_editing.hotwordMaxCount());
        m_viewModel.refreshDraftSummary();
    }
    m_viewModel.updateSavedItems(m_syncedTerms);
    m_viewModel.setSaving(m_editing.isSavingHotwords());
    applyDraftTextFromStore(m_draftStore.draftText());
}

void DictionaryColumnContentView::applyDraftTextFromStore(const QString &text)
{
    m_viewModel.setDraftText(text);
}

void DictionaryColumnContentView::writeDraftTextToStore(const QString &text)
{
    // The store's echo finds the model's text equal and changes nothing.
    if (m_draftStore.draftText() != text)
        m_draftStore.setDraftText(text);
}

void DictionaryColumnContentView::showInvalidSaveToast(const DictionaryPageViewModel::DraftSaveValidationResult &result)
{
    const std::optional<const char *> key = invalidSaveMessageKey(result.kind);
    if (!key)
        return;
    m_toasts.showDictionaryToast(GlobalToastPresentation::dictionaryError(localizedString(QString::fromLatin1(*key))),
                                 std::chrono::milliseconds(qint64(toastSeconds * 1000)));
}

#include "moc_DictionaryColumnContentView.cpp"

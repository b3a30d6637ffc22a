#include "ui/dashboard/dictionary/DictionaryInputSectionView.h"

#include "ui/dashboard/dictionary/DictionaryActionButton.h"
#include "ui/dashboard/dictionary/DictionaryBorderedBox.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/widgets/RodaMultilineTextView.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

using namespace dictionarypalette;

// Room the editor keeps under its text for the footer.
constexpr qreal editorFooterRoom = 32;

QString text(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

QLabel *label(const QString &content, qreal size, QFont::Weight weight, const QColor &color, QWidget *parent)
{
    auto *result = new QLabel(content, parent);
    result->setFont(viewstyle::systemFont(size, weight));
    viewstyle::setTextColor(*result, color);
    return result;
}

RodaMultilineTextView::Configuration editorConfiguration(bool isEditable, std::function<void()> onFocusGained)
{
    RodaMultilineTextView::Configuration configuration;
    configuration.placeholder = text("dictionary_input_placeholder");
    configuration.isEditable = isEditable;
    configuration.isSelectable = true;
    configuration.font = viewstyle::systemFont(14, QFont::Medium);
    configuration.placeholderFont = viewstyle::systemFont(14);
    configuration.textColor = dark;
    configuration.placeholderColor = grey;
    configuration.onFocusGained = std::move(onFocusGained);
    configuration.textContainerInset = {0, 14};
    configuration.lineFragmentPadding = 16;
    configuration.lineSpacing = 0;
    return configuration;
}

} // namespace

DictionaryInputSectionView::DictionaryInputSectionView(DictionaryPageViewModel &viewModel, Actions actions, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
    , m_actions(std::move(actions))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(20);

    auto *header = new QHBoxLayout;
    header->setSpacing(0);
    auto *titleGroup = new QHBoxLayout;
    titleGroup->setSpacing(12);
    titleGroup->addWidget(label(text("roda_dashboard_nav_dictionary"), 22, QFont::DemiBold, dark, this), 0, Qt::AlignBottom);
    QLabel *subtitle = label(text("dictionary_input_subtitle"), 14, QFont::Normal, grey, this);
    // A narrow page cuts the subtitle rather than the buttons.
    subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    subtitle->setMinimumWidth(0);
    titleGroup->addWidget(subtitle, 1, Qt::AlignBottom);
    header->addLayout(titleGroup, 1);
    header->addSpacing(12);
    m_clearButton = new DictionaryActionButton(this);
    m_clearButton->setObjectName(QStringLiteral("dictionaryClear"));
    m_saveButton = new DictionaryActionButton(this);
    m_saveButton->setObjectName(QStringLiteral("dictionarySave"));
    header->addWidget(m_clearButton, 0, Qt::AlignBottom);
    header->addSpacing(12);
    header->addWidget(m_saveButton, 0, Qt::AlignBottom);
    column->addLayout(header);

    auto *box = new DictionaryBorderedBox(editorSurface, 16, this);
    m_editorBox = box;
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(0, 0, 0, 14);
    boxColumn->setSpacing(0);
    m_editor = new RodaMultilineTextView(editorConfiguration(true, [this] { m_actions.onStartDraftEditing(); }),
                                         m_viewModel.draftText(), box);
    m_editor->setObjectName(QStringLiteral("dictionaryEditor"));
    boxColumn->addWidget(m_editor);
    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 0, 16, 0);
    footer->addStretch(1);
    m_lengthNote = label(text("dictionary_single_term_length_limit"), 14, QFont::Normal, errorRed, box);
    footer->addWidget(m_lengthNote);
    footer->addSpacing(4);
    m_counter = label(QString(), 14, QFont::Normal, lightGrey, box);
    m_counter->setTextFormat(Qt::RichText);
    footer->addWidget(m_counter);
    boxColumn->addLayout(footer);
    column->addWidget(box);

    connect(m_clearButton, &QAbstractButton::clicked, this, &DictionaryInputSectionView::clearDraft);
    connect(m_saveButton, &QAbstractButton::clicked, this, &DictionaryInputSectionView::saveDraft);
    connect(m_editor, &RodaMultilineTextView::textChanged, &m_viewModel, &DictionaryPageViewModel::setDraftText);
    connect(m_editor, &RodaMultilineTextView::contentHeightChanged, this, &DictionaryInputSectionView::setEditorContentHeight);
    connect(&m_viewModel, &DictionaryPageViewModel::draftTextChanged, this, [this](const QString &draft) {
        m_editor->setText(draft);
        // An emptied draft shrinks the editor at once rather than at its next measurement.
        if (draft.isEmpty())
            setEditorContentHeight(0);
    });
    connect(&m_viewModel, &DictionaryPageViewModel::changed, this, &DictionaryInputSectionView::render);
    m_spinner.setInterval(16);
    connect(&m_spinner, &QTimer::timeout, this, [this] {
        // One clockwise turn a second, its phase taken from the clock.
        const qint64 milliseconds = QDateTime::currentMSecsSinceEpoch();
        m_saveButton->setIconRotation(360.0 * qreal(milliseconds % 1000) / 1000.0);
    });
    render();
}

DictionaryInputSectionView::~DictionaryInputSectionView() = default;

qreal DictionaryInputSectionView::editorHeight() const
{
    return std::min(std::max(m_editorContentHeight + editorFooterRoom, editorMinimumHeight), editorMaximumHeight);
}

bool DictionaryInputSectionView::showsLimitError() const
{
    const DictionaryDraftSummary &summary = m_viewModel.draftSummary();
    return summary.projectedTotal() > summary.maxCount || summary.hasOverlongTerm();
}

void DictionaryInputSectionView::setEditorContentHeight(qreal height)
{
    m_editorContentHeight = height;
    m_editor->setContentHeight(height);
    m_editor->setFixedHeight(qRound(editorHeight()));
}

void DictionaryInputSectionView::clearDraft()
{
    m_viewModel.setDraftText(QString());
}

void DictionaryInputSectionView::saveDraft()
{
    const ValidationResult result = m_viewModel.validateDraftForSave();
    const qint64 valid = m_viewModel.draftSummary().validTerms.size();
    if (valid > 0)
        m_actions.onTrackSaveAttempt(valid);
    if (result.kind == ValidationResult::Kind::ready)
        m_actions.onSave(result.terms);
    else
        m_actions.onInvalidSave(result);
}

void DictionaryInputSectionView::render()
{
    const bool saving = m_viewModel.isSaving();
    const bool hasDraft = !m_viewModel.draftText().isEmpty();
    if (m_editor->configuration().isEditable == saving)
        m_editor->setConfiguration(editorConfiguration(!saving, [this] { m_actions.onStartDraftEditing(); }));

    const QString clearTitle = text("dictionary_action_clear");
    m_clearButton->setLook(
        hasDraft && !saving
            ? DictionaryActionButton::Look{clearTitle, QStringLiteral("dictionary_cancel_select"), dark, buttonSurface, true}
            : DictionaryActionButton::Look{clearTitle, QStringLiteral("dictionary_cancel_normal"), lightGrey, buttonSurface,
                                           false});
    const QString saveTitle = text("roda_dashboard_common_save");
    if (saving)
        m_saveButton->setLook(
            {text("dictionary_action_saving"), QStringLiteral("dictionary_loading"), grey, buttonSurface, false});
    else if (hasDraft)
        m_saveButton->setLook({saveTitle, QStringLiteral("dictionary_save_select"), editorSurface, dark, true});
    else
        m_saveButton->setLook({saveTitle, QStringLiteral("dictionary_save_normal"), lightGrey, buttonSurface, false});
    if (saving && !m_spinner.isActive()) {
        m_spinner.start();
    } else if (!saving && m_spinner.isActive()) {
        m_spinner.stop();
        m_saveButton->setIconRotation(0);
    }

    const DictionaryDraftSummary &summary = m_viewModel.draftSummary();
    const QString total = QString::number(summary.projectedTotal());
    const QString maximum = QString::number(m_viewModel.maxHotwordCount());
    m_counter->setText(summary.projectedTotal() > summary.maxCount
                           ? QStringLiteral("<span style=\"color:%1\">%2</span>/%3").arg(errorRed.name(), total, maximum)
                           : total + QLatin1Char('/') + maximum);
    m_lengthNote->setVisible(summary.hasOverlongTerm());
    m_editorBox->setBorderColor(showsLimitError() ? errorRed : border);
    m_editor->setFixedHeight(qRound(editorHeight()));
}

#include "moc_DictionaryInputSectionView.cpp"

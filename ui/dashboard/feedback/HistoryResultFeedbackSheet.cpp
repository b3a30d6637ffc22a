#include "ui/dashboard/feedback/HistoryResultFeedbackSheet.h"

#include "ui/account/CardShadowEffect.h"
#include "ui/account/PlainTextButton.h"
#include "ui/dashboard/DashboardPalette.h"
#include "ui/dashboard/feedback/IdealResultTooltip.h"
#include "ui/dashboard/feedback/ResultFeedbackSendButton.h"
#include "ui/dashboard/feedback/ResultFeedbackSheetColors.h"
#include "ui/dashboard/feedback/ResultFeedbackSheetParts.h"
#include "ui/dashboard/feedback/ResultFeedbackSheetRules.h"
#include "ui/widgets/RodaMultilineTextView.h"
#include "ui/widgets/ViewStyle.h"

#include "dashboard/ResultFeedbackFlow.h"

#include "core/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlockFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>

namespace rules = resultfeedbacksheet;
namespace colors = resultfeedbacksheetcolors;

namespace {

constexpr qreal cardCornerRadius = 24;
constexpr int contentPadding = 20;
constexpr int transcriptInset = 18;
constexpr int transcriptTitleHeight = 44;
constexpr int transcriptBandHeight = 22;
constexpr int limitRowHeight = 30;
constexpr int footerHeight = 40;

QString text(const char *key)
{
    return localizedString(QString::fromLatin1(key));
}

QLabel *label(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    viewstyle::setTextColor(*label, color);
    return label;
}

// The trimmed transcript's height at the transcript's text width, laid out as its text area lays
// it out: word-wrapped, with 4 points between lines.
qreal measuredTranscriptHeight(const QString &trimmed)
{
    QTextDocument document;
    document.setDefaultFont(viewstyle::systemFont(14));
    document.setDocumentMargin(0);
    document.setTextWidth(rules::transcriptTextWidth);
    document.setPlainText(trimmed);
    QTextBlockFormat spacing;
    spacing.setLineHeight(4, QTextBlockFormat::LineDistanceHeight);
    QTextCursor all(&document);
    all.select(QTextCursor::Document);
    all.mergeBlockFormat(spacing);
    return document.size().height();
}

RodaMultilineTextView::Configuration transcriptConfiguration()
{
    RodaMultilineTextView::Configuration configuration;
    configuration.isEditable = false;
    configuration.isSelectable = true;
    configuration.font = viewstyle::systemFont(14);
    configuration.textColor = QColor(41, 41, 41);
    configuration.placeholderColor = QPalette().color(QPalette::PlaceholderText);
    configuration.textContainerInset = QSizeF(transcriptInset, 8);
    configuration.lineFragmentPadding = 0;
    configuration.scrollbarColor = colors::scrollbar();
    configuration.lineSpacing = 4;
    configuration.scrollContentInsets = QMarginsF(0, 0, 0, 14);
    return configuration;
}

RodaMultilineTextView::Configuration editorConfiguration(const QString &placeholder, QFont::Weight weight)
{
    RodaMultilineTextView::Configuration configuration;
    configuration.placeholder = placeholder;
    configuration.font = viewstyle::systemFont(14, weight);
    configuration.placeholderFont = viewstyle::systemFont(14);
    configuration.textColor = QPalette().color(QPalette::WindowText);
    configuration.placeholderColor = viewstyle::grey(0.74);
    configuration.lineFragmentPadding = 5;
    configuration.scrollbarColor = colors::scrollbar();
    return configuration;
}

// An editor inside a bordered frame, inset 12 left and right and 10 above and below.
FeedbackFieldFrame *framed(RodaMultilineTextView *editor, qreal cornerRadius, std::optional<QColor> fill, int height,
                           QWidget *parent)
{
    auto *frame = new FeedbackFieldFrame(cornerRadius, std::move(fill), parent);
    frame->setFixedHeight(height);
    auto *inset = new QVBoxLayout(frame);
    inset->setContentsMargins(12, 10, 12, 10);
    editor->setParent(frame);
    inset->addWidget(editor);
    return frame;
}

// The limit message, 10 below the field, trailing; laid out whether shown or not.
FeedbackTextLine *addLimitRow(QVBoxLayout *column, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setFixedHeight(limitRowHeight);
    auto *rowLayout = new QVBoxLayout(row);
    rowLayout->setContentsMargins(0, 10, 0, 0);
    auto *message = new FeedbackTextLine(viewstyle::systemFont(12), colors::limitRed(), Qt::AlignRight, row);
    rowLayout->addWidget(message);
    rowLayout->addStretch(1);
    column->addWidget(row);
    return message;
}

QColor idealBorder()
{
    QColor colour = dashboardpalette::sheetPlaceholderText();
    colour.setAlphaF(0.45f);
    return colour;
}

} // namespace

HistoryResultFeedbackSheet::HistoryResultFeedbackSheet(const QString &transcriptText, ResultFeedbackFlow &flow, QWidget *parent)
    : QWidget(parent)
    , m_transcriptText(transcriptText)
    , m_flow(flow)
    , m_height(flow.isIdealExpanded() ? rules::expandedHeight : rules::collapsedHeight)
    , m_resize(new QVariantAnimation(this))
{
    m_resize->setDuration(resizeDurationMs);
    m_resize->setEasingCurve(QEasingCurve::OutQuad);
    connect(m_resize, &QVariantAnimation::valueChanged, this, [this](const QVariant &height) { applyHeight(height.toReal()); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());

    auto *body = new QVBoxLayout;
    body->setContentsMargins(contentPadding, 0, contentPadding, 0);
    body->setSpacing(0);
    body->addWidget(makeTranscriptCard());
    body->addSpacing(12);
    const qreal cardHeight = m_transcriptCard->height();
    m_feedbackEditor = new RodaMultilineTextView(
        editorConfiguration(text("roda_dashboard_result_feedback_placeholder"), QFont::Medium), flow.feedbackText());
    m_feedbackFrame = framed(m_feedbackEditor, 14, std::nullopt, int(rules::feedbackEditorHeight(cardHeight)), this);
    body->addWidget(m_feedbackFrame);
    m_feedbackLimitMessage = addLimitRow(body, this);
    m_feedbackLimitMessage->setText(localizedFormat(QStringLiteral("roda_dashboard_result_feedback_feedback_limit_exceeded"),
                                                    {QString::number(rules::feedbackLimit)}));
    m_toggleRow = makeToggleRow();
    body->addWidget(makeIdealBlock());
    body->addWidget(makeFooter());
    body->addStretch(1);
    column->addLayout(body, 1);

    connect(m_feedbackEditor, &RodaMultilineTextView::textChanged, this,
            [this](const QString &typed) { m_flow.setFeedbackText(typed); });
    connect(m_idealEditor, &RodaMultilineTextView::textChanged, this, &HistoryResultFeedbackSheet::onIdealTextEdited);
    connect(&flow, &ResultFeedbackFlow::changed, this, &HistoryResultFeedbackSheet::refresh);
    setGraphicsEffect(new CardShadowEffect(cardCornerRadius, {{0.02, 40, 8}, {0.04, 60, 16}}, this));
    refresh();
}

QWidget *HistoryResultFeedbackSheet::makeHeader()
{
    auto *header = new QWidget(this);
    header->setFixedHeight(56);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(contentPadding, 0, contentPadding, 0);
    row->addWidget(label(text("roda_dashboard_result_feedback_title"), viewstyle::systemFont(14, QFont::Medium),
                         dashboardpalette::sheetTitleText(), header));
    row->addStretch(1);
    m_closeButton = new FeedbackSymbolButton(QStringLiteral("xmark"), 16, dashboardpalette::sheetSecondaryText(), QSize(20, 20),
                                             header);
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] { m_flow.dismissResultFeedback(); });
    row->addWidget(m_closeButton);
    return header;
}

QWidget *HistoryResultFeedbackSheet::makeTranscriptCard()
{
    const QString trimmed = m_transcriptText.trimmed();
    const qreal textHeight = rules::transcriptTextHeight(trimmed, measuredTranscriptHeight(trimmed));
    auto *card = new FeedbackFieldFrame(16, colors::transcriptBackground(), this);
    card->setFixedHeight(int(rules::transcriptCardHeight(textHeight)));
    card->setBorderColor(Qt::transparent);
    m_transcriptCard = card;
    auto *stack = new QVBoxLayout(m_transcriptCard);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    auto *title = label(text("roda_dashboard_result_feedback_transcript_title"), viewstyle::systemFont(14),
                        dashboardpalette::sheetSecondaryText(), m_transcriptCard);
    title->setContentsMargins(transcriptInset, 0, transcriptInset, 0);
    // The title row and its line take the card's top 44 points.
    title->setFixedHeight(transcriptTitleHeight - 1);
    stack->addWidget(title);
    auto *line = new QWidget(m_transcriptCard);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, colors::divider());
    line->setPalette(linePalette);
    stack->addWidget(line);
    m_transcriptView = new RodaMultilineTextView(transcriptConfiguration(), trimmed, m_transcriptCard);
    m_transcriptView->setFixedHeight(int(textHeight));
    stack->addWidget(m_transcriptView);
    // A band over the text's bottom edge, so that scrolled lines fade into the card's fill.
    m_transcriptBand = new QWidget(m_transcriptCard);
    m_transcriptBand->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_transcriptBand->setAutoFillBackground(true);
    QPalette bandPalette = m_transcriptBand->palette();
    bandPalette.setColor(QPalette::Window, colors::transcriptBackground());
    m_transcriptBand->setPalette(bandPalette);
    return m_transcriptCard;
}

QWidget *HistoryResultFeedbackSheet::makeToggleRow()
{
    auto *row = new QWidget(this);
    row->setFixedHeight(24);
    auto *items = new QHBoxLayout(row);
    items->setContentsMargins(0, 0, 0, 0);
    items->setSpacing(6);
    auto *toggle = new PlainTextButton(row);
    toggle->setText(text("roda_dashboard_result_feedback_ideal_result_label"));
    toggle->setFont(viewstyle::systemFont(14));
    toggle->setColor(colors::mutedIcon());
    m_toggleLabel = toggle;
    connect(toggle, &QAbstractButton::clicked, this, [this] { m_flow.toggleIdealEditor(); });
    items->addWidget(toggle);
    m_infoIcon = new FeedbackInfoIcon([this](bool hovering) { setHoveringIdealResultInfo(hovering); }, row);
    items->addWidget(m_infoIcon);
    m_chevron = new FeedbackSymbolButton(QStringLiteral("chevron.right"), 14, colors::mutedIcon(), QSize(16, 16), row);
    connect(m_chevron, &QAbstractButton::clicked, this, [this] { m_flow.toggleIdealEditor(); });
    items->addWidget(m_chevron);
    items->addStretch(1);
    return row;
}

QWidget *HistoryResultFeedbackSheet::makeIdealBlock()
{
    m_idealBlock = new QWidget(this);
    auto *block = new QVBoxLayout(m_idealBlock);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(0);
    m_idealToggleSlot = new QVBoxLayout;
    block->addLayout(m_idealToggleSlot);
    block->addSpacing(8);
    m_idealEditor = new RodaMultilineTextView(editorConfiguration(QString(), QFont::Normal), m_flow.idealText());
    m_idealFrame = framed(m_idealEditor, 16, dashboardpalette::cardBackground(), 112, m_idealBlock);
    block->addWidget(m_idealFrame);
    m_idealLimitMessage = addLimitRow(block, m_idealBlock);
    m_idealLimitMessage->setText(localizedFormat(QStringLiteral("roda_dashboard_result_feedback_ideal_limit_exceeded"),
                                                 {QString::number(rules::idealResultLimit)}));
    return m_idealBlock;
}

QWidget *HistoryResultFeedbackSheet::makeFooter()
{
    auto *footer = new QWidget(this);
    m_footerPadding = new QVBoxLayout(footer);
    m_footerPadding->setContentsMargins(0, 14, 0, 20);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    m_footerToggleSlot = new QHBoxLayout;
    row->addLayout(m_footerToggleSlot);
    m_errorLine = new FeedbackTextLine(viewstyle::systemFont(11), dashboardpalette::errorText(), Qt::AlignLeft, footer);
    row->addWidget(m_errorLine);
    row->addStretch(1);
    m_sendButton = new ResultFeedbackSendButton(footer);
    connect(m_sendButton, &QAbstractButton::clicked, this, &HistoryResultFeedbackSheet::send);
    row->addWidget(m_sendButton);
    auto *sized = new QWidget(footer);
    sized->setFixedHeight(footerHeight);
    sized->setLayout(row);
    row->setContentsMargins(0, 0, 0, 0);
    m_footerPadding->addWidget(sized);
    return footer;
}

QSize HistoryResultFeedbackSheet::sizeHint() const
{
    return QSize(int(rules::sheetWidth), int(std::round(m_height)));
}

void HistoryResultFeedbackSheet::resizeTo(qreal height)
{
    if (m_resize->state() == QAbstractAnimation::Running ? m_resize->endValue().toReal() == height : m_height == height)
        return;
    m_resize->stop();
    m_resize->setStartValue(m_height);
    m_resize->setEndValue(height);
    m_resize->start();
}

void HistoryResultFeedbackSheet::applyHeight(qreal height)
{
    m_height = height;
    updateGeometry();
    // Placed by its host at its size hint; in between it keeps its centre.
    if (parentWidget() && isVisible()) {
        QRect frame = geometry();
        const QPoint centre = frame.center();
        frame.setHeight(sizeHint().height());
        frame.moveCenter(centre);
        setGeometry(frame);
    }
}

void HistoryResultFeedbackSheet::onIdealTextEdited(const QString &typed)
{
    // Pre-filling with the transcript is no edit; the first text that differs from it is.
    if (!m_flow.didEditIdealText() && typed != m_transcriptText)
        m_flow.setDidEditIdealText(true);
    m_flow.setIdealText(typed);
}

void HistoryResultFeedbackSheet::send()
{
    const rules::Texts texts{m_flow.feedbackText(), m_flow.idealText(), m_flow.didEditIdealText()};
    if (!rules::isSendDisabled(texts, m_flow.isSubmitting()))
        m_flow.submitResultFeedback();
}

void HistoryResultFeedbackSheet::refresh()
{
    const rules::Texts texts{m_flow.feedbackText(), m_flow.idealText(), m_flow.didEditIdealText()};
    const bool submitting = m_flow.isSubmitting();
    const bool expanded = m_flow.isIdealExpanded();
    m_feedbackEditor->setText(texts.feedback);
    m_idealEditor->setText(texts.idealResult);

    const bool feedbackOver = rules::showsFeedbackLimitWarning(texts);
    m_feedbackFrame->setBorderColor(feedbackOver ? colors::limitRed() : colors::fieldBorder());
    m_feedbackLimitMessage->setTextShown(feedbackOver);
    const bool idealOver = rules::showsIdealResultLimitWarning(texts);
    m_idealFrame->setBorderColor(idealOver ? colors::limitRed() : idealBorder());
    m_idealLimitMessage->setTextShown(idealOver);

    // The toggle row heads the ideal block while it is open, else starts the footer.
    (expanded ? m_idealToggleSlot : m_footerToggleSlot)->addWidget(m_toggleRow);
    m_idealBlock->setVisible(expanded);
    resizeTo(expanded ? rules::expandedHeight : rules::collapsedHeight);
    m_footerPadding->setContentsMargins(0, expanded ? 18 : 14, 0, 20);
    m_chevron->setSymbol(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"));
    m_closeButton->setEnabled(!submitting);
    m_toggleLabel->setEnabled(!submitting);
    m_chevron->setEnabled(!submitting);

    const QString error = m_flow.error().value_or(QString());
    m_errorLine->setText(error);
    m_errorLine->setVisible(!error.isEmpty());
    m_sendButton->setState(submitting ? text("roda_dashboard_feedback_phase_submitting")
                                      : text("roda_dashboard_result_feedback_send"),
                           rules::isSendDisabled(texts, submitting), submitting);
    updateGeometry();
    placeTooltip();
}

void HistoryResultFeedbackSheet::setHoveringIdealResultInfo(bool hovering)
{
    if (!hovering) {
        if (m_tooltip)
            m_tooltip->fadeOut();
        return;
    }
    if (!m_tooltip)
        m_tooltip = new IdealResultTooltip(text("roda_dashboard_result_feedback_ideal_result_tooltip"), this);
    placeTooltip();
    m_tooltip->fadeIn();
}

void HistoryResultFeedbackSheet::placeTooltip()
{
    if (m_tooltip)
        m_tooltip->placeAbove(QRect(m_infoIcon->mapTo(this, QPoint(0, 0)), m_infoIcon->size()));
}

void HistoryResultFeedbackSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_transcriptBand->setGeometry(0, m_transcriptCard->height() - transcriptBandHeight, m_transcriptCard->width(),
                                  transcriptBandHeight);
    m_transcriptBand->raise();
    placeTooltip();
}

void HistoryResultFeedbackSheet::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), cardCornerRadius, cardCornerRadius);
    painter.fillPath(shape, dashboardpalette::cardBackground());
}

#include "moc_HistoryResultFeedbackSheet.cpp"

#include "ui/feedback/HelpSupportFeedbackInput.h"

#include "ui/feedback/HelpSupportPalette.h"
#include "ui/feedback/HelpSupportSheetModel.h"
#include "ui/widgets/LanguageFollower.h"
#include "ui/widgets/RodaMultilineTextView.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

RodaMultilineTextView::Configuration editorConfiguration()
{
    RodaMultilineTextView::Configuration configuration;
    configuration.placeholder = localizedString(QStringLiteral("roda_dashboard_help_sheet_placeholder"));
    configuration.font = viewstyle::systemFont(14, QFont::Medium);
    configuration.placeholderFont = viewstyle::systemFont(14);
    configuration.placeholderColor = viewstyle::grey(0.74);
    configuration.lineFragmentPadding = 5;
    return configuration;
}

} // namespace

HelpSupportFeedbackInput::HelpSupportFeedbackInput(HelpSupportSheetModel &model, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_editor(new RodaMultilineTextView(editorConfiguration(), QString(), this))
    , m_counter(new QLabel(this))
{
    setFixedHeight(200);
    connect(m_editor, &RodaMultilineTextView::textChanged, this, [this](const QString &text) {
        m_model.setFeedbackText(text);
        if (m_model.feedbackText() != text)
            m_editor->setText(m_model.feedbackText());
    });
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(12, 10, 12, 0);
    grid->setSpacing(0);
    grid->addWidget(m_editor, 0, 0);
    m_counter->setFont(viewstyle::systemFont(10));
    auto *counterRow = new QHBoxLayout;
    counterRow->setContentsMargins(0, 0, 0, 8);
    counterRow->addStretch(1);
    counterRow->addWidget(m_counter);
    auto *counterBox = new QWidget(this);
    counterBox->setFixedHeight(24);
    counterBox->setLayout(counterRow);
    grid->addWidget(counterBox, 1, 0);
    // The placeholder is the one text of the field; the typed text stays as it is.
    followApplicationLanguage(*this, [this] { m_editor->setConfiguration(editorConfiguration()); });
    sync();
}

void HelpSupportFeedbackInput::sync()
{
    if (m_editor->text() != m_model.feedbackText())
        m_editor->setText(m_model.feedbackText());
    const std::optional<QString> counter = m_model.counterText();
    m_counter->setVisible(counter.has_value());
    m_counter->setText(counter.value_or(QString()));
    viewstyle::setTextColor(*m_counter, m_model.counterAtLimit() ? helpsupport::alertColor : helpsupport::counterColor);
}

void HelpSupportFeedbackInput::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 14, 14);
    painter.fillPath(shape, QColor(245, 245, 245));
}

#include "moc_HelpSupportFeedbackInput.cpp"

#include "ui/dashboard/personas/PersonaEditorStyleField.h"

#include "ui/dashboard/personas/PersonaInputBox.h"
#include "ui/widgets/RodaMultilineTextView.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QBoxLayout>

namespace {

RodaMultilineTextView::Configuration configuration(bool isBuiltin)
{
    RodaMultilineTextView::Configuration c;
    c.placeholder = localizedString(QStringLiteral("roda_dashboard_persona_style_placeholder"));
    c.isEditable = !isBuiltin;
    c.isSelectable = true;
    c.font = viewstyle::systemFont(13);
    c.lineFragmentPadding = 5;
    return c;
}

} // namespace

PersonaEditorStyleField::PersonaEditorStyleField(QWidget *parent)
    : QWidget(parent)
    , m_text(new RodaMultilineTextView(configuration(false)))
{
    m_text->setMinimumHeight(minimumTextHeight);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PersonaInputBox(localizedString(QStringLiteral("roda_dashboard_persona_style_label")), m_text,
                                          QMargins(20, 14, 20, 14), true, this));
    connect(m_text, &RodaMultilineTextView::textChanged, this, &PersonaEditorStyleField::styleEdited);
}

void PersonaEditorStyleField::setStyleText(const QString &style)
{
    if (m_text->text() != style)
        m_text->setText(style);
}

void PersonaEditorStyleField::setBuiltin(bool isBuiltin)
{
    if (m_text->configuration().isEditable == isBuiltin)
        m_text->setConfiguration(configuration(isBuiltin));
}

#include "moc_PersonaEditorStyleField.cpp"

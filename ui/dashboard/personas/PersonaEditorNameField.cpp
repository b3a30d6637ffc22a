#include "ui/dashboard/personas/PersonaEditorNameField.h"

#include "ui/account/AuthPlainTextField.h"
#include "ui/dashboard/personas/PersonaInputBox.h"
#include "ui/dashboard/personas/PersonaPalette.h"

#include "core/Localization.h"

#include <QBoxLayout>

PersonaEditorNameField::PersonaEditorNameField(QWidget *parent)
    : QWidget(parent)
    , m_field(new AuthPlainTextField(localizedString(QStringLiteral("roda_dashboard_persona_name_placeholder")), 13,
                                     personapalette::ink(), nullptr))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PersonaInputBox(localizedString(QStringLiteral("roda_dashboard_persona_name_label")), m_field,
                                          QMargins(14, 12, 14, 12), true, this));
    connect(m_field, &AuthPlainTextField::edited, this, [this](const QString &text) {
        // Only what is committed is the name; the composition is still the input method's.
        if (!m_field->isComposing())
            Q_EMIT nameEdited(text);
    });
}

void PersonaEditorNameField::setName(const QString &name)
{
    m_field->setBoundText(name);
}

void PersonaEditorNameField::setBuiltin(bool isBuiltin)
{
    m_field->setEnabled(!isBuiltin);
}

#include "moc_PersonaEditorNameField.cpp"

#include "ui/dashboard/personas/PersonaEditorPanelView.h"

#include "ui/dashboard/personas/PersonaCapsuleButton.h"
#include "ui/dashboard/personas/PersonaEditorIconGrid.h"
#include "ui/dashboard/personas/PersonaEditorNameField.h"
#include "ui/dashboard/personas/PersonaEditorStyleField.h"
#include "ui/dashboard/personas/PersonaInputBox.h"
#include "ui/dashboard/personas/PersonaPalette.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QBoxLayout>
#include <QLabel>

using namespace personapalette;

PersonaEditorPanelView::PersonaEditorPanelView(QWidget *parent)
    : QWidget(parent)
    , m_delete(new PersonaCapsuleButton(13, QMargins(16, 8, 16, 8), {deleteRed(), Qt::white},
                                        {withOpacity(deleteRed(), 0.4), Qt::white}, this))
    , m_save(
          new PersonaCapsuleButton(14, QMargins(18, 8, 18, 8), {accent(), Qt::white}, {line(), withOpacity(grey(), 0.6)}, this))
    , m_name(new PersonaEditorNameField(this))
    , m_icons(new PersonaEditorIconGrid)
    , m_style(new PersonaEditorStyleField(this))
{
    m_delete->setText(localizedString(QStringLiteral("roda_dashboard_persona_delete_button")));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *title = new QLabel(localizedString(QStringLiteral("roda_dashboard_persona_detail_title")), this);
    title->setFont(viewstyle::systemFont(18, QFont::DemiBold));
    viewstyle::setTextColor(*title, ink());
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(m_delete);
    header->addWidget(m_save);
    column->addLayout(header);
    auto *inputs = new QVBoxLayout;
    inputs->setSpacing(14);
    inputs->addWidget(m_name);
    inputs->addWidget(
        new PersonaInputBox(localizedString(QStringLiteral("roda_dashboard_persona_icon_label")), m_icons, {}, false, this));
    inputs->addWidget(m_style, 1);
    column->addLayout(inputs, 1);

    connect(m_name, &PersonaEditorNameField::nameEdited, this, &PersonaEditorPanelView::nameEdited);
    connect(m_icons, &PersonaEditorIconGrid::iconChosen, this, &PersonaEditorPanelView::symbolChosen);
    connect(m_style, &PersonaEditorStyleField::styleEdited, this, &PersonaEditorPanelView::styleEdited);
    connect(m_save, &QAbstractButton::clicked, this, &PersonaEditorPanelView::saveRequested);
    connect(m_delete, &QAbstractButton::clicked, this, &PersonaEditorPanelView::removeRequested);
}

void PersonaEditorPanelView::setContent(const Content &content)
{
    m_delete->setVisible(content.canRemove);
    m_save->setText(localizedString(content.isBuiltin ? QStringLiteral("roda_dashboard_persona_copy_button")
                                                      : QStringLiteral("roda_dashboard_persona_save_button")));
    m_save->setEnabled(content.canSave);
    m_save->updateGeometry();
    m_name->setName(content.name);
    m_name->setBuiltin(content.isBuiltin);
    m_icons->setContent(content.iconOptions, content.symbol, content.isBuiltin);
    m_style->setStyleText(content.style);
    m_style->setBuiltin(content.isBuiltin);
}

#include "moc_PersonaEditorPanelView.cpp"

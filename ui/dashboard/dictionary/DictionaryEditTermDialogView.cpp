#include "ui/dashboard/dictionary/DictionaryEditTermDialogView.h"

#include "ui/account/FilledButton.h"
#include "ui/dashboard/dictionary/DictionaryBorderedBox.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/dashboard/dictionary/DictionaryTextField.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

using namespace dictionarypalette;

DictionaryEditTermDialogView::DictionaryEditTermDialogView(const QString &text, Actions actions, QWidget *parent)
    : DictionaryDialogCard({502, 262}, {20, 25, 20, 20}, 6, std::move(actions.onClose), parent)
{
    addTitle(localizedString(QStringLiteral("dictionary_edit_title")));
    // Extra space over the column's own spacing of 6.
    content()->addSpacing(14 - 6);
    addMessage(localizedString(QStringLiteral("dictionary_edit_subtitle")), grey);
    content()->addSpacing(12 - 6);
    m_fieldBox = new DictionaryBorderedBox(buttonSurface, 14, this);
    m_fieldBox->setFixedHeight(44);
    auto *fieldRow = new QHBoxLayout(m_fieldBox);
    fieldRow->setContentsMargins(14, 0, 14, 0);
    m_field = new DictionaryTextField(localizedString(QStringLiteral("dictionary_edit_placeholder")), 14, QFont::Medium, dark,
                                      grey, m_fieldBox);
    m_field->setObjectName(QStringLiteral("dictionaryEditField"));
    m_field->setBoundText(text);
    fieldRow->addWidget(m_field);
    content()->addWidget(m_fieldBox);
    auto *noteRow = new QHBoxLayout;
    noteRow->addStretch(1);
    m_lengthNote = new QLabel(localizedString(QStringLiteral("dictionary_single_term_length_limit")), this);
    m_lengthNote->setFont(viewstyle::systemFont(14));
    viewstyle::setTextColor(*m_lengthNote, errorRed);
    noteRow->addWidget(m_lengthNote);
    content()->addSpacing(8 - 6);
    content()->addLayout(noteRow);
    m_lengthNote->hide();
    QHBoxLayout *buttons = addButtonRow();
    FilledButton *cancel = makeButton("roda_dashboard_common_cancel", dark, buttonSurface);
    m_confirm = makeButton("roda_dashboard_confirm", editorSurface, dark);
    m_confirm->setObjectName(QStringLiteral("dictionaryEditConfirm"));
    for (FilledButton *button : {cancel, m_confirm}) {
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    connect(m_field, &AuthPlainTextField::edited, this,
            [onTextChanged = std::move(actions.onTextChanged)](const QString &edited) { onTextChanged(edited); });
    connect(cancel, &QAbstractButton::clicked, this, [onCancel = std::move(actions.onCancel)] { onCancel(); });
    connect(m_confirm, &QAbstractButton::clicked, this, [onConfirm = std::move(actions.onConfirm)] { onConfirm(); });
}

void DictionaryEditTermDialogView::setText(const QString &text)
{
    m_field->setBoundText(text);
}

void DictionaryEditTermDialogView::setConfirmEnabled(bool enabled)
{
    m_confirm->setEnabled(enabled);
    m_confirm->setColors(enabled ? dark : lightGrey, editorSurface);
}

void DictionaryEditTermDialogView::setShowsLengthLimitError(bool shows)
{
    m_showsLengthLimitError = shows;
    m_fieldBox->setBorderColor(shows ? errorRed : border);
    m_lengthNote->setVisible(shows);
}

void DictionaryEditTermDialogView::showEvent(QShowEvent *event)
{
    DictionaryDialogCard::showEvent(event);
    // The field takes the focus on the next turn of the event loop, once the dialog is on screen.
    QTimer::singleShot(0, m_field, [field = QPointer<DictionaryTextField>(m_field)] {
        if (field)
            field->setFocused(true);
    });
}

#include "moc_DictionaryEditTermDialogView.cpp"

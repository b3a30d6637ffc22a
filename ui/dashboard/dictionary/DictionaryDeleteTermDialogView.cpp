#include "ui/dashboard/dictionary/DictionaryDeleteTermDialogView.h"

#include "ui/account/FilledButton.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"

#include "core/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DictionaryDeleteTermDialogView::DictionaryDeleteTermDialogView(const QString &termText, std::function<void()> onCancel,
                                                               std::function<void()> onConfirm, std::function<void()> onClose,
                                                               QWidget *parent)
    : DictionaryDialogCard({502, 168}, {20, 26, 20, 20}, 0, std::move(onClose), parent)
{
    using namespace dictionarypalette;
    addTitle(localizedString(QStringLiteral("dictionary_delete_title")));
    content()->addSpacing(6);
    addMessage(localizedFormat(QStringLiteral("dictionary_delete_message_format"), {termText}), bodyGrey)
        ->setObjectName(QStringLiteral("dictionaryDeleteMessage"));
    QHBoxLayout *buttons = addButtonRow();
    buttons->addStretch(1);
    FilledButton *cancel = makeButton("roda_dashboard_common_cancel", dark, buttonSurface);
    cancel->setFixedWidth(64);
    buttons->addWidget(cancel);
    FilledButton *confirm = makeButton("roda_dashboard_common_delete", editorSurface, deleteRed);
    confirm->setObjectName(QStringLiteral("dictionaryDeleteConfirm"));
    confirm->setFixedWidth(92);
    buttons->addWidget(confirm);
    connect(cancel, &QAbstractButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });
    connect(confirm, &QAbstractButton::clicked, this, [onConfirm = std::move(onConfirm)] { onConfirm(); });
}

#include "moc_DictionaryDeleteTermDialogView.cpp"

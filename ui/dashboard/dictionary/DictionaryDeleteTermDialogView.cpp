#include "ui/dashboard/dictionary/DictionaryDeleteTermDialogView.h"

#include "ui/account/FilledButton.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/widgets/ViewStyle.h"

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
    auto *title = new QLabel(localizedString(QStringLiteral("dictionary_delete_title")), this);
    title->setFont(viewstyle::systemFont(16, QFont::DemiBold));
    viewstyle::setTextColor(*title, dictionarypalette::title);
    content()->addWidget(title);
    content()->addSpacing(6);
    auto *message = new QLabel(localizedFormat(QStringLiteral("dictionary_delete_message_format"), {termText}), this);
    message->setObjectName(QStringLiteral("dictionaryDeleteMessage"));
    message->setWordWrap(true);
    message->setTextFormat(Qt::PlainText);
    message->setFont(viewstyle::systemFont(14));
    viewstyle::setTextColor(*message, bodyGrey);
    content()->addWidget(message);
    content()->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    FilledButton *cancel = makeButton("roda_dashboard_common_cancel", dark, buttonSurface, this);
    cancel->setFixedWidth(64);
    buttons->addWidget(cancel);
    FilledButton *confirm = makeButton("roda_dashboard_common_delete", editorSurface, deleteRed, this);
    confirm->setObjectName(QStringLiteral("dictionaryDeleteConfirm"));
    confirm->setFixedWidth(92);
    buttons->addWidget(confirm);
    content()->addLayout(buttons);
    connect(cancel, &QAbstractButton::clicked, this, [onCancel = std::move(onCancel)] { onCancel(); });
    connect(confirm, &QAbstractButton::clicked, this, [onConfirm = std::move(onConfirm)] { onConfirm(); });
}

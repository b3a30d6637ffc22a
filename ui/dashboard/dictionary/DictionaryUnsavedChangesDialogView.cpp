#include "ui/dashboard/dictionary/DictionaryUnsavedChangesDialogView.h"

#include "ui/account/FilledButton.h"
#include "ui/dashboard/dictionary/DictionaryAssetImage.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"
#include "ui/widgets/ViewStyle.h"

#include "core/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

DictionaryUnsavedChangesDialogView::DictionaryUnsavedChangesDialogView(std::function<void()> onStay,
                                                                       std::function<void()> onDiscard,
                                                                       std::function<void()> onClose, QWidget *parent)
    : DictionaryDialogCard({380, 228}, {20, 14, 20, 16}, 0, std::move(onClose), parent)
{
    using namespace dictionarypalette;
    auto *image = new DictionaryAssetImage(QStringLiteral("dictionary_no_save"), {64, 64}, this);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    content()->addWidget(image, 0, Qt::AlignHCenter);
    content()->addSpacing(12);
    auto *heading = new QLabel(localizedString(QStringLiteral("dictionary_unsaved_title")), this);
    heading->setFont(viewstyle::systemFont(16, QFont::DemiBold));
    viewstyle::setTextColor(*heading, title);
    content()->addWidget(heading, 0, Qt::AlignHCenter);
    content()->addSpacing(8);
    auto *message = new QLabel(localizedString(QStringLiteral("dictionary_unsaved_message")), this);
    message->setAlignment(Qt::AlignHCenter);
    message->setWordWrap(true);
    message->setFont(viewstyle::systemFont(14));
    viewstyle::setTextColor(*message, bodyGrey);
    content()->addWidget(message);
    content()->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    FilledButton *stay = makeButton("dictionary_unsaved_stay", dark, buttonSurface, this);
    FilledButton *discard = makeButton("dictionary_unsaved_discard", editorSurface, dark, this);
    discard->setObjectName(QStringLiteral("dictionaryUnsavedDiscard"));
    for (FilledButton *button : {stay, discard}) {
        button->setFixedWidth(164);
        buttons->addWidget(button);
    }
    content()->addLayout(buttons);
    connect(stay, &QAbstractButton::clicked, this, [onStay = std::move(onStay)] { onStay(); });
    connect(discard, &QAbstractButton::clicked, this, [onDiscard = std::move(onDiscard)] { onDiscard(); });
}

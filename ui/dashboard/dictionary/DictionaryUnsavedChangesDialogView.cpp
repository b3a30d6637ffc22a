#include "ui/dashboard/dictionary/DictionaryUnsavedChangesDialogView.h"

#include "ui/account/FilledButton.h"
#include "ui/dashboard/dictionary/DictionaryAssetImage.h"
#include "ui/dashboard/dictionary/DictionaryPalette.h"

#include "core/Localization.h"

#include <QHBoxLayout>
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
    addTitle(localizedString(QStringLiteral("dictionary_unsaved_title")), Qt::AlignHCenter);
    content()->addSpacing(8);
    addMessage(localizedString(QStringLiteral("dictionary_unsaved_message")), bodyGrey, Qt::AlignHCenter);
    QHBoxLayout *buttons = addButtonRow();
    FilledButton *stay = makeButton("dictionary_unsaved_stay", dark, buttonSurface);
    FilledButton *discard = makeButton("dictionary_unsaved_discard", editorSurface, dark);
    discard->setObjectName(QStringLiteral("dictionaryUnsavedDiscard"));
    for (FilledButton *button : {stay, discard}) {
        button->setFixedWidth(164);
        buttons->addWidget(button);
    }
    connect(stay, &QAbstractButton::clicked, this, [onStay = std::move(onStay)] { onStay(); });
    connect(discard, &QAbstractButton::clicked, this, [onDiscard = std::move(onDiscard)] { onDiscard(); });
}

#include "moc_DictionaryUnsavedChangesDialogView.cpp"

#pragma once

#include "ui/dashboard/dictionary/DictionaryDialogCard.h"

// Asks before the window closes or the program quits with an unsaved dictionary draft: an
// image, a title, a message, and stay and discard buttons, on a 380 x 228 card.
class DictionaryUnsavedChangesDialogView final : public DictionaryDialogCard
{
    Q_OBJECT

public:
    DictionaryUnsavedChangesDialogView(std::function<void()> onStay, std::function<void()> onDiscard,
                                       std::function<void()> onClose, QWidget *parent = nullptr);
};

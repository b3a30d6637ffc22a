#pragma once

#include "ui/dashboard/dictionary/DictionaryDialogCard.h"

// Asks before a saved word is deleted: a title, the word in a message that wraps as far as it
// needs, and cancel and delete buttons, on a 502 x 168 card.
class DictionaryDeleteTermDialogView final : public DictionaryDialogCard
{
    Q_OBJECT

public:
    DictionaryDeleteTermDialogView(const QString &termText, std::function<void()> onCancel, std::function<void()> onConfirm,
                                   std::function<void()> onClose, QWidget *parent = nullptr);
};

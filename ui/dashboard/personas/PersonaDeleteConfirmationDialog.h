#pragma once

#include <QWidget>

#include <functional>

// The card that asks before a persona is deleted: a title with a close button, one line of
// message, and Cancel and Confirm side by side. Closing and Cancel both cancel; the card never
// closes itself.
class PersonaDeleteConfirmationDialog final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumWidth = 380;

    PersonaDeleteConfirmationDialog(std::function<void()> onCancel, std::function<void()> onConfirm, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

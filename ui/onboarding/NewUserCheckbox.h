#pragma once

#include <QAbstractButton>

// The welcome prompt's 16-point checkbox: an orange rounded square with a check mark when checked,
// a grey outline when not. Clicking it toggles.
class NewUserCheckbox final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit NewUserCheckbox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

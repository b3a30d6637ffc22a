#pragma once

#include <QWidget>

// The green "sent" note over the help sheet: a check mark and the thanks, on a faint green tint.
class HelpSupportToast final : public QWidget
{
    Q_OBJECT

public:
    explicit HelpSupportToast(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include <QWidget>

// Dims whatever lies under it with black at 20 % opacity, and takes the clicks meant for it.
class UserAgreementsMaskView final : public QWidget
{
    Q_OBJECT

public:
    explicit UserAgreementsMaskView(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

#pragma once

#include <QAbstractButton>

// The onboarding's outlined button: ink title on no fill, a thin light border.
class SecondaryOutlineButton final : public QAbstractButton
{
    Q_OBJECT

public:
    SecondaryOutlineButton(const QString &title, qreal width, qreal height, qreal cornerRadius, qreal scale,
                           QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_cornerRadius;
};

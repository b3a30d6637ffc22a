#pragma once

#include <QAbstractButton>

// The onboarding's filled call to action: white title on the accent colour, grey and unclickable
// while disabled. `width` is used as given (callers pass it scaled); height and corner radius are
// multiplied by `scale`.
class PrimaryActionButton final : public QAbstractButton
{
    Q_OBJECT

public:
    PrimaryActionButton(const QString &title, qreal width, qreal height, qreal fontSize, qreal cornerRadius, qreal scale,
                        QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_fontSize;
    qreal m_cornerRadius;
};

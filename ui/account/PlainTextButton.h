#pragma once

#include <QAbstractButton>
#include <QColor>

// A button that is only its title, drawn in one colour whether enabled or not (the owner picks
// the colour that tells the state).
class PlainTextButton final : public QAbstractButton
{
    Q_OBJECT

public:
    explicit PlainTextButton(QWidget *parent = nullptr);

    const QColor &color() const { return m_color; }
    void setColor(const QColor &color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};

#pragma once

#include <QAbstractButton>
#include <QColor>

// A plain button drawn as a filled rounded rectangle with its title centred on it: no system
// chrome, no focus frame. A click anywhere on it clicks it.
class FilledButton : public QAbstractButton
{
    Q_OBJECT

public:
    FilledButton(const QString &title, const QColor &backgroundColor, const QColor &foregroundColor, qreal cornerRadius,
                 QWidget *parent = nullptr);

    const QColor &backgroundColor() const { return m_backgroundColor; }
    const QColor &foregroundColor() const { return m_foregroundColor; }
    void setColors(const QColor &backgroundColor, const QColor &foregroundColor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_backgroundColor;
    QColor m_foregroundColor;
    qreal m_cornerRadius;
};

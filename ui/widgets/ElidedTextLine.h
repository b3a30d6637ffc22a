#pragma once

#include <QColor>
#include <QWidget>

// One line of text, cut at its tail with an ellipsis when it does not fit; takes no clicks.
class ElidedTextLine final : public QWidget
{
    Q_OBJECT

public:
    ElidedTextLine(const QString &text, const QFont &font, const QColor &color, QWidget *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    const QColor m_color;
};

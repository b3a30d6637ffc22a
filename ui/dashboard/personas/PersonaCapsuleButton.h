#pragma once

#include <QAbstractButton>
#include <QColor>

// A header button of the persona editor: its title on a capsule, no system chrome; a disabled
// button draws itself in its disabled colours.
class PersonaCapsuleButton final : public QAbstractButton
{
    Q_OBJECT

public:
    struct Look
    {
        QColor fill;
        QColor text;
    };

    PersonaCapsuleButton(qreal fontSize, QMargins padding, Look enabled, Look disabled, QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QMargins m_padding;
    Look m_enabled;
    Look m_disabled;
};

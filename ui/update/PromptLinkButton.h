#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

// The symbol a link may end with, in a square of the link's height, drawn `overlap` points into
// the text's end, with `inset` points of space after it.
struct PromptLinkTrailing
{
    QString symbol;
    qreal pointSize = 0;
    qreal overlap = 0;
    qreal inset = 0;
};

// A link drawn as its text in one colour, optionally followed by a symbol. Its size is always its
// ideal size.
class PromptLinkButton final : public QAbstractButton
{
    Q_OBJECT

public:
    PromptLinkButton(const QString &text, const QFont &font, const QColor &color, int height, PromptLinkTrailing trailing = {},
                     QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal textWidth() const;

    QColor m_color;
    int m_height;
    PromptLinkTrailing m_trailing;
};

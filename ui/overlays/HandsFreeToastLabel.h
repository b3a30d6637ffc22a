#pragma once

#include "ui/widgets/HeightForWidthCache.h"

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

// A text of the toast cards: wrapped at the widget's width into at most `lineLimit` lines, the last
// shown line ending in an ellipsis when the text goes on. Its height follows its width.
class HandsFreeToastLabel : public QWidget
{
public:
    // A `lineLimit` of 0 shows every line.
    HandsFreeToastLabel(const QString &text, const QFont &font, const QColor &color, int lineLimit, QWidget *parent = nullptr);

    // The lines shown at the current width.
    QStringList shownLines() const { return lines(m_text, m_font, width(), m_lineLimit); }

    // The lines `text` shows in `font` at `width`: wrapped at word boundaries (anywhere in a word
    // longer than the width), each line break of the text kept, cut to `lineLimit` lines.
    static QStringList lines(const QString &text, const QFont &font, qreal width, int lineLimit);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QFont m_font;
    QColor m_color;
    int m_lineLimit;
    HeightForWidthCache m_heights;
};

#include "ui/dashboard/WrappedText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

#include <functional>

namespace {

// Lays out the lines and hands each to `draw` with its text and top; returns the height used.
qreal layOut(const QString &text, const QFont &font, qreal width, int maxLines, qreal extraLineSpacing,
             const std::function<void(const QString &line, qreal top)> &draw)
{
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    layout.beginLayout();
    qreal top = 0;
    int lines = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++lines;
        const bool last = lines == maxLines;
        QString shown = text.mid(line.textStart(), line.textLength());
        if (last && line.textStart() + line.textLength() < text.size())
            shown = metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
        if (draw)
            draw(shown.trimmed(), top);
        top += metrics.height();
        if (last)
            break;
        top += extraLineSpacing;
    }
    layout.endLayout();
    return top;
}

} // namespace

qreal drawWrappedText(QPainter &painter, const QString &text, const QFont &font, const QColor &color, const QRectF &box,
                      int maxLines, qreal extraLineSpacing)
{
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    const QFontMetricsF metrics(font);
    const qreal height = layOut(text, font, box.width(), maxLines, extraLineSpacing, [&](const QString &line, qreal top) {
        painter.drawText(QPointF(box.left(), box.top() + top + metrics.ascent()), line);
    });
    painter.restore();
    return height;
}

qreal wrappedTextHeight(const QString &text, const QFont &font, qreal width, int maxLines, qreal extraLineSpacing)
{
    return layOut(text, font, width, maxLines, extraLineSpacing, nullptr);
}

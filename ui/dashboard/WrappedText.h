#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// Draws `text` word-wrapped into `box` from its top, at most `maxLines` lines, the last one cut
// with an ellipsis when the text goes on; `extraLineSpacing` is added between lines. Returns
// the height used.
qreal drawWrappedText(QPainter &painter, const QString &text, const QFont &font, const QColor &color, const QRectF &box,
                      int maxLines, qreal extraLineSpacing = 0);
// The height drawWrappedText would use.
qreal wrappedTextHeight(const QString &text, const QFont &font, qreal width, int maxLines, qreal extraLineSpacing = 0);

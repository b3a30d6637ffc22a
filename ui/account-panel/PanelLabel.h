#pragma once

#include <QFont>

class QColor;
class QLabel;
class QString;
class QWidget;

// A label of the panel's cards: `text` shown verbatim in the system font at `pixelSize` and
// `weight`, in `color`; `wraps` lets it take as many lines as it needs.
QLabel *panelLabel(const QString &text, qreal pixelSize, QFont::Weight weight, const QColor &color, QWidget *parent,
                   bool wraps = false);

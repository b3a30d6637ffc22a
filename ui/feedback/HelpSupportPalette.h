#pragma once

#include <QColor>
#include <QFont>

class QLabel;
class QPushButton;
class QWidget;

// The help sheet's colours and the two kinds of controls its parts are made of.
namespace helpsupport {

inline const QColor titleColor(41, 41, 41);
inline const QColor hintColor(158, 158, 158);
inline const QColor linkColor(252, 93, 30);
inline const QColor counterColor(189, 189, 189);
inline const QColor alertColor(229, 72, 72);

// A plain-text label, its text set by its owner.
QLabel *label(qreal size, QFont::Weight weight, const QColor &color, QWidget *parent);
// A button drawn only by its label: no bezel, no background.
QPushButton *plainButton(QWidget *parent);

} // namespace helpsupport

#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Where a sheet, panel or dialog card over a window's content stands: in the middle of its area,
// at the size Qt will really give it. Qt holds a widget to its own minimum and maximum size
// whatever geometry it is given, keeping the top-left corner: a view centred at any other size
// would stand off the middle.
namespace overlayplacement {

// The geometry of `view` centred in `area`: its size hint within the limits of its place
// (`minimum`, `maximum`) and within the area, as high as its width needs (up to the area's
// height), and then within the view's own minimum and maximum size. A view whose minimum is larger
// than the area overflows it equally on both sides.
QRect centred(const QWidget &view, const QRect &area, QSize minimum, QSize maximum);

} // namespace overlayplacement

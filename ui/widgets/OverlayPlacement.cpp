#include "ui/widgets/OverlayPlacement.h"

#include <QWidget>

#include <algorithm>

namespace {

// `wanted` within [least, most]; where the two cross, `least` wins, as it does in Qt.
int within(int wanted, int least, int most)
{
    return std::max(std::min(wanted, most), least);
}

} // namespace

QRect overlayplacement::centred(const QWidget &view, const QRect &area, QSize minimum, QSize maximum)
{
    const QSize hint = view.sizeHint();
    const int width = within(std::min(within(hint.width(), minimum.width(), maximum.width()), area.width()), view.minimumWidth(),
                             view.maximumWidth());
    int height = std::min(within(hint.height(), minimum.height(), maximum.height()), area.height());
    if (view.hasHeightForWidth())
        height = std::min(area.height(), std::max(height, view.heightForWidth(width)));
    height = within(height, view.minimumHeight(), view.maximumHeight());
    return {area.x() + (area.width() - width) / 2, area.y() + (area.height() - height) / 2, width, height};
}

#include "dashboard/HomeScrollThumb.h"

#include <algorithm>
#include <cmath>

std::optional<HomeScrollThumb> HomeScrollThumb::place(double contentHeight, double viewportHeight, double scrollOffset)
{
    constexpr double topInset = 39;
    constexpr double bottomInset = 16;
    constexpr double minimumLength = 32;
    const double maxOffset = std::max(contentHeight - viewportHeight, 0.0);
    const double track = viewportHeight - topInset - bottomInset;
    if (!(track > 1) || !(maxOffset > 1))
        return std::nullopt;
    const double length = std::max(viewportHeight / contentHeight * track, minimumLength);
    const double progress = std::isnan(scrollOffset) ? 0 : std::clamp(scrollOffset / maxOffset, 0.0, 1.0);
    return HomeScrollThumb{topInset + (track - length) * progress, length};
}

#pragma once

#include <optional>

// Where the home page's own scroll thumb sits: in the visible height less 39 points at the top
// and 16 at the bottom, at least 32 long, moved down as far as the offset has gone through what
// can be scrolled. None when there is nothing (more than a point) to scroll or no room for it.
struct HomeScrollThumb
{
    double top = 0;
    double length = 0;

    friend bool operator==(const HomeScrollThumb &, const HomeScrollThumb &) = default;

    static std::optional<HomeScrollThumb> place(double contentHeight, double viewportHeight, double scrollOffset);
};

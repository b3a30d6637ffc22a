#pragma once

#include <array>
#include <functional>
#include <limits>

// The heights a widget answered for its last few widths. Layout asks a widget's height for a
// width many times a pass, and a text's height costs laying the text out; the widget clears the
// cache when what its height depends on (its text, its font) changes.
class HeightForWidthCache
{
public:
    // The height at `width`: `measure(width)` the first time, the kept answer after.
    int height(int width, const std::function<int(int width)> &measure) const;
    void clear();

private:
    struct Entry
    {
        int width = std::numeric_limits<int>::min();
        int height = 0;
    };

    // A layout pass asks at the widget's width and at its size hint's; a resize brings a new one.
    static constexpr int kept = 4;
    mutable std::array<Entry, kept> m_entries;
    mutable int m_next = 0;
};

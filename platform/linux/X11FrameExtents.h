#pragma once

#include <QMargins>

#include <optional>

// The frame a window manager draws around the top-level X window `window`, as it reports it in
// the window's _NET_FRAME_EXTENTS. For a window it does not manage (not yet, or no longer), where
// it offers to tell (_NET_REQUEST_FRAME_EXTENTS), it is asked afresh and its answer awaited until
// `waitMs` have passed. None without an X server, or when the window manager does not say.
std::optional<QMargins> x11FrameExtents(unsigned long window, int waitMs);

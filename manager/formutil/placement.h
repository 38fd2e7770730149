// Where a restored window may stand: somewhere a person can reach it. Works in
// the screens' logical coordinates (what the platform reports at any scale).
#pragma once

#include <vector>

#include "vcl/types.h"

namespace nuvrel::formutil {

// The height of a window's title bar from its outer top edge.
inline constexpr int kTitleBarHeight = 24;
// How much of the title bar's width a person needs to grab it.
inline constexpr int kGrabWidth = 48;

// Whether some screen shows the window's whole title bar height over at least
// kGrabWidth of its width (all of it for a narrower window).
bool TitleBarShows(const vcl::TRect& window, const std::vector<vcl::TRect>& screens);

// The window unchanged where its title bar shows; otherwise moved (size kept)
// onto the nearest screen, as far inside as its size allows, its top-left
// corner on the screen. No screens: unchanged.
vcl::TRect PlaceOnScreen(const vcl::TRect& window, const std::vector<vcl::TRect>& screens);

// Where a window with no saved place opens when no window manager places it:
// beside the launcher, covering neither it nor the windows already placed.
// Candidates are the corners the launcher and the placed windows leave free
// (right of or below each of them, or at the screen's edges); the first that
// fits wholly on the screen and covers nothing wins, the nearest to the
// launcher's right edge first. Where none is free, the window steps kCascadeStep
// right and down from the last placed one (the launcher when none is), so that
// every title bar shows, kept on the screen.
inline constexpr int kCascadeStep = kTitleBarHeight + 4;
vcl::TRect CascadePlace(int width, int height, const vcl::TRect& launcher, const vcl::TRect& screen,
                        const std::vector<vcl::TRect>& placed);

}  // namespace nuvrel::formutil

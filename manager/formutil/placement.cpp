/*
 * Works out window positions from plain rectangles, touching no form itself. PlaceOnScreen keeps a
 * window that TitleBarShows accepts and otherwise clamps it into the nearest screen; CascadePlace
 * tries corner positions around occupied rectangles and falls back to a stepped, clamped one. No
 * state is kept between calls, so the caller of CascadePlace must pass in the windows it has
 * already placed.
 */
#include "manager/formutil/placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

namespace nuvrel::formutil {
namespace {

// Squared distance between two rectangles (0 where they meet).
std::int64_t Distance(const vcl::TRect& a, const vcl::TRect& b) {
  std::int64_t dx = std::max<std::int64_t>({0, std::int64_t{b.Left} - a.Right, std::int64_t{a.Left} - b.Right});
  std::int64_t dy = std::max<std::int64_t>({0, std::int64_t{b.Top} - a.Bottom, std::int64_t{a.Top} - b.Bottom});
  return dx * dx + dy * dy;
}

// Shared area; rectangles that only touch give 0. Both sides are tested because two negative ones
// would multiply to a positive area.
std::int64_t Overlap(const vcl::TRect& a, const vcl::TRect& b) {
  std::int64_t w = std::int64_t{std::min(a.Right, b.Right)} - std::max(a.Left, b.Left);
  std::int64_t h = std::int64_t{std::min(a.Bottom, b.Bottom)} - std::max(a.Top, b.Top);
  return w > 0 && h > 0 ? w * h : 0;
}

// With `high` below `low` the result is `low`: a window wider than its screen gets the screen's
// left edge, not a negative offset.
int Clamp(int value, int low, int high) {
  return std::max(low, std::min(value, std::max(low, high)));
}

}  // namespace

bool TitleBarShows(const vcl::TRect& window, const std::vector<vcl::TRect>& screens) {
  const std::int64_t need = std::min(std::int64_t{kGrabWidth}, std::int64_t{window.Right} - window.Left);
  for (const vcl::TRect& s : screens) {
    if (std::int64_t{window.Top} < s.Top || std::int64_t{window.Top} + kTitleBarHeight > s.Bottom) continue;
    // Each screen is judged alone: 30 units on one and 30 on its neighbour do not add up to the 48
    // needed.
    std::int64_t visible = std::int64_t{std::min(window.Right, s.Right)} - std::max(window.Left, s.Left);
    if (visible >= need && visible > 0) return true;
  }
  return false;
}

vcl::TRect PlaceOnScreen(const vcl::TRect& window, const std::vector<vcl::TRect>& screens) {
  if (screens.empty() || TitleBarShows(window, screens)) return window;
  const vcl::TRect* nearest = nullptr;
  std::int64_t best_distance = std::numeric_limits<std::int64_t>::max();
  std::int64_t best_overlap = -1;
  for (const vcl::TRect& s : screens) {
    std::int64_t d = Distance(window, s);
    std::int64_t o = Overlap(window, s);
    // Several screens can be at distance 0, so the larger overlap decides; a full tie keeps the
    // earlier screen.
    if (d < best_distance || (d == best_distance && o > best_overlap)) {
      nearest = &s;
      best_distance = d;
      best_overlap = o;
    }
  }
  const int width = window.Right - window.Left;
  const int height = window.Bottom - window.Top;
  // For a window 800 wide at 2000 and a screen from 0 to 1920, the limit is 1120, which becomes
  // `left`.
  int left = Clamp(window.Left, nearest->Left, nearest->Right - width);
  int top = Clamp(window.Top, nearest->Top, nearest->Bottom - height);
  return vcl::TRect{left, top, left + width, top + height};
}

vcl::TRect CascadePlace(int width, int height, const vcl::TRect& launcher, const vcl::TRect& screen,
                        const std::vector<vcl::TRect>& placed) {
  // The launcher goes in first, so that `taken.back()` below is the launcher when `placed` is
  // empty.
  std::vector<vcl::TRect> taken{launcher};
  taken.insert(taken.end(), placed.begin(), placed.end());
  std::vector<int> xs{screen.Left, screen.Right - width};
  std::vector<int> ys{screen.Top, screen.Bottom - height};
  for (const vcl::TRect& t : taken) {
    xs.insert(xs.end(), {t.Right, t.Left, t.Left - width});
    ys.insert(ys.end(), {t.Top, t.Bottom, t.Top - height});
  }
  auto at = [&](int x, int y) { return vcl::TRect{x, y, x + width, y + height}; };
  auto covers_nothing = [&](const vcl::TRect& r) {
    if (r.Left < screen.Left || r.Top < screen.Top || r.Right > screen.Right || r.Bottom > screen.Bottom) return false;
    return std::none_of(taken.begin(), taken.end(), [&](const vcl::TRect& t) { return Overlap(r, t) > 0; });
  };
  // Nearest to the launcher's top right corner; ties go to the upper, then the left one.
  auto cost = [&](int x, int y) {
    std::int64_t dx = std::int64_t{x} - launcher.Right, dy = std::int64_t{y} - launcher.Top;
    return dx * dx + dy * dy;
  };
  std::optional<vcl::TRect> best;
  std::int64_t best_cost = 0;
  for (int y : ys)
    for (int x : xs) {
      vcl::TRect r = at(x, y);
      if (!covers_nothing(r)) continue;
      std::int64_t c = cost(x, y);
      // The tie rule compares positions, so the result does not depend on the order of the
      // candidates.
      if (!best || c < best_cost || (c == best_cost && (y < best->Top || (y == best->Top && x < best->Left)))) {
        best = r;
        best_cost = c;
      }
    }
  if (best) return *best;
  const vcl::TRect& last = taken.back();
  int left = Clamp(last.Left + kCascadeStep, screen.Left, screen.Right - width);
  int top = Clamp(last.Top + kCascadeStep, screen.Top, screen.Bottom - height);
  return at(left, top);
}

}  // namespace nuvrel::formutil

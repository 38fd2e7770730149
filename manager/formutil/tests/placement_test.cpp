// Where a restored window lands: unchanged where a person can grab its title
// bar on some screen, else on the nearest screen with its size kept.
#include "manager/formutil/placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nuvrel::formutil::PlaceOnScreen;
using nuvrel::vcl::TRect;

namespace {

TRect At(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}

std::string Show(const TRect& r) {
  return std::to_string(r.Left) + "," + std::to_string(r.Top) + " " + std::to_string(r.Width()) + "x" +
         std::to_string(r.Height());
}

}  // namespace

TEST(PlacementTest, AWindowOffEveryScreenComesOntoTheNearest) {
  const std::vector<TRect> one{At(0, 0, 1600, 1200)};
  // Two monitors side by side, the right one lower and smaller.
  const std::vector<TRect> two{At(0, 0, 1920, 1080), At(1920, 200, 1280, 800)};
  // Scale 2 on a 1600 x 1200 screen: 800 x 600 logical pixels.
  const std::vector<TRect> scaled{At(0, 0, 800, 600)};
  struct Case {
    const char* what;
    std::vector<TRect> screens;
    TRect window;
    TRect expected;
  };
  const Case cases[] = {
      {"on the screen", one, At(100, 80, 478, 220), At(100, 80, 478, 220)},
      {"partly off to the right, title bar grabbable", one, At(1500, 80, 478, 220), At(1500, 80, 478, 220)},
      {"partly off at the bottom, title bar shows", one, At(100, 1100, 478, 220), At(100, 1100, 478, 220)},
      {"title bar above the screen", one, At(100, -10, 478, 220), At(100, 0, 478, 220)},
      {"title bar below the screen", one, At(100, 1190, 478, 220), At(100, 980, 478, 220)},
      {"only a sliver of the title bar on screen", one, At(1580, 80, 478, 220), At(1122, 80, 478, 220)},
      {"left of the screen", one, At(-470, 80, 478, 220), At(0, 80, 478, 220)},
      {"Top and Left of 32767", one, At(32767, 32767, 478, 220), At(1122, 980, 478, 220)},
      {"Top and Left of -32767", one, At(-32767, -32767, 478, 220), At(0, 0, 478, 220)},
      {"larger than the screen: its top-left corner on it", scaled, At(900, 700, 1000, 700), At(0, 0, 1000, 700)},
      {"saved at 850,400 at scale 1, shown at scale 2", scaled, At(850, 400, 478, 220), At(322, 380, 478, 220)},
      {"on the second monitor", two, At(2000, 300, 478, 220), At(2000, 300, 478, 220)},
      {"in the gap above the lower monitor", two, At(2000, 50, 478, 220), At(2000, 200, 478, 220)},
      {"beyond a monitor that is gone", two, At(3400, 300, 478, 220), At(2722, 300, 478, 220)},
      {"below both", two, At(500, 2000, 478, 220), At(500, 860, 478, 220)},
      {"no screen known: left alone", {}, At(32767, 32767, 478, 220), At(32767, 32767, 478, 220)},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(PlaceOnScreen(c.window, c.screens)), Show(c.expected)) << c.what;
}

// Where a restored window lands: unchanged where a person can grab its title
// bar on some screen, else on the nearest screen with its size kept.
#include "manager/formutil/placement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using nuvrel::formutil::PlaceOnScreen;
using nuvrel::vcl::TRect;

namespace {

// TRect holds edges, so width and height become Right and Bottom: At(100, 80, 478, 220) ends at
// 578 and 300.
TRect At(int left, int top, int width, int height) {
  return TRect{left, top, left + width, top + height};
}

// Comparing this text instead of the rectangles makes a failed check print place and size, such as
// "1122,980 478x220".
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
  // A window stays if enough of its title bar shows: 100 pixels at Left 1500 will do, 20 at Left
  // 1580 will not. Otherwise it moves just far enough to fit, 1600 - 478 = 1122 and 1200 - 220 =
  // 980 at most. Both directions are fitted then: at 850,400 on 800 x 600, Top becomes 380
  // although 400 lies on the screen.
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

// Windows with no saved place and no window manager: beside the launcher,
// none covering another.
TEST(PlacementTest, CascadeBesideTheLauncher) {
  using nuvrel::formutil::CascadePlace;
  const TRect screen = At(0, 0, 1600, 1200);
  const TRect launcher = At(200, 120, 167, 195);
  struct Case {
    const char* what;
    TRect launcher, screen;
    std::vector<TRect> placed;
    int width, height;
    TRect expected;
  };
  // Right of the launcher is 200 + 167 = 367, and right of the first window 367 + 155 = 522. Below
  // the launcher is 120 + 195 = 315, flush at 367 - 155 = 212. At the screen's edge Left is 1600 -
  // 155 = 1445. With no room left, Left steps from 0 to 28, and Top is held at 600 - 444 = 156 so
  // that the window still ends on the screen.
  const Case cases[] = {
      {"the first: right of the launcher, level with it", launcher, screen, {}, 155, 444, At(367, 120, 155, 444)},
      {"the next: right of the one before", launcher, screen, {At(367, 120, 155, 444)}, 156, 518,
       At(522, 120, 156, 518)},
      {"a window right of the launcher: below the launcher, flush with its right edge", launcher, screen,
       {At(367, 100, 900, 300)}, 155, 444, At(212, 315, 155, 444)},
      {"the launcher at the right edge: below it, on the screen", At(1400, 120, 167, 195), screen, {}, 155, 444,
       At(1445, 315, 155, 444)},
      {"no room anywhere: a step right and down from the last, on the screen", At(0, 0, 167, 195), At(0, 0, 800, 600),
       {At(167, 0, 633, 600), At(0, 195, 167, 405)}, 155, 444, At(28, 156, 155, 444)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Show(CascadePlace(c.width, c.height, c.launcher, c.screen, c.placed)), Show(c.expected)) << c.what;

  // The six I/O windows one after another: all on the screen, none over another or the launcher.
  const int sizes[][2] = {{155, 444}, {156, 518}, {330, 289}, {205, 478}, {161, 480}, {330, 289}};
  std::vector<TRect> placed;
  for (const auto& size : sizes) {
    // Each call gets the windows placed before it, so the order of the sizes affects the result.
    TRect r = CascadePlace(size[0], size[1], launcher, screen, placed);
    EXPECT_EQ(r.Width(), size[0]);
    EXPECT_EQ(r.Height(), size[1]);
    EXPECT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= 1600 && r.Bottom <= 1200) << Show(r);
    placed.push_back(r);
  }
  for (std::size_t i = 0; i < placed.size(); ++i) {
    // The comparisons are strict, so windows that merely touch do not count as covering: one at
    // Left 367 is clear of a launcher whose Right is 367.
    EXPECT_FALSE(placed[i].Left < launcher.Right && launcher.Left < placed[i].Right && placed[i].Top < launcher.Bottom &&
                 launcher.Top < placed[i].Bottom)
        << Show(placed[i]) << " covers the launcher";
    // Going up to i checks each pair once and never a window against itself.
    for (std::size_t j = 0; j < i; ++j)
      EXPECT_FALSE(placed[i].Left < placed[j].Right && placed[j].Left < placed[i].Right &&
                   placed[i].Top < placed[j].Bottom && placed[j].Top < placed[i].Bottom)
          << Show(placed[i]) << " covers " << Show(placed[j]);
  }
}

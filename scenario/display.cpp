/*
 * Looks at an X display and works it by starting xdotool anew for each look and each input,
 * keeping nothing between calls but the display's name and environment. Looks go through
 * Windows(), which parses a fresh snapshot, and the waits poll it until their condition holds or
 * the limit runs out. Input goes through Xdotool(), which throws on failure. A Window is such a
 * snapshot: input adds its x and y to get screen coordinates, so after a move it must be looked up
 * again.
 */
#include "scenario/display.h"

#include <sstream>
#include <stdexcept>

namespace nuvrel::scenario {

namespace {
constexpr milliseconds kLookEvery{50};

// The caller has already matched `key` at the start of the line; "X=-12" gives -12, and a value
// that is no number throws.
int Field(const std::string& line, const char* key) {
  return std::stoi(line.substr(std::string(key).size()));
}
}  // namespace

Display::Display(std::string name) : name_(std::move(name)), env_(CurrentEnvironment()) {
  env_["DISPLAY"] = name_;
}

std::string Display::Xdotool(const std::vector<std::string>& args) const {
  Output r = RunProgram("/usr/bin/xdotool", args, env_, milliseconds(20000));
  if (r.status != 0) {
    std::string what = "xdotool";
    for (const auto& a : args) what += " " + a;
    throw std::runtime_error(what + " failed (" + std::to_string(r.status) + "): " + r.err);
  }
  return r.out;
}

std::vector<Window> Display::Windows() const {
  // The root's children are the top-level windows (there is no window
  // manager to reparent them). Names come first, then one geometry block each.
  Output r = RunProgram("/usr/bin/xdotool",
                 {"search", "--onlyvisible", "--maxdepth", "1", "--name", "", "getwindowname", "%@",
                  "getwindowgeometry", "--shell", "%@"},
                 env_, milliseconds(20000));
  std::vector<Window> windows;
  // Any other failed run counts as an empty screen too, so a wait for a window just looks again.
  if (r.status != 0) return windows;  // none found
  std::vector<std::string> lines;
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::size_t blocks = 0;
  // The output does not say how many names lead it; there is one per geometry block, so counting
  // the blocks tells where the names end.
  for (const auto& l : lines) blocks += l.rfind("WINDOW=", 0) == 0;
  if (blocks > lines.size()) return windows;
  for (std::size_t i = 0; i < blocks; ++i) windows.push_back(Window{0, lines[i]});
  std::size_t w = 0;
  for (std::size_t i = blocks; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    if (l.rfind("WINDOW=", 0) == 0) {
      if (i != blocks) ++w;
      windows[w].id = std::stoul(l.substr(7));
    } else if (l.rfind("X=", 0) == 0) {
      windows[w].x = Field(l, "X=");
    } else if (l.rfind("Y=", 0) == 0) {
      windows[w].y = Field(l, "Y=");
    } else if (l.rfind("WIDTH=", 0) == 0) {
      windows[w].width = Field(l, "WIDTH=");
    } else if (l.rfind("HEIGHT=", 0) == 0) {
      windows[w].height = Field(l, "HEIGHT=");
    }
  }
  return windows;
}

std::optional<Window> Display::WaitForWindow(const std::string& name, milliseconds limit) const {
  // A negative width stands for any size.
  return WaitForWindow(name, -1, -1, limit);
}

std::optional<Window> Display::WaitForWindow(const std::string& name, int width, int height,
                                             milliseconds limit) const {
  return WaitForWindow(
      name, [&](const Window& w) { return width < 0 || (w.width == width && w.height == height); }, limit);
}

std::optional<Window> Display::WaitForWindow(const std::string& name, const std::function<bool(const Window&)>& fits,
                                             milliseconds limit) const {
  std::optional<Window> found;
  WaitUntil(
      [&] {
        for (const Window& w : Windows())
          if (w.name == name && fits(w)) {
            // A copy of the first match in Windows() order; it stays empty when the limit runs
            // out.
            found = w;
            return true;
          }
        return false;
      },
      limit, kLookEvery);
  return found;
}

// Also true at once when no such window was ever shown, so wait for it to appear first where that
// matters.
bool Display::WaitForNoWindow(const std::string& name, milliseconds limit) const {
  return WaitUntil(
      [&] {
        for (const Window& w : Windows())
          if (w.name == name) return false;
        return true;
      },
      limit, kLookEvery);
}

void Display::Click(const Window& window, int x, int y, int button) const {
  Xdotool({"mousemove", std::to_string(window.x + x), std::to_string(window.y + y), "click",
           std::to_string(button)});
}

void Display::DoubleClick(const Window& window, int x, int y) const {
  // Two clicks well within the double-click time.
  Xdotool({"mousemove", std::to_string(window.x + x), std::to_string(window.y + y), "click", "--repeat",
           "2", "--delay", "60", "1"});
}

void Display::Drag(const Window& window, int fromX, int fromY, int toX, int toY) const {
  std::vector<std::string> args{"mousemove", std::to_string(window.x + fromX),
                                std::to_string(window.y + fromY), "mousedown", "1"};
  constexpr int kSteps = 6;
  for (int i = 1; i <= kSteps; ++i) {
    // Multiplying before dividing makes the last step land exactly on the target: a distance of
    // 100 gives 16, 33, 50, 66, 83, 100.
    args.insert(args.end(), {"mousemove", std::to_string(window.x + fromX + (toX - fromX) * i / kSteps),
                             std::to_string(window.y + fromY + (toY - fromY) * i / kSteps)});
  }
  args.insert(args.end(), {"mouseup", "1"});
  Xdotool(args);
}

void Display::Type(const std::string& text) const {
  Xdotool({"type", "--delay", "30", text});
}

void Display::Key(const std::string& keys) const {
  Xdotool({"key", "--delay", "30", keys});
}

// `limit` applies to the menu and to the closing separately, so a call can take about twice as
// long.
bool Display::Close(const Window& window, int x, int y, milliseconds limit) const {
  // A click makes it the active window, which then gets the keys.
  Click(window, x, y);
  Key("alt+space");
  // The menu is a window of its own, at the window's corner.
  bool menu = WaitUntil(
      [&] {
        // Known by its place alone: another window already at this exact corner would pass for the
        // menu.
        for (const Window& w : Windows())
          if (w.id != window.id && w.x == window.x && w.y == window.y) return true;
        return false;
      },
      limit, kLookEvery);
  if (!menu) return false;
  // Sent only once the menu shows; earlier, the key would go to the window itself.
  Key("s");
  return WaitUntil(
      [&] {
        // Compared by id, so another window with the same name does not matter.
        for (const Window& w : Windows())
          if (w.id == window.id) return false;
        return true;
      },
      limit, kLookEvery);
}

void Display::Move(const Window& window, int x, int y) const {
  Xdotool({"windowmove", std::to_string(window.id), std::to_string(x), std::to_string(y)});
}

bool Display::Screenshot(const std::string& path) const {
  // A copy, so the platform setting reaches this one program only.
  Environment env = env_;
  env["QT_QPA_PLATFORM"] = "xcb";
  Output r = RunProgram(NUVREL_XSHOT, {path}, env, milliseconds(30000));
  return r.status == 0;
}

}  // namespace nuvrel::scenario

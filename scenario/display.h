// What a person sees on an X display and does there: the mapped top-level
// windows with their names, places and sizes, and mouse and keyboard input
// through the X server's test extension (xdotool), so the programs get the
// same events as from real hands.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "testsupport/process.h"

namespace nuvrel::scenario {

using testsupport::CurrentEnvironment;
using testsupport::Environment;
using testsupport::milliseconds;
using testsupport::Output;
using testsupport::Process;
using testsupport::RunProgram;
using testsupport::WaitUntil;

struct Window {
  unsigned long id = 0;
  std::string name;
  int x = 0, y = 0, width = 0, height = 0;
};

class Display {
 public:
  // `name` is the DISPLAY value (":N").
  explicit Display(std::string name);

  const std::string& Name() const { return name_; }

  // The mapped (visible) top-level windows, in stacking order.
  std::vector<Window> Windows() const;
  // The visible window named exactly `name`, once there is one (at most `limit`).
  std::optional<Window> WaitForWindow(const std::string& name, milliseconds limit) const;
  // Waits until the window `name` is shown with this client size.
  std::optional<Window> WaitForWindow(const std::string& name, int width, int height, milliseconds limit) const;
  // The visible window named `name` for which `fits` holds (at most `limit`).
  std::optional<Window> WaitForWindow(const std::string& name, const std::function<bool(const Window&)>& fits,
                                      milliseconds limit) const;
  // Whether no visible window is named `name` any more (at most `limit`).
  bool WaitForNoWindow(const std::string& name, milliseconds limit) const;

  // Mouse input at (x, y) inside `window`'s client area.
  void Click(const Window& window, int x, int y, int button = 1) const;
  void DoubleClick(const Window& window, int x, int y) const;
  // Presses at `from`, moves in steps to `to`, releases (both inside `window`).
  void Drag(const Window& window, int fromX, int fromY, int toX, int toY) const;
  // Keys to whatever has the keyboard focus: text as typed, or key names
  // ("Return", "alt+F4", "Down").
  void Type(const std::string& text) const;
  void Key(const std::string& keys) const;
  // Closes a window as a person does without a title bar: a click at (x, y),
  // a spot inside it where a click changes nothing, then Alt+Space opens its
  // system menu and "S" chooses Schließen (the German programs).
  // Whether the window is gone within `limit`.
  bool Close(const Window& window, int x, int y, milliseconds limit) const;
  // Moves a top-level window (without a window manager nothing else does);
  // the caller waits for it to arrive.
  void Move(const Window& window, int x, int y) const;

  // The whole screen as a PNG file (the project's xshot tool); whether it was written.
  bool Screenshot(const std::string& path) const;

  // Runs xdotool with `args` on this display; its output. Throws when it fails.
  std::string Xdotool(const std::vector<std::string>& args) const;

 private:
  std::string name_;
  Environment env_;
};

}  // namespace nuvrel::scenario

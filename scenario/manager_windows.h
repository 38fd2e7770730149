// What the manager shows on an X display, as the scenario tests look for it:
// window names, client sizes and the places a person clicks, taken from the
// windows' layouts. Without a window manager a window's X size is its client
// size: the outer size less the frame (8 wide, 27 high).
#pragma once

#include <string>

namespace nuvrel::scenario {

constexpr int kFrameWidth = 8;
constexpr int kFrameHeight = 27;

// The tray icon, or where the desktop has no tray, its stand-in window.
inline const std::string kTrayTitle = "Einstellungen für Zentam";
constexpr int kTrayIconCentre = 16;

// The mixer control window: 167 x 195 outside.
inline const std::string kLauncherTitle = "Zentam";
constexpr int kLauncherWidth = 167 - kFrameWidth;
constexpr int kLauncherHeight = 195 - kFrameHeight;

// The launcher's check boxes (top, within Panel1 at the top of the window,
// or Panel3 and Panel2 below it); a click lands on the box's caption.
struct LauncherBox {
  const char* key;  // its key in Nuvrelmix.ini
  int x, y;
};
constexpr LauncherBox kAnalogInputsBox{"chkAnalogInputs", 30, 4 + 8};
constexpr LauncherBox kDigitalInputsBox{"chkDigitalInputs", 30, 21 + 8};
constexpr LauncherBox kAdatInputsBox{"chkAdatInputs", 30, 38 + 8};
constexpr LauncherBox kAnalogOutputsBox{"chkAnalogOutputs", 30, 59 + 8};
constexpr LauncherBox kDigitalOutputsBox{"chkDigitalOutputs", 30, 76 + 8};
constexpr LauncherBox kAdatOutputsBox{"chkAdatOutputs", 30, 92 + 8};
// Panel3 (height 28) follows Panel1 (height 113).
constexpr LauncherBox kSettingsBox{"chkSettings", 30, 113 + 8 + 7};
// A spot where a click changes nothing: Panel3, right of the settings box.
constexpr int kLauncherQuietX = kLauncherWidth - 10;
constexpr int kLauncherQuietY = 113 + 3;

// An I/O window's client size when it opens: its design width (one strip),
// its design height.
struct IoWindowLook {
  const char* title;
  int width, height;  // outer, as the state file keeps them
  int ClientWidth() const { return width - kFrameWidth; }
  int ClientHeight() const { return height - kFrameHeight; }
};
constexpr IoWindowLook kAnalogInputsLook{"Analog Input", 155, 444};
constexpr IoWindowLook kDigitalInputsLook{"Digital Input", 156, 518};
constexpr IoWindowLook kAdatInputsLook{"ADAT Inputs", 330, 289};
constexpr IoWindowLook kAnalogOutputsLook{"Analog Output", 205, 478};
constexpr IoWindowLook kDigitalOutputsLook{"Digital Output", 161, 480};
constexpr IoWindowLook kAdatOutputsLook{"ADAT Outputs", 330, 289};
// The settings dialog on the first card: 451 x 384 outside.
constexpr IoWindowLook kSettingsLook{"Nuvrel Einstellungen Karte #1", 451, 384};

// Places a person clicks in the first card's strip (client coordinates; the
// strip's scroll box starts at (2, 2), its header is 19 high).
struct Spot {
  int x, y;
};
// Analog Input: the monitor target " &Digital Ausgang" (pnRouteParent at
// (4, 2) in pnInpMon).
constexpr Spot kMonitorDigitalOut{2 + 4 + 8 + 40, 2 + 19 + 2 + 33 + 8};
// Analog Output: the playback source " &Analog Input" (pnRouteParent at (2, 0)
// in pnPlaybackSel).
constexpr Spot kPlaybackAnalogIn{2 + 2 + 10 + 40, 2 + 19 + 48 + 7};
// Analog Output: the left fader's knob at the top (full volume), on Slider0
// of pnSlider12 at (92, 0) in pnLevel at (8, 180).
constexpr Spot kLeftFaderTop{2 + 8 + 92 + 15 + 2, 2 + 180 + 10 + 13};
// Settings dialog, page "Clock": the default rate of clock 2 (the page starts
// at (8, 28): page control at (4, 4), its tabs 20 high, a 4-pixel frame), and
// the button "Übernehmen".
constexpr Spot kDefaultRate2{8 + 120 + 35, 28 + 220 + 10};
constexpr Spot kApplyButton{282 + 37, 328 + 12};
// The widest the ADAT windows get: every strip of `cards` cards in view.
constexpr int AdatMaxWidth(int cards) { return 314 * cards + 16; }

}  // namespace nuvrel::scenario

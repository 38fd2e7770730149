// What sets the six I/O windows apart from each other, as data: one row per
// window kind feeds the shared frame (TIOWindow), which owns the handles,
// blocks, strips, sections, tracked height, meter loop, size limits, system
// menu and persistence of every window.
#pragma once

#include <vector>

namespace nuvrel::manager {

// Control handles opened per card on one device kind: channels 0 to
// channels - 1, so two handles on every stereo device.
struct HandleGroup {
  int kind;  // kKindAnalog, kKindDigital or kKindAdat
  bool isOutput;
  int channels;
};

// How the meter list is ordered: the components in creation order (template
// meters first, then the copies card by card), or each meter at the index of
// its tag.
enum class MeterOrder { creation, byTag };

struct FrameKind {
  const char* formClass;  // the root class of the window's form data
  const char* caption;    // also its section in the state file
  int designHeight;       // outer height with one card header
  int pitch;              // strip width per card
  int scrollStep;         // horizontal scroll step of the card area
  // The window's handle groups. The first one is the device the window
  // meters unless the window meters otherwise (the output windows).
  std::vector<HandleGroup> groups;
  // Width limits: from minWidth to max(widthPerCard * cards + widthBase, minWidth).
  int minWidth;
  int widthPerCard;
  int widthBase;
  // Names in the form data.
  const char* container;     // the card area's panel
  const char* upperSection;  // nullptr: the container is the only section
  const char* upperCheck;    // the box that shows the upper section
  const char* meterSection;  // nullptr with one section
  bool hasHeader;            // pnHeader with the card's number
  std::vector<const char*> replicated;  // panels copied once per further card
  MeterOrder meterOrder;

  int MaxWidth(int cards) const {
    int width = widthPerCard * cards + widthBase;
    return width > minWidth ? width : minWidth;
  }
};

extern const FrameKind kAnalogInputFrame;
extern const FrameKind kDigitalInputFrame;
extern const FrameKind kAdatInputFrame;
extern const FrameKind kAnalogOutputFrame;
extern const FrameKind kDigitalOutputFrame;
extern const FrameKind kAdatOutputFrame;

}  // namespace nuvrel::manager

// What a screen reader reads of a control whose kind the presentation does
// not know by its class: a value in a range (a fader, a level meter), or a
// part drawn for another control (a fader's knob).
#pragma once

namespace nuvrel::vcl {

class TAccessibleRange {
 public:
  virtual ~TAccessibleRange() = default;
  virtual int AccessibleValue() const = 0;
  virtual int AccessibleMin() const = 0;
  virtual int AccessibleMax() const = 0;
  // A level shown (read when asked, never announced), or else a slider that
  // a person moves.
  virtual bool AccessibleLevel() const = 0;
  // A person moved the slider to `value` (ui::SetValue calls it).
  virtual void AccessibleSetValue(int /*value*/) {}
};

// A control that is part of another: no accessible object of its own.
class TAccessiblePart {
 public:
  virtual ~TAccessiblePart() = default;
};

}  // namespace nuvrel::vcl

// The presentation interface. The model never knows which presentation (if
// any) shows it: it tells an abstract view of each control what changed, one
// notification per real change, so that a presentation repaints only that.
//
// A Presentation is installed once (SetPresentation; nullptr = headless). It
// creates a view for a control when the control first needs one: when it gets
// a parent, or, for a form, when the form's window is created. A new view reads
// the control's whole state itself; notifications before that are not sent.
// A view is destroyed with its control and must not touch the control in its
// destructor (the control's derived parts are gone by then).
#pragma once

#include <memory>

namespace nuvrel::vcl {

class TControl;
class TForm;

enum class Property {
  Bounds,        // Left, Top, Width, Height
  Visible,
  Enabled,
  Caption,       // also the text of an edit
  Font,
  Color,
  Hint,          // Hint, ShowHint
  Cursor,
  Parent,        // the control got another parent (or none)
  Children,      // a child was inserted, removed or reordered
  Alignment,     // Alignment, Layout, WordWrap, Transparent
  Checked,       // check box State, radio button Checked
  Down,          // speed button Down (also the pressed look while the mouse is held)
  Position,      // track bar, progress bar, scroll position of a scroll box
  Range,         // Min, Max, PageSize, Frequency, Orientation, scroll range
  Items,         // combo box items, page list of a page control
  ItemIndex,     // combo box selection
  ActivePage,    // page control
  Brush,         // shape brush (colour, style)
  Pen,           // shape pen
  Shape,         // shape type, bevel shape and style
  Bevel,         // panel bevels, border
  Style,         // Flat, Default/Cancel, combo style, speed button layout, margin, spacing
  Picture,       // image picture, Stretch, Center; speed button glyph
  Invalidated,   // the control asked to be painted again
  Focus,         // the control got or lost the input focus
  // Forms only.
  BorderStyle,   // BorderStyle, BorderIcons
  Icon,
  WindowState,
  TopMost,       // FormStyle or a top-most change through SetWindowPos
  SystemMenu,    // the system menu was rebuilt from a new border style or icons; entries
                 // added by the program are read from the user library when shown
};

enum class FormEvent {
  Shown,
  Hidden,
  Activated,
  Deactivated,
  ModalStarted,
  ModalEnded,
};

class ControlView {
 public:
  virtual ~ControlView() = default;
  virtual void Changed(TControl* control, Property what) = 0;
  // Forms only.
  virtual void FormChanged(TForm* /*form*/, FormEvent /*event*/) {}
};

class Presentation {
 public:
  virtual ~Presentation() = default;
  // A view for the control, or nullptr when the presentation does not show it.
  virtual std::unique_ptr<ControlView> CreateView(TControl* control) = 0;
  // True when the presentation calls TControl::PaintControl() itself from its
  // own paint events; the headless paint pass of ProcessMessages then stays idle.
  virtual bool PaintsControls() const { return true; }
};

// Installs the presentation (nullptr: headless). Controls created afterwards get views.
void SetPresentation(Presentation* presentation);
Presentation* CurrentPresentation();

}  // namespace nuvrel::vcl

// Window menu extensions: entries in an I/O window's system menu for its
// option check boxes, its option panel and the about box, so that the options
// stay reachable while the panel is hidden; and two small window operations
// of the mixer control window.
#pragma once

#include "vcl/component.h"
#include "vcl/form.h"
#include "vcl/wincontrol.h"

namespace nuvrel::formutil {

// The text of the option panel's entry.
inline constexpr const char* kWindowControlEntry = " Fenstersteuerung anzeigen";
// The text of the about box's entry.
inline constexpr const char* kAboutEntry = " Info...";

// The command identifier of the entry that stands for `object`. Identifiers
// are multiples of 16 below the system's own commands (0xF000), distinct for
// every live object of the process; an object keeps its identifier until it
// is destroyed. A window's WM_SYSCOMMAND handler compares the incoming command
// with the identifiers of its candidates.
UINT WindowMenuCommand(const vcl::TComponent* object);
// The live object whose entry has this identifier, or nullptr.
vcl::TComponent* WindowMenuObject(UINT command);

// Appends to the system menu of the window that contains `panel`: separator,
// one entry per check box that is a direct child of `panel` (ordered by Left,
// then Top; see the .cpp), separator, the panel's entry, separator, the about
// entry. Returns the system menu (nullptr when `panel` sits on no form).
// A second call appends the entries again.
HMENU BuildWindowMenu(vcl::TWinControl* panel, vcl::TComponent* about_box);

// Refreshes the entry of a check box (its caption, ticked) or of a panel
// (visible) in the system menu of its window. Does nothing for nullptr or for
// controls of other kinds.
void UpdateWindowMenuEntry(vcl::TControl* control);

// Puts the window into the top-most band or takes it out, without moving,
// resizing or activating it.
void SetStayOnTop(vcl::TForm* window, bool on);

// Closes the window (running its close handler), destroys it and clears the
// reference; does nothing when the reference is empty. While a modal loop runs
// within the window, that loop is ended and the window destroyed once it has
// returned.
void CloseAndFreeFormImpl(vcl::TForm*& form);
template <typename T>
void CloseAndFreeForm(T*& form) {
  vcl::TForm* base = form;
  CloseAndFreeFormImpl(base);
  form = nullptr;
}

}  // namespace nuvrel::formutil

// Channel strip cloning: the I/O windows are designed for one card and copy
// their template strip once per further card at run time.
#pragma once

#include <functional>

#include "vcl/control.h"
#include "vcl/wincontrol.h"

namespace nuvrel::formutil {

// The window's hook for each new copy: it may change the copy, replace it, or
// free it and set the reference to nullptr (the copy is then dropped).
using TCloneEvent = std::function<void(vcl::TControl*& Copy)>;

// Copies every named child of `source` (and, for panels and group boxes, their
// named children) as unnamed controls owned by the source's form, shifted by
// dx, dy, and finally inserts the copies into `destination` in the order of
// the template's children. Only the properties of each kind's list are copied.
// A named child of another kind raises EComponentError
// "CloneComponents: Komponentenklasse von <Name> nicht implementiert."; the
// copies made so far then stay owned by the form but are never inserted.
void CloneComponents(vcl::TWinControl* source, vcl::TWinControl* destination, int dx, int dy, const TCloneEvent& hook);

}  // namespace nuvrel::formutil

// The window state file: where the windows were, their size, whether tool
// tips were on, and the state of the components tagged for it. One INI
// section per window, named by its caption.
//
// A component takes part when it has a name and passes the tag test: the mask
// is 0, or Tag AND mask equals the mask (with the mask -1 only Tag -1 passes).
// Kinds and what is kept under the component's name:
//   check box      Checked    "1"/"0"      panel         Visible  "1"/"0"
//   edit           Text       text         page control  active page index
//   speed button   Down       "1"/"0"      fader         Position
//   combo box      ItemIndex
// then, with placement, "Top", "Left", "Width", "Height" and "Hints".
#pragma once

#include <cstdint>
#include <string>

#include "vcl/form.h"
#include "vcl/pagecontrol.h"

namespace nuvrel::formutil {

// The file every window of the manager uses (in the Windows directory).
inline constexpr const char* kStateFileName = "Nuvrelmix.ini";

// Writes the state of the form's tagged components, then the placement when
// `with_placement`. A value that cannot be written stops the save with the
// INI file's error; keys written before stay written. A page control without
// an active page stops the save silently (EAbort).
void SaveFormState(vcl::TForm* form, const std::string& file_name, const std::string& section_suffix,
                   std::int32_t tag_mask, bool with_placement);

// Reads the state back: missing files, sections and keys and values that are
// not numbers keep the current state. A changed check box runs its click
// handler, a speed button's click handler runs in any case, and pending
// messages are processed after every component. A fader position outside the
// fader's range stops the restore with the fader's range error.
void RestoreFormState(vcl::TForm* form, const std::string& file_name, const std::string& section_suffix,
                      std::int32_t tag_mask, bool with_placement);

// The page at `index`, or nullptr when there is none.
vcl::TTabSheet* PageByIndex(vcl::TPageControl* pages, int index);
// The index of the active page; aborts silently (EAbort) when none is active.
int ActivePageIndex(vcl::TPageControl* pages);

}  // namespace nuvrel::formutil

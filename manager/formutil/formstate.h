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

#include <cstddef>
#include <cstdint>
#include <string>

#include "vcl/form.h"
#include "vcl/pagecontrol.h"

namespace nuvrel::formutil {

// The file every window of the manager uses (in the Windows directory).
inline constexpr const char* kStateFileName = "Nuvrelmix.ini";
// A state file larger than this is damaged: it is neither read nor written
// (the windows keep their form data's state).
inline constexpr std::size_t kStateFileLimit = 4 * 1024 * 1024;

// Writes the state of the form's tagged components, then the placement when
// `with_placement`, with one write of the file. A file that cannot be written
// (or is too large) raises the INI file's error and nothing is written. A page
// control without an active page stops the save silently (EAbort); what came
// before it is written.
void SaveFormState(vcl::TForm* form, const std::string& file_name, const std::string& section_suffix,
                   std::int32_t tag_mask, bool with_placement);

// Reads the state back, from the file read once: missing files, sections and
// keys and values that are not numbers keep the current state; a file beyond
// kStateFileLimit is reported (once per run, on standard error and the trace)
// and keeps the current state too. A changed check box runs its click
// handler, a speed button's click handler runs in any case, and pending
// messages are processed after every component. A fader position outside the
// fader's range stops the restore with the fader's range error.
// Returns false when the form was freed, or closed (shown before and hidden
// now), by what ran during the restore: it stopped there, and a freed form
// must not be touched by the caller either. A form in a default-position
// mode (poDefault, poDefaultPosOnly) keeps it while the file has no place for
// it (Top, Left) and becomes poDesigned where it has one.
[[nodiscard]] bool RestoreFormState(vcl::TForm* form, const std::string& file_name, const std::string& section_suffix,
                                    std::int32_t tag_mask, bool with_placement);

// Whether the file has a place (Top or Left) for the form: a form without
// one is placed by the window manager, or beside the launcher.
bool HasSavedPlace(vcl::TForm* form, const std::string& file_name, const std::string& section_suffix);

// The page at `index`, or nullptr when there is none.
vcl::TTabSheet* PageByIndex(vcl::TPageControl* pages, int index);
// The index of the active page; aborts silently (EAbort) when none is active.
int ActivePageIndex(vcl::TPageControl* pages);

}  // namespace nuvrel::formutil

#include "manager/formutil/formstate.h"

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <optional>
#include <set>

#include "files/replace.h"
#include "manager/components/slider.h"
#include "manager/formutil/placement.h"
#include "profile/profile.h"
#include "vcl/application.h"
#include "vcl/checkbox.h"
#include "vcl/combobox.h"
#include "vcl/edit.h"
#include "vcl/exceptions.h"
#include "vcl/freewatch.h"
#include "vcl/inifile.h"
#include "vcl/panel.h"
#include "vcl/speedbutton.h"
#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::formutil {

using namespace vcl;
using components::TSlider;

namespace {

// Saved coordinates beyond this are as far off as it (no overflow in the arithmetic).
constexpr int kFarAway = 1 << 24;

// How one kind of component is kept: both directions side by side, so that
// what is written is what is read.
struct StateKind {
  bool (*matches)(TComponent*);
  void (*save)(TComponent*, TMemIniFile&, const std::string& section);
  void (*restore)(TComponent*, TMemIniFile&, const std::string& section);
};

template <typename T>
bool Is(TComponent* c) {
  return dynamic_cast<T*>(c) != nullptr;
}

template <typename T>
T* As(TComponent* c) {
  return static_cast<T*>(c);
}

// Tested in this order; a derived kind counts as its base.
const StateKind kStateKinds[] = {
    {Is<TCheckBox>,
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       ini.WriteBool(s, c->Name(), As<TCheckBox>(c)->Checked());
     },
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       auto* box = As<TCheckBox>(c);
       box->SetChecked(ini.ReadBool(s, c->Name(), box->Checked()));
     }},
    {Is<TPanel>,
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       ini.WriteBool(s, c->Name(), As<TPanel>(c)->Visible());
     },
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       auto* panel = As<TPanel>(c);
       panel->SetVisible(ini.ReadBool(s, c->Name(), panel->Visible()));
     }},
    {Is<TEdit>,
     [](TComponent* c, TMemIniFile& ini, const std::string& s) { ini.WriteString(s, c->Name(), As<TEdit>(c)->Text()); },
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       auto* edit = As<TEdit>(c);
       edit->SetText(ini.ReadString(s, c->Name(), edit->Text()));
     }},
    {Is<TPageControl>,
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       ini.WriteInteger(s, c->Name(), ActivePageIndex(As<TPageControl>(c)));
     },
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       auto* pages = As<TPageControl>(c);
       // An index that names no page keeps the current page.
       if (TTabSheet* page = PageByIndex(pages, ini.ReadInteger(s, c->Name(), 0))) pages->SetActivePage(page);
     }},
    {Is<TSpeedButton>,
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       ini.WriteBool(s, c->Name(), As<TSpeedButton>(c)->Down());
     },
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       auto* button = As<TSpeedButton>(c);
       button->SetDown(ini.ReadBool(s, c->Name(), button->Down()));
       if (button->OnClick) button->OnClick(button);
     }},
    {Is<TSlider>,
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       ini.WriteInteger(s, c->Name(), As<TSlider>(c)->Position());
     },
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       auto* slider = As<TSlider>(c);
       slider->SetPosition(ini.ReadInteger(s, c->Name(), slider->Position()));
     }},
    {Is<TComboBox>,
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       ini.WriteInteger(s, c->Name(), As<TComboBox>(c)->ItemIndex());
     },
     [](TComponent* c, TMemIniFile& ini, const std::string& s) {
       auto* combo = As<TComboBox>(c);
       combo->SetItemIndex(ini.ReadInteger(s, c->Name(), combo->ItemIndex()));
     }},
};

const StateKind* FindKind(TComponent* component) {
  for (const StateKind& kind : kStateKinds)
    if (kind.matches(component)) return &kind;
  return nullptr;
}

bool TakesPart(const TComponent* component, std::int32_t tag_mask) {
  if (component->Name().empty()) return false;
  return tag_mask == 0 || (component->Tag() & tag_mask) == tag_mask;
}

// A state file too large to be one is said once per run on standard error
// and the trace; the windows then start as their form data builds them.
void ReportDamaged(const TMemIniFile& ini) {
  static std::mutex mutex;
  static std::set<std::string> reported;
  std::string path = profile::ProfilePath(ini.FileName().c_str());
  {
    std::lock_guard lock(mutex);
    if (!reported.insert(path).second) return;
  }
  std::string text = ini.TooLargeMessage();
  std::fprintf(stderr, "Nuvrel95: %s (%s)\n", text.c_str(), path.c_str());
  if (trace::On(trace::Channel::profile))
    trace::Line(trace::Channel::profile, "damaged file=" + Quoted(path) + " limit=" + std::to_string(kStateFileLimit));
}

// The state file as a restore running now read it (user-interface thread only).
struct Reading {
  std::string path;
  files::FileVersion version;
  bool known;  // whether the file was there to be looked at
  TMemIniFile* ini;
  bool SameFile(const Reading& other) const {
    return known && other.known && path == other.path && version == other.version;
  }
};
Reading* currentReading = nullptr;

// Whether the section holds a place (Top or Left as a number: what a restore
// takes).
bool HoldsPlace(const TMemIniFile& ini, const std::string& section) {
  auto number = [&](const char* key) { return ini.ReadInteger(section, key, 0) == ini.ReadInteger(section, key, 1); };
  return number("Left") || number("Top");
}

}  // namespace

bool HasSavedPlace(TForm* form, const std::string& file_name, const std::string& section_suffix) {
  TMemIniFile ini(file_name, kStateFileLimit);
  if (ini.TooLarge()) return false;  // a damaged file keeps no place
  std::string section = form->SourceCaption() + section_suffix;
  return HoldsPlace(ini, section);
}

TTabSheet* PageByIndex(TPageControl* pages, int index) {
  if (index < 0 || index >= pages->PageCount()) return nullptr;
  return pages->Pages(index);
}

int ActivePageIndex(TPageControl* pages) {
  for (int i = 0; i < pages->PageCount(); ++i)
    if (pages->Pages(i) == pages->ActivePage()) return i;
  Abort();
}

void SaveFormState(TForm* form, const std::string& file_name, const std::string& section_suffix, std::int32_t tag_mask,
                   bool with_placement) {
  TMemIniFile ini(file_name, kStateFileLimit);
  std::string section = form->SourceCaption() + section_suffix;  // German in either language
  try {
    for (int i = 0; i < form->ComponentCount(); ++i) {
      TComponent* component = form->Components(i);
      if (!TakesPart(component, tag_mask)) continue;
      if (const StateKind* kind = FindKind(component)) kind->save(component, ini, section);
    }
  } catch (...) {
    // What was gathered before the component that stopped the save is written.
    ini.UpdateFile();
    throw;
  }
  if (with_placement) {
    ini.WriteInteger(section, "Top", form->Top());
    ini.WriteInteger(section, "Left", form->Left());
    ini.WriteInteger(section, "Width", form->Width());
    ini.WriteInteger(section, "Height", form->Height());
    ini.WriteInteger(section, "Hints", form->ShowHint() ? 1 : 0);
  }
  ini.UpdateFile();
}

bool RestoreFormState(TForm* form, const std::string& file_name, const std::string& section_suffix,
                      std::int32_t tag_mask, bool with_placement) {
  // A restore that runs inside another (the windows a restored box opens
  // restore theirs while it goes on) takes the same reading while the file
  // has not changed since.
  Reading reading{profile::ProfilePath(file_name.c_str()), {}, false, nullptr};
  reading.known = files::VersionOfFile(reading.path, reading.version) == ERROR_SUCCESS;
  std::optional<TMemIniFile> own;
  if (const Reading* outer = currentReading; outer != nullptr && outer->SameFile(reading))
    reading.ini = outer->ini;
  else
    reading.ini = &own.emplace(file_name, kStateFileLimit);
  TMemIniFile& ini = *reading.ini;
  struct Current {
    Reading* outer = currentReading;
    explicit Current(Reading* now) { currentReading = now; }
    ~Current() { currentReading = outer; }
  } current(&reading);
  if (ini.TooLarge()) ReportDamaged(ini);
  std::string section = form->SourceCaption() + section_suffix;  // German in either language
  // Handlers and the messages let run between components can close the form
  // or free it (the end of the session, a card's removal): the restore then
  // stops and touches it no more.
  TFreeWatch alive(form);
  const bool was_visible = form->Visible();
  auto gone = [&] { return alive.Freed() || (was_visible && !form->Visible()); };
  // The count is read again each time: handlers run between components.
  for (int i = 0; i < form->ComponentCount(); ++i) {
    TComponent* component = form->Components(i);
    if (TakesPart(component, tag_mask))
      if (const StateKind* kind = FindKind(component)) kind->restore(component, ini, section);
    if (gone()) return false;
    Application->ProcessMessages();
    if (gone()) return false;
  }
  if (!with_placement) return true;
  // A form that leaves its first place to the window manager keeps doing so
  // until the file has a place for it.
  const bool saved_place = HoldsPlace(ini, section);
  if (saved_place && (form->Position() == poDefault || form->Position() == poDefaultPosOnly))
    form->SetPosition(poDesigned);
  // Far beyond every screen counts as kFarAway: no overflow in the window's arithmetic.
  auto far = [](int v) { return std::max(-kFarAway, std::min(v, kFarAway)); };
  form->SetTop(far(ini.ReadInteger(section, "Top", form->Top())));
  form->SetLeft(far(ini.ReadInteger(section, "Left", form->Left())));
  form->SetWidth(far(ini.ReadInteger(section, "Width", form->Width())));
  form->SetHeight(far(ini.ReadInteger(section, "Height", form->Height())));
  // A place off every screen (a file from other monitors, or another scale)
  // comes onto the nearest one.
  const int left = far(form->Left()), top = far(form->Top());
  TRect placed = PlaceOnScreen(TRect{left, top, left + far(form->Width()), top + far(form->Height())}, Screen->Monitors());
  if (placed.Left != form->Left() || placed.Top != form->Top())
    form->SetBounds(placed.Left, placed.Top, form->Width(), form->Height());
  form->SetShowHint(ini.ReadInteger(section, "Hints", form->ShowHint() ? 1 : 0) != 0);
  return !gone();
}

}  // namespace nuvrel::formutil

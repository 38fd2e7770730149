// The window state file Nuvrelmix.ini as a whole, restored into a window with
// a component of every kind the file keeps: the restore completes or stops at
// a value out of its control's range, every component ends with what the
// file says as the profile functions' document reads it (or its own state
// where the file says nothing usable), the file is left as it was, and a save
// reads back alike into a fresh window.
// The edit field's text is compared only with what the file says: a text with
// blanks or quotes around it does not survive a save, as with the profile
// functions everywhere (no window of the manager keeps an edit field).
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "check.h"
#include "manager/components/Class_b.h"
#include "manager/components/audioctl32.h"
#include "manager/components/slider.h"
#include "manager/formutil/formstate.h"
#include "manager/formutil/placement.h"
#include "profile/inidocument.h"
#include "vcl/vcl.h"

using namespace nuvrel;
using namespace nuvrel::vcl;
using nuvrel::components::TSlider;

namespace {

const char* const kSection = "Analog Input";

const char* const kForm =
    "object frm: TForm\n"
    "  Left = 100\n"
    "  Top = 80\n"
    "  Width = 320\n"
    "  Height = 260\n"
    "  Caption = 'Analog Input'\n"
    "  ShowHint = True\n"
    "  object pnChecks: TPanel\n"
    "    Tag = -1\n"
    "    Top = 180\n"
    "    Width = 300\n"
    "    Height = 40\n"
    "    object chkPeakMeter: TExtCheckBox\n"
    "      Tag = -1\n"
    "      Checked = True\n"
    "      CaptionGerman = ' P&eak Meter'\n"
    "    end\n"
    "    object chkRouting: TCheckBox\n"
    "      Tag = -1\n"
    "      Top = 24\n"
    "    end\n"
    "  end\n"
    "  object edName: TEdit\n"
    "    Tag = -1\n"
    "    Text = 'Karte'\n"
    "  end\n"
    "  object pgc: TPageControl\n"
    "    Tag = -1\n"
    "    Top = 30\n"
    "    Width = 200\n"
    "    Height = 100\n"
    "    ActivePage = tab1\n"
    "    object tab0: TTabSheet\n"
    "    end\n"
    "    object tab1: TTabSheet\n"
    "    end\n"
    "    object tab2: TTabSheet\n"
    "    end\n"
    "  end\n"
    "  object btnMode: TSpeedButton\n"
    "    Tag = -1\n"
    "    GroupIndex = 1\n"
    "    AllowAllUp = True\n"
    "  end\n"
    "  object Slider0: TSlider\n"
    "    Tag = -1\n"
    "    Left = 250\n"
    "    Top = 10\n"
    "    Height = 121\n"
    "    Max = 255\n"
    "    Position = 10\n"
    "  end\n"
    "  object boxRate: TComboBox\n"
    "    Tag = -1\n"
    "    Style = csDropDownList\n"
    "    Items.Strings = (\n"
    "      '44100'\n"
    "      '48000'\n"
    "      '96000')\n"
    "    ItemIndex = 0\n"
    "  end\n"
    "end\n";

class StateForm : public TForm {
 public:
  StateForm() : TForm(nullptr) { LoadFormText(kForm, "Fuzz"); }
  template <typename T>
  T* Get(std::string_view name) const {
    return Find<T>(name);
  }
};

// What the components show, in one comparable line; the edit's text last
// (blanks around a value are not kept by the file, so a text with them does
// not read back alike).
std::string StateOf(const StateForm& form, bool withText = true) {
  std::ostringstream s;
  s << form.Get<TPanel>("pnChecks")->Visible() << ' ' << form.Get<TCheckBox>("chkPeakMeter")->Checked() << ' '
    << form.Get<TCheckBox>("chkRouting")->Checked() << ' ' << form.Get<TPageControl>("pgc")->ActivePageIndex() << ' '
    << form.Get<TSpeedButton>("btnMode")->Down() << ' ' << form.Get<TSlider>("Slider0")->Position() << ' '
    << form.Get<TComboBox>("boxRate")->ItemIndex() << ' ' << form.Top() << ' ' << form.Left() << ' ' << form.ShowHint();
  if (withText) s << ' ' << form.Get<TEdit>("edName")->Text();
  return s.str();
}

// The integer the file gives a key as the window state reads it: decimal, or
// hexadecimal with 0x; anything else (and nothing) the fallback.
int IntegerOf(const profile::IniDocument& doc, const char* key, int fallback) {
  std::optional<std::string> text = doc.Value(kSection, key);
  if (!text || text->empty() || (*text)[0] == '$') return fallback;
  int value = 0;
  return TryStrToInt(*text, value) ? value : fallback;
}

// The state a design-fresh window must have after a complete restore of `doc`.
std::string Expected(const profile::IniDocument& doc, const StateForm& fresh) {
  StateForm& f = const_cast<StateForm&>(fresh);
  auto flag = [&](const char* key, bool current) { return IntegerOf(doc, key, current ? 1 : 0) != 0; };
  int page = IntegerOf(doc, "pgc", 0);
  // The saved place, brought onto the screen where it is off it (placement.h).
  auto far = [](int v) { return std::max(-(1 << 24), std::min(v, 1 << 24)); };
  int left = far(IntegerOf(doc, "Left", f.Left())), top = far(IntegerOf(doc, "Top", f.Top()));
  f.SetWidth(far(IntegerOf(doc, "Width", f.Width())));
  f.SetHeight(far(IntegerOf(doc, "Height", f.Height())));
  TRect place =
      formutil::PlaceOnScreen(TRect{left, top, left + far(f.Width()), top + far(f.Height())}, Screen->Monitors());
  std::ostringstream s;
  s << flag("pnChecks", true) << ' ' << flag("chkPeakMeter", true) << ' ' << flag("chkRouting", false) << ' '
    << (page >= 0 && page < 3 ? page : 1) << ' ' << flag("btnMode", false) << ' ' << IntegerOf(doc, "Slider0", 10)
    << ' ' << IntegerOf(doc, "boxRate", 0) << ' ' << place.Top << ' ' << place.Left << ' ' << flag("Hints", true) << ' '
    << doc.Value(kSection, "edName").value_or("Karte");
  return s.str();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Restores into `form`: true when complete, false when a value was out of its
// control's range (the fader's or the combo box's error; nothing else may stop it).
bool Restore(StateForm* form) {
  try {
    FUZZ_CHECK(formutil::RestoreFormState(form, formutil::kStateFileName, "", -1, true));
    return true;
  } catch (const ERangeError&) {
    return false;
  }
}

const std::string& StateFile() {
  static const std::string path = [] {
    std::string root = (std::filesystem::temp_directory_path() / "nuvrel-fuzz-XXXXXX").string();
    FUZZ_CHECK(mkdtemp(root.data()) != nullptr);
    std::filesystem::create_directories(root + "/WINDOWS");
    setenv("WINDIR", (root + "/WINDOWS").c_str(), 1);
    setenv("NUVREL_RUNTIME_DIR", (root + "/run").c_str(), 1);
    components::RegisterComponentClasses();
    return root + "/WINDOWS/" + formutil::kStateFileName;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string& path = StateFile();
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
  const profile::IniDocument doc(text);

  auto* form = new StateForm;
  const bool complete = Restore(form);
  FUZZ_CHECK(ReadAll(path) == text);
  if (complete) {
    auto* fresh = new StateForm;
    FUZZ_CHECK(StateOf(*form) == Expected(doc, *fresh));
    fresh->Free();
    // A value a line cannot hold (a lone CR in the text) is refused on saving.
    bool saved = true;
    try {
      formutil::SaveFormState(form, formutil::kStateFileName, "", -1, true);
    } catch (const EIniFileException&) {
      saved = false;
      FUZZ_CHECK(form->Get<TEdit>("edName")->Text().find('\r') != std::string::npos);
    }
    if (saved) {
      auto* again = new StateForm;
      FUZZ_CHECK(Restore(again));
      FUZZ_CHECK(StateOf(*again, false) == StateOf(*form, false));
      again->Free();
    }
  }
  form->Free();
  return 0;
}

// The manager's windows in German and in English through the Qt presentation
// (offscreen), with the English catalogue built from manager/translations:
// the captions against a table, every text of every window and every message
// either an English text of its control or translated, and a picture of each
// window in English (build/screenshots/english-*.png) for a person to look at.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <QWidget>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "manager/components/Class_b.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/formutil/windowmenu.h"
#include "manager/iowindows/Aout.h"
#include "manager/iowindows/iowindows.h"
#include "manager/settings/frmCfg.h"
#include "manager/shell/drverrors.h"
#include "manager/shell/tests/program_windows.h"
#include "manager/shell/trayicon.h"
#include "manager/tests/window_screenshots.h"
#include "qt/adapter.h"
#include "qt/convert.h"
#include "qt/menus.h"
#include "qt/translator.h"
#include "user/menus.h"
#include "user/msgbox.h"
#include "vcl/checkbox.h"
#include "vcl/combobox.h"
#include "vcl/edit.h"
#include "vcl/form.h"
#include "vcl/graphics.h"
#include "vcl/interaction.h"
#include "vcl/groupbox.h"
#include "vcl/label.h"
#include "vcl/language.h"
#include "vcl/pagecontrol.h"
#include "vcl/panel.h"
#include "vcl/radiobutton.h"
#include "winmm/timer.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using vcl::Language;

namespace {

// One text a window shows: which object, which of its texts, and the text.
struct Text {
  std::string object;  // "form/component" or "form/menu/<id>"
  std::string text;
  std::string english;  // the object's own English text where it carries one
};

bool HasLetter(const std::string& s) {
  for (char c : s)
    if (std::isalpha(static_cast<unsigned char>(c))) return true;
  return false;
}

// The English text a bilingual control carries for what it shows.
std::string OwnEnglish(vcl::TComponent* c, bool hint) {
  if (auto* b = dynamic_cast<components::TExtSpeedButton*>(c)) return hint ? b->HintEnglish() : b->CaptionEnglish();
  if (hint) return "";
  if (auto* b = dynamic_cast<components::TExtLabel*>(c)) return b->CaptionEnglish();
  if (auto* b = dynamic_cast<components::TExtButton*>(c)) return b->CaptionEnglish();
  if (auto* b = dynamic_cast<components::TExtCheckBox*>(c)) return b->CaptionEnglish();
  if (auto* b = dynamic_cast<components::TExtRadioButton*>(c)) return b->CaptionEnglish();
  if (auto* b = dynamic_cast<components::TExtGroupBox*>(c)) return b->CaptionEnglish();
  return "";
}

// Every text of a form: its caption, its components' captions, hints and
// list items, and its system menu's entries as the presentation shows them.
std::vector<Text> TextsOf(vcl::TForm* form) {
  std::vector<Text> texts;
  const std::string name = form->Name();
  texts.push_back({name + "/caption", form->Caption(), ""});
  for (int i = 0; i < form->ComponentCount(); ++i) {
    vcl::TComponent* c = form->Components(i);
    const std::string id = name + "/" + c->Name() + "#" + std::to_string(i);
    if (auto* control = dynamic_cast<vcl::TControl*>(c)) {
      if (!dynamic_cast<vcl::TEdit*>(c)) texts.push_back({id, control->Caption(), OwnEnglish(c, false)});
      if (!control->Hint().empty()) texts.push_back({id + "/hint", control->Hint(), OwnEnglish(c, true)});
      // What a screen reader reads for a control the window names.
      if (!control->AccessibleName().empty()) texts.push_back({id + "/name", control->AccessibleName(), ""});
    }
    if (auto* combo = dynamic_cast<vcl::TComboBox*>(c))
      for (int k = 0; k < combo->Items()->Count(); ++k)
        texts.push_back({id + "/item" + std::to_string(k), vcl::Translate((*combo->Items())[k]), ""});
  }
  auto menu = qt::BuildMenu(GetSystemMenu(form->Handle(), FALSE));
  for (QAction* action : menu->actions())
    if (!action->isSeparator())
      texts.push_back({name + "/menu/" + std::to_string(action->data().toUInt()), action->text().toStdString(), ""});
  return texts;
}

class LanguageTest : public ::testing::Test {
 protected:
  void TearDown() override {
    program.Destroy();
    qt::RemoveTranslations();
    vcl::SetUiLanguage(Language::German);
  }

  // Every window of the program in one language, with two cards, each handed
  // to `look` while it is open (digital and ADAT windows exclude each other).
  void Open(Language language, const std::function<void(const std::string&, vcl::TForm*)>& look) {
    vcl::SetUiLanguage(language);
    if (language == Language::English) {
      EXPECT_TRUE(qt::InstallTranslations());
    }
    for (int c = 0; c < 2; ++c) manager::testing::AddCard(c);
    RegisterIoWindows();
    program.Create();
    program.ShowLauncher();
    look("launcher", program.mixControl);
    program.aboutBox->Show();
    look("about", program.aboutBox);
    const std::pair<WindowKind, const char*> kinds[] = {
        {wkAnalogInputs, "analog-inputs"},   {wkDigitalInputs, "digital-inputs"}, {wkAdatInputs, "adat-inputs"},
        {wkAnalogOutputs, "analog-outputs"}, {wkDigitalOutputs, "digital-outputs"}, {wkAdatOutputs, "adat-outputs"}};
    for (auto [kind, name] : kinds) {
      // The launcher reopens what the other language's run left open (one Nuvrelmix.ini).
      if (!program.mixControl->Box(kind)->Checked()) {
        EXPECT_TRUE(vcl::ui::Click(program.mixControl->Box(kind)));
      }
      vcl::Application->ProcessMessages();
      ASSERT_NE(program.mixControl->windows[kind], nullptr) << name;
      look(name, program.mixControl->windows[kind]);
    }
    settings_ = new settings::TdlgCfg(nullptr, program, block_, 1, 2);
    settings_->Show();
    vcl::Application->ProcessMessages();
    look("settings", settings_);
  }
  void Close() {
    if (settings_) settings_->Free();
    settings_ = nullptr;
    program.Destroy();
    manager::testing::FakeDriver() = {};
    qt::RemoveTranslations();
    vcl::SetUiLanguage(Language::German);
  }
  std::map<std::string, std::vector<Text>> TextsIn(Language language) {
    std::map<std::string, std::vector<Text>> all;
    Open(language, [&](const std::string& name, vcl::TForm* form) { all[name] = TextsOf(form); });
    return all;
  }

  manager::testing::FakeMachine machine;
  manager::testing::ProgramWindows program;
  user::testing::ScriptedMessageBoxes boxes;
  winmm::testing::TestClock clock;
  settings::ConfigBlock block_{};
  settings::TdlgCfg* settings_ = nullptr;
};

std::string Find(const std::vector<Text>& texts, const std::string& object_prefix) {
  for (const Text& t : texts)
    if (t.object.rfind(object_prefix, 0) == 0) return t.text;
  return "<" + object_prefix + " missing>";
}

}  // namespace

TEST_F(LanguageTest, CaptionsInBothLanguages) {
  struct Row {
    const char* window;
    const char* object;  // form name/component name (prefix of the walked object)
    const char* german;
    const char* english;
  };
  const Row table[] = {
      {"launcher", "MixControlWnd/caption", "Zentam", "Zentam"},
      {"launcher", "MixControlWnd/chkStayOnTop", " Immer im &Vordergrund", " Always On &Top"},
      {"launcher", "MixControlWnd/chkSettings", " &Einstellungen", " &Settings"},
      {"about", "AboutBox/caption", "Info", "About"},
      {"about", "AboutBox/lbSys", "für Windows 95/98 (TM)", "for Windows 95/98 (TM)"},
      {"analog-inputs", "frmAnalogInp/caption", "Analog Input", "Analog Input"},
      {"digital-inputs", "frmDigInp/caption", "Digital Input", "Digital Input"},
      {"adat-inputs", "frmAdatInp/caption", "ADAT Inputs", "ADAT Inputs"},
      {"analog-outputs", "frmAnalogOut/caption", "Analog Output", "Analog Output"},
      {"analog-outputs", "frmAnalogOut/btnProgram", " Anwender&programm", " Application &Program"},
      {"analog-outputs", "frmAnalogOut/lbPlayback", " Wiedergabe:", " Playback:"},
      {"analog-outputs", "frmAnalogOut/lbLabel#", "Karte #1", "Card #1"},
      {"digital-outputs", "frmDigOut/caption", "Digital Output", "Digital Output"},
      {"adat-outputs", "frmAdatOut/caption", "ADAT Outputs", "ADAT Outputs"},
      {"settings", "dlgCfg/caption", "Nuvrel Einstellungen Karte #2", "Nuvrel Settings Card #2"},
      {"settings", "dlgCfg/tabDevices", "Geräte", "Devices"},
      {"settings", "dlgCfg/tabMisc", "Sonstiges/Info", "Other/Info"},
      {"settings", "dlgCfg/chkMaster", "Karte ist Master", "Card is Master"},
      {"analog-outputs", "frmAnalogOut/menu/61536", "&Schließen\tAlt+F4", "&Close\tAlt+F4"},  // SC_CLOSE
      {"analog-outputs", "frmAnalogOut/menu/61728", "&Wiederherstellen", "&Restore"},
      {"analog-outputs", "frmAnalogOut/menu/61456", "&Verschieben", "&Move"},
      {"analog-outputs", "frmAnalogOut/menu/61440", "&Größe ändern", "&Size"},
      {"analog-outputs", "frmAnalogOut/menu/61472", "Mi&nimieren", "Mi&nimize"},
  };
  auto german = TextsIn(Language::German);
  Close();
  auto english = TextsIn(Language::English);
  for (const Row& row : table) {
    EXPECT_EQ(Find(german[row.window], row.object), row.german) << row.object;
    EXPECT_EQ(Find(english[row.window], row.object), row.english) << row.object;
  }
  // The names a screen reader reads for controls without a caption follow the language too.
  auto nameOf = [](const std::vector<Text>& texts, const std::string& component) -> std::string {
    for (const Text& t : texts)
      if (t.object.rfind(component + "#", 0) == 0 && t.object.size() > 5 &&
          t.object.compare(t.object.size() - 5, 5, "/name") == 0)
        return t.text;
    return "<" + component + " unnamed>";
  };
  const Row names[] = {
      {"analog-outputs", "frmAnalogOut/Slider0", "Karte 1 Fader links", "Card 1 fader left"},
      {"adat-inputs", "frmAdatInp/Meter1", "Karte 1 ADAT-Eingang 1", "Card 1 ADAT input 1"},
  };
  for (const Row& row : names) {
    EXPECT_EQ(nameOf(german[row.window], row.object), row.german) << row.object;
    EXPECT_EQ(nameOf(english[row.window], row.object), row.english) << row.object;
  }
  // Every text with a letter: in English its control's own English text, the
  // catalogue's translation of its German text, or (a copy of a bilingual
  // control for a further card) the English text of a control that reads the
  // same in German. A German text without a translation fails here.
  for (auto& [window, texts] : german) {
    const auto& shown = english[window];
    ASSERT_EQ(texts.size(), shown.size()) << window;
    std::map<std::string, std::string> pairs;
    for (size_t i = 0; i < texts.size(); ++i)
      if (!shown[i].english.empty()) pairs[texts[i].text] = shown[i].english;
    for (size_t i = 0; i < texts.size(); ++i) {
      ASSERT_EQ(texts[i].object, shown[i].object);
      if (!HasLetter(texts[i].text) && !HasLetter(shown[i].text)) continue;
      std::string expected;
      if (!shown[i].english.empty())
        expected = shown[i].english;
      else if (auto translation = vcl::FindTranslation(texts[i].text))
        expected = *translation;
      else if (pairs.count(texts[i].text))
        expected = pairs[texts[i].text];
      else
        ADD_FAILURE() << texts[i].object << ": \"" << texts[i].text << "\" has no English";
      EXPECT_EQ(shown[i].text, expected) << texts[i].object << " German: \"" << texts[i].text << "\"";
    }
  }
  Close();
}

TEST_F(LanguageTest, EveryMessageAndMenuTextHasItsEnglish) {
  vcl::SetUiLanguage(Language::English);
  ASSERT_TRUE(qt::InstallTranslations());
  std::vector<std::string> texts{TfrmAnalogOut::kAdatRefused, TfrmAnalogOut::kRouteRefused, kTrayTip,
                                 formutil::kWindowControlEntry, formutil::kAboutEntry, "Öffnen", "Beenden",
                                 "Zentam Fehler", "Zentam Treiber konnte nicht geöffnet werden.", "Fehler"};
  for (int id = -70; id <= 1; ++id)
    for (int card : {1, 4})
      if (auto m = DriverErrorText(card, id)) {
        texts.push_back(m->title);
        texts.push_back(m->text);
      }
  for (const std::string& text : texts) {
    auto english = vcl::FindTranslation(text);
    EXPECT_TRUE(english.has_value()) << "no English for \"" << text << "\"";
    if (english) {
      EXPECT_EQ(english->find("\r\n") == std::string::npos, text.find("\r\n") == std::string::npos) << text;
    }
  }
  auto counters = DriverErrorText(3, -21);
  ASSERT_TRUE(counters.has_value());
  EXPECT_EQ(vcl::Translate(counters->text),
            "The hardware of Zentam card #3 could not be initialized. \r\n"
            "The play counters of the Zentam could not be reset. \r\n"
            "No audio functions available on this device.");
}

TEST_F(LanguageTest, EveryWindowInEnglishOnScreenNothingClipped) {
  Open(Language::English, [&](const std::string& name, vcl::TForm* form) {
    QWidget* widget = qt::ControlAdapter::Of(form)->Widget();
    ASSERT_NE(widget, nullptr) << name;
    EXPECT_EQ(widget->windowTitle().toStdString(), form->Caption()) << name;
    // A caption wider than the place its control has is cut off on screen.
    for (int i = 0; i < form->ComponentCount(); ++i) {
      auto* control = dynamic_cast<vcl::TControl*>(form->Components(i));
      if (!control || !control->Visible() || control->Caption().empty() || dynamic_cast<vcl::TEdit*>(control) ||
          dynamic_cast<vcl::TForm*>(control) || dynamic_cast<vcl::TComboBox*>(control))
        continue;
      // Only what English changed: the German texts are as they always were.
      std::string german = control->SourceCaption();
      if (auto* b = dynamic_cast<components::TExtLabel*>(control)) german = b->CaptionGerman();
      if (auto* b = dynamic_cast<components::TExtCheckBox*>(control)) german = b->CaptionGerman();
      if (auto* b = dynamic_cast<components::TExtRadioButton*>(control)) german = b->CaptionGerman();
      if (auto* b = dynamic_cast<components::TExtGroupBox*>(control)) german = b->CaptionGerman();
      if (auto* b = dynamic_cast<components::TExtButton*>(control)) german = b->CaptionGerman();
      if (german == control->Caption()) continue;
      if (auto* label = dynamic_cast<vcl::TLabel*>(control); label && label->WordWrap()) continue;  // wraps, seen in the picture
      std::string shown;
      for (size_t k = 0; k < control->Caption().size(); ++k) {
        if (control->Caption()[k] == '&' && k + 1 < control->Caption().size()) ++k;
        shown += control->Caption()[k];
      }
      int room = control->Width();
      if (dynamic_cast<vcl::TCheckBox*>(control) || dynamic_cast<vcl::TRadioButton*>(control)) room -= 17;
      if (dynamic_cast<vcl::TGroupBox*>(control)) room -= 16;
      if (dynamic_cast<vcl::TPanel*>(control) || dynamic_cast<vcl::TTabSheet*>(control)) continue;
      EXPECT_LE(vcl::TextWidth(*control->Font(), shown), room)
          << name << "/" << control->Name() << ": \"" << control->Caption() << "\"";
    }
    manager::testing::SaveScreenshot(form, "english-" + name);
    if (form == settings_)
      for (int page = 1; page < settings_->PageControl1->PageCount(); ++page) {
        settings_->PageControl1->SetActivePageIndex(page);
        manager::testing::SaveScreenshot(form, "english-settings-page-" + std::to_string(page + 1));
      }
  });
  Close();
}

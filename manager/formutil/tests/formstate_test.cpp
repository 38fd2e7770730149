// The window state file: which components take part, the key kinds and their
// encodings, the placement keys, the message processing between restored
// components, and the failure rules.
#include "manager/formutil/formstate.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "files/tests/trace_capture.h"
#include "manager/components/tests/testsupport.h"
#include "manager/formutil/clone.h"
#include "profile/profile.h"
#include "vcl/checkbox.h"
#include "vcl/combobox.h"
#include "vcl/edit.h"
#include "vcl/exceptions.h"
#include "vcl/freewatch.h"
#include "vcl/inifile.h"
#include "vcl/label.h"
#include "vcl/pagecontrol.h"
#include "vcl/panel.h"
#include "vcl/speedbutton.h"

namespace nuvrel::formutil {
namespace {

using namespace vcl;
using components::TExtCheckBox;
using components::TSlider;
using components::testing::FreshWindows;
using components::testing::TestForm;

// The design state that the tests measure against. The controls with Tag = -1 take part under the
// mask -1 that Save and Restore use; chkUntagged has Tag 1 and does not. Keys are written and
// values restored in the order the components stand here, so moving one changes the expected key
// and click lists.
const char* const kStateForm =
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
    "      Left = 8\n"
    "      Top = 8\n"
    "      Checked = True\n"
    "      CaptionGerman = ' P&eak Meter'\n"
    "      OnClick = chkClick\n"
    "    end\n"
    "    object chkRouting: TExtCheckBox\n"
    "      Tag = -1\n"
    "      Left = 8\n"
    "      Top = 24\n"
    "      Checked = True\n"
    "      CaptionGerman = ' &Monitoring'\n"
    "      OnClick = chkClick\n"
    "    end\n"
    "    object chkUntagged: TCheckBox\n"
    "      Tag = 1\n"
    "      Left = 120\n"
    "      Top = 8\n"
    "      OnClick = chkClick\n"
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
    "    ActivePage = tab0\n"
    "    object tab0: TTabSheet\n"
    "      Caption = 'Eins'\n"
    "    end\n"
    "    object tab1: TTabSheet\n"
    "      Caption = 'Zwei'\n"
    "    end\n"
    "    object tab2: TTabSheet\n"
    "      Caption = 'Drei'\n"
    "    end\n"
    "  end\n"
    "  object btnMode: TSpeedButton\n"
    "    Tag = -1\n"
    "    Left = 220\n"
    "    GroupIndex = 1\n"
    "    AllowAllUp = True\n"
    "    OnClick = btnClick\n"
    "  end\n"
    "  object Slider0: TSlider\n"
    "    Tag = -1\n"
    "    Left = 260\n"
    "    Top = 10\n"
    "    Height = 121\n"
    "    Max = 255\n"
    "    Position = 10\n"
    "  end\n"
    "  object boxRate: TComboBox\n"
    "    Tag = -1\n"
    "    Left = 220\n"
    "    Top = 140\n"
    "    Style = csDropDownList\n"
    "    Items.Strings = (\n"
    "      '44100'\n"
    "      '48000'\n"
    "      '96000')\n"
    "    ItemIndex = 0\n"
    "  end\n"
    "end\n";

// Gives each test a shown form built from kStateForm, helpers that reach the state file both
// through the functions under test and directly, and one click log shared by the forms a test
// makes. Going to the file directly tells what was written apart from what a restore made of it.
class FormStateTest : public FreshWindows {
 protected:
  void SetUp() override {
    FreshWindows::SetUp();
    form_ = NewForm();
  }

  // Forms made here share the caption 'Analog Input' and so the section, which is how one form can
  // restore what another saved. The log is emptied last, after the pending messages have run, so
  // nothing from building or showing the form is left in it; entries of an earlier form go too.
  TestForm* NewForm() {
    auto* form = MakeForm(kStateForm, [this](TestForm& f) {
      f.Bind<TNotifyEvent>("chkClick", [this](TObject* s) { log_.push_back("click " + Name(s)); });
      f.Bind<TNotifyEvent>("btnClick", [this](TObject* s) { log_.push_back("click " + Name(s)); });
    });
    form->Show();
    Application->ProcessMessages();
    log_.clear();
    return form;
  }
  // The cast is unchecked, so the sender has to be a component, as the boxes and the button bound
  // above are.
  static std::string Name(TObject* s) { return static_cast<TComponent*>(s)->Name(); }

  // With no suffix the section is the caption alone. The mask -1 admits just components whose Tag
  // is -1, and true adds the placement keys.
  void Save(TForm* form) { SaveFormState(form, kStateFileName, "", -1, true); }
  // Expects the restore to run to its end. Where the form goes away during it, false is the right
  // answer and RestoreFormState is called directly; an exception passes through to the caller.
  void Restore(TForm* form) { EXPECT_TRUE(RestoreFormState(form, kStateFileName, "", -1, true)); }

  std::string IniPath() const { return WindowsDir() + "/" + kStateFileName; }
  // A file that cannot be opened gives an empty string.
  std::string IniText() const {
    std::ifstream in(IniPath());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Replaces the whole file. The stream is a temporary that closes at the end of the statement, so
  // the text is complete before the next call reads it.
  void WriteIni(const std::string& text) { std::ofstream(IniPath()) << text; }
  // Opens the file anew on each call. The default keeps an absent key apart from one with an empty
  // value. The section name is fixed, so keys saved under a suffix or another caption are not seen
  // here.
  std::string Value(const std::string& key) const {
    return TIniFile(kStateFileName).ReadString("Analog Input", key, "<missing>");
  }

  TestForm* form_ = nullptr;
  // What ran, in order. Expectations compare the whole list, so an extra click fails as well as a
  // missing one.
  std::vector<std::string> log_;
};

TEST_F(FormStateTest, WithoutAFileRestoreKeepsTheDesignAndCloseCreatesTheSection) {
  TRect bounds = form_->BoundsRect();
  Restore(form_);
  EXPECT_EQ(form_->BoundsRect(), bounds);
  EXPECT_TRUE(form_->ShowHint());
  EXPECT_TRUE(form_->Get<TCheckBox>("chkPeakMeter")->Checked());
  EXPECT_TRUE(form_->Get<TPanel>("pnChecks")->Visible());
  EXPECT_EQ(form_->Get<TPageControl>("pgc")->ActivePageIndex(), 0);
  EXPECT_EQ(form_->Get<TSlider>("Slider0")->Position(), 10);
  EXPECT_EQ(log_, (std::vector<std::string>{"click btnMode"})) << "a speed button's handler runs in any case";

  Save(form_);
  TIniFile ini(kStateFileName);
  EXPECT_EQ(ini.Sections(), (std::vector<std::string>{"Analog Input"}));
  // Component keys come first, in form order, then the placement keys and Hints. chkUntagged is
  // absent because its Tag 1 fails the mask -1.
  EXPECT_EQ(ini.SectionKeys("Analog Input"),
            (std::vector<std::string>{"pnChecks", "chkPeakMeter", "chkRouting", "edName", "pgc", "btnMode", "Slider0",
                                      "boxRate", "Top", "Left", "Width", "Height", "Hints"}));
  struct Case {
    const char* key;
    const char* value;
  };
  // The first entry names Case because the list's type cannot be deduced from bare braces.
  // Visibility, ticks, Down and hints are stored as 1 or 0, pages and list items as their index:
  // tab0 and '44100' both give 0.
  for (Case c : {Case{"pnChecks", "1"},
                 {"chkPeakMeter", "1"},
                 {"edName", "Karte"},
                 {"pgc", "0"},
                 {"btnMode", "0"},
                 {"Slider0", "10"},
                 {"boxRate", "0"},
                 {"Top", "80"},
                 {"Left", "100"},
                 {"Width", "320"},
                 {"Height", "260"},
                 {"Hints", "1"}}) {
    EXPECT_EQ(Value(c.key), c.value) << c.key;
  }
}

// Nearly every property is moved off its design value, since a value equal to the design would
// pass even if the restore did nothing. chkPeakMeter stays ticked as the counterpart: it has to
// come back without a click.
TEST_F(FormStateTest, EveryKindRoundTripsThroughTheFile) {
  form_->Get<TPanel>("pnChecks")->Hide();
  form_->Get<TCheckBox>("chkRouting")->SetChecked(false);
  // The stored text holds an equals sign of its own, so only the first one on the line may end the
  // key.
  form_->Get<TEdit>("edName")->SetText("Studio = links");
  form_->Get<TPageControl>("pgc")->SetActivePageIndex(2);
  form_->Get<TSpeedButton>("btnMode")->SetDown(true);
  form_->Get<TSlider>("Slider0")->SetPosition(200);
  form_->Get<TComboBox>("boxRate")->SetItemIndex(1);
  form_->SetBounds(40, 30, 400, 300);
  form_->SetShowHint(false);
  Save(form_);

  // A second form starts from the design, so what differs after the restore comes from the file.
  // Making it also clears the clicks logged while the first form was changed.
  TestForm* again = NewForm();
  Restore(again);
  EXPECT_FALSE(again->Get<TPanel>("pnChecks")->Visible());
  EXPECT_FALSE(again->Get<TCheckBox>("chkRouting")->Checked());
  EXPECT_TRUE(again->Get<TCheckBox>("chkPeakMeter")->Checked());
  EXPECT_EQ(again->Get<TEdit>("edName")->Text(), "Studio = links");
  EXPECT_EQ(again->Get<TPageControl>("pgc")->ActivePageIndex(), 2);
  EXPECT_TRUE(again->Get<TSpeedButton>("btnMode")->Down());
  EXPECT_EQ(again->Get<TSlider>("Slider0")->Position(), 200);
  EXPECT_EQ(again->Get<TComboBox>("boxRate")->ItemIndex(), 1);
  EXPECT_EQ(again->BoundsRect(), Bounds(40, 30, 400, 300));
  EXPECT_FALSE(again->ShowHint());
  // Only the box that changed ran its handler; the speed button's always runs.
  EXPECT_EQ(log_, (std::vector<std::string>{"click chkRouting", "click btnMode"}));
}

TEST_F(FormStateTest, ValuesAreReadAsTheFileWritesThem) {
  // 0x20 is 2 * 16 = 32 and 0X10 is 16, so the hex prefix counts in either case. Width=wide falls
  // back to the current 320, and Height, which has no key, stays at 260.
  WriteIni(
      "[Analog Input]\r\n"
      "pnChecks=0\r\n"
      "chkPeakMeter=7\r\n"
      "chkRouting=abc\r\n"
      "Slider0=0x20\r\n"
      "boxRate=2\r\n"
      "pgc=nine\r\n"
      "Top=0x20\r\n"
      "Left=0X10\r\n"
      "Width=wide\r\n"
      "Hints=0\r\n");
  // The box starts unticked so that 7 has to tick it; the click caused here is cleared before the
  // restore.
  form_->Get<TCheckBox>("chkPeakMeter")->SetChecked(false);
  log_.clear();
  Restore(form_);
  EXPECT_FALSE(form_->Get<TPanel>("pnChecks")->Visible());
  EXPECT_TRUE(form_->Get<TCheckBox>("chkPeakMeter")->Checked()) << "any number but 0 is true";
  EXPECT_TRUE(form_->Get<TCheckBox>("chkRouting")->Checked()) << "not a number: the current state";
  EXPECT_EQ(form_->Get<TSlider>("Slider0")->Position(), 32);
  EXPECT_EQ(form_->Get<TComboBox>("boxRate")->ItemIndex(), 2);
  EXPECT_EQ(form_->Get<TPageControl>("pgc")->ActivePageIndex(), 0) << "not a number: page 0";
  EXPECT_EQ(form_->Top(), 32);
  EXPECT_EQ(form_->Left(), 16);
  EXPECT_EQ(form_->Width(), 320);
  EXPECT_EQ(form_->Height(), 260);
  EXPECT_FALSE(form_->ShowHint());
  // chkRouting kept its state and ran no handler, while btnMode ran its own although the file has
  // no key for it.
  EXPECT_EQ(log_, (std::vector<std::string>{"click chkPeakMeter", "click btnMode"}));
}

TEST_F(FormStateTest, PageIndexThatNamesNoPageKeepsTheCurrentPage) {
  auto* pages = form_->Get<TPageControl>("pgc");
  // Page 1 is neither the design's page nor the fallback for unreadable text, both 0, so staying
  // here shows that the index 7 was ignored.
  pages->SetActivePageIndex(1);
  WriteIni("[Analog Input]\npgc=7\n");
  Restore(form_);
  EXPECT_EQ(pages->ActivePageIndex(), 1);
  // Three pages make 0 to 2 valid, and 3 is the first index past the end. Beyond either end the
  // answer is null, not an exception.
  EXPECT_EQ(PageByIndex(pages, 2), form_->Get<TTabSheet>("tab2"));
  EXPECT_EQ(PageByIndex(pages, 3), nullptr);
  EXPECT_EQ(PageByIndex(pages, -1), nullptr);
}

TEST_F(FormStateTest, OnlyNamedComponentsThatPassTheTagTestTakePart) {
  auto* unnamed = new TCheckBox(form_);
  // The tag passes, so it is the missing name alone that keeps this box out.
  unnamed->SetTag(-1);
  unnamed->SetParent(form_->Get<TPanel>("pnChecks"));
  Save(form_);
  EXPECT_EQ(Value("chkUntagged"), "<missing>");
  EXPECT_EQ(IniText().find("=1\n="), std::string::npos);

  // Mask 1 lets Tag 1 and Tag -1 pass; mask 0 lets every named one pass.
  struct Case {
    std::int32_t mask;
    bool untagged;
    bool tagged;
  };
  // The outcomes fit the test (Tag & mask) == mask. For Tag 1: 1 & -1 = 1 is not -1, 1 & 1 = 1
  // passes, 1 & 2 = 0 is not 2, and 1 & 0 = 0 passes. Tag -1 has every bit set and passes each
  // mask.
  for (Case c : {Case{-1, false, true}, {1, true, true}, {2, false, true}, {0, true, true}}) {
    SCOPED_TRACE(c.mask);
    // Keys left by the save above or by the round before could otherwise be taken for this
    // round's.
    TIniFile(kStateFileName).EraseSection("Analog Input");
    SaveFormState(form_, kStateFileName, "", c.mask, false);
    EXPECT_EQ(Value("chkUntagged") != "<missing>", c.untagged);
    EXPECT_EQ(Value("chkRouting") != "<missing>", c.tagged);
    EXPECT_EQ(Value("Top"), "<missing>") << "no placement asked for";
  }

  // The tag test holds for reading too: a key in the file does not tick a box whose Tag fails the
  // mask.
  WriteIni("[Analog Input]\nchkUntagged=1\n");
  Restore(form_);
  EXPECT_FALSE(form_->Get<TCheckBox>("chkUntagged")->Checked());
}

TEST_F(FormStateTest, CopiesNamedByTheCloneHookTakePartUnnamedOnesDoNot) {
  // As the analog output window does for three cards: the copies of the link
  // box are named after the card's output channels, everything else stays
  // unnamed.
  auto* strip = new TPanel(form_);
  strip->SetParent(form_);
  auto* link = new TCheckBox(form_);
  link->SetName("chkLink12");
  link->SetTag(-1);
  link->SetParent(strip);
  auto* label = new TLabel(form_);
  label->SetName("lbOut");
  label->SetParent(strip);
  // The offsets are 135 and 270. In the second call the copy of the first copy lands 135 + 270 =
  // 405 to the right of link, so it fails the position test below and stays unnamed.
  for (int card = 1; card <= 2; ++card) {
    // The second call also copies the named first copy; only the copy of
    // the template's own box gets a name.
    CloneComponents(strip, strip, card * 135, 0, [card, link](TControl*& copy) {
      // The cast passes over the label's copies, and the position tells a copy of link from a copy
      // of a copy. Card 1 gives chkLink34, card 2 gives chkLink56.
      if (dynamic_cast<TCheckBox*>(copy) && copy->Left() == link->Left() + card * 135)
        copy->SetName("chkLink" + std::to_string(2 * card + 1) + std::to_string(2 * card + 2));
    });
  }
  Save(form_);
  EXPECT_EQ(Value("chkLink12"), "0");
  EXPECT_EQ(Value("chkLink34"), "0");
  EXPECT_EQ(Value("chkLink56"), "0");
  std::vector<std::string> keys = TIniFile(kStateFileName).SectionKeys("Analog Input");
  EXPECT_EQ(std::count(keys.begin(), keys.end(), std::string()), 0) << "no key for an unnamed copy";
  // The form's 8 tagged components, 3 link boxes and 5 keys for placement and hints. The strip and
  // lbOut add none.
  EXPECT_EQ(keys.size(), 8u + 3u + 5u);
}

TEST_F(FormStateTest, SuffixNamesAnotherSection) {
  // The suffix is joined to the caption as it stands, so the space between them has to be part of
  // it.
  SaveFormState(form_, kStateFileName, " 2", -1, true);
  EXPECT_EQ(TIniFile(kStateFileName).Sections(), (std::vector<std::string>{"Analog Input 2"}));
}

TEST_F(FormStateTest, PendingMessagesRunBetweenRestoredComponents) {
  // The first box's handler queues a call, as a handler that opens another
  // window does; it runs before the next component is restored.
  form_->Get<TCheckBox>("chkPeakMeter")->OnClick = [this](TObject*) {
    log_.push_back("click chkPeakMeter");
    Application->QueueCall([this] { log_.push_back("queued"); });
  };
  // Both boxes are designed ticked, so 0 changes each and each runs its handler. If messages
  // waited until the end of the restore, "queued" would come last.
  WriteIni("[Analog Input]\nchkPeakMeter=0\nchkRouting=0\n");
  Restore(form_);
  EXPECT_EQ(log_, (std::vector<std::string>{"click chkPeakMeter", "queued", "click chkRouting", "click btnMode"}));
}

TEST_F(FormStateTest, FaderOutsideItsRangeStopsTheRestore) {
  // The slider's Max is 255. Restoring follows form order, so chkRouting comes before the fader,
  // and boxRate and the placement after it.
  WriteIni("[Analog Input]\nchkRouting=0\nSlider0=300\nboxRate=2\nTop=5\n");
  try {
    // The error leaves the restore as an exception, not as a false result, and what was restored
    // before it is not undone.
    Restore(form_);
    ADD_FAILURE() << "accepted";
  } catch (const ERangeError& e) {
    EXPECT_EQ(e.Message(), "Wert für Position liegt außerhalb von Min und Max");
  }
  EXPECT_FALSE(form_->Get<TCheckBox>("chkRouting")->Checked()) << "restored before the fader";
  EXPECT_EQ(form_->Get<TSlider>("Slider0")->Position(), 10);
  EXPECT_EQ(form_->Get<TComboBox>("boxRate")->ItemIndex(), 0) << "not restored after it";
  EXPECT_EQ(form_->Top(), 80);
}

TEST_F(FormStateTest, PageControlWithoutActivePageStopsTheSaveSilently) {
  form_->Get<TPageControl>("pgc")->SetActivePage(nullptr);
  // EAbort is the VCL's silent exception, which the default handler does not show. The keys before
  // pgc stay written, so a save cut short leaves a partly filled section.
  EXPECT_THROW(Save(form_), EAbort);
  EXPECT_EQ(Value("edName"), "Karte") << "written before the page control";
  EXPECT_EQ(Value("pgc"), "<missing>");
  EXPECT_EQ(Value("Top"), "<missing>");
  EXPECT_THROW(ActivePageIndex(form_->Get<TPageControl>("pgc")), EAbort);
}

TEST_F(FormStateTest, WriteFailureStopsTheSaveWithTheFileError) {
  std::filesystem::create_directories(IniPath());  // a folder where the file should be
  try {
    // A folder in the way makes the write fail even for an account that file permissions do not
    // hold back.
    Save(form_);
    ADD_FAILURE() << "accepted";
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), std::string("nach ") + kStateFileName + " kann nicht geschrieben werden");
  }
  EXPECT_TRUE(std::filesystem::is_directory(IniPath())) << "nothing was replaced";
}

TEST_F(FormStateTest, TheRestoreStopsWhenItsFormIsClosedOrFreedDuringIt) {
  // What runs during a restore (a handler, or a message let run after a
  // component: the end of the session, a card's removal) can close the form
  // or free it; the restore then stops and touches it no more.
  enum class Goes { closed, freed };
  struct Case {
    const char* what;
    Goes goes;
    bool queued;  // by a message let run after the component, not by the handler itself
  };
  for (Case c : {Case{"closed by the handler", Goes::closed, false}, Case{"freed by the handler", Goes::freed, false},
                 Case{"closed by a message", Goes::closed, true}, Case{"freed by a message", Goes::freed, true}}) {
    SCOPED_TRACE(c.what);
    // Each case closes or frees its form, so it gets one of its own and form_ stays as the fixture
    // made it.
    TestForm* form = NewForm();
    // Captures by value, because a queued call runs after the handler that queued it has returned.
    auto away = [this, form, c] {
      if (c.goes == Goes::closed) {
        form->Close();
      } else {
        // Forget comes first, while the pointer is still valid. Nothing captured is used after
        // Free, since the handler that may be running belongs to a box on this very form.
        Forget(form);
        form->Free();
      }
    };
    form->Get<TCheckBox>("chkPeakMeter")->OnClick = [this, away, c](TObject*) {
      log_.push_back("click chkPeakMeter");
      if (c.queued)
        Application->QueueCall(away);
      else
        away();
    };
    // chkRouting=0 and Top=5 would show a restore that went on too long, as the design has the box
    // ticked and Top at 80.
    WriteIni("[Analog Input]\nchkPeakMeter=0\nchkRouting=0\nTop=5\n");
    // Set up before the restore, because afterwards the form may be gone and cannot be asked
    // itself.
    TFreeWatch watch(form);
    EXPECT_FALSE(RestoreFormState(form, kStateFileName, "", -1, true));
    EXPECT_EQ(log_, (std::vector<std::string>{"click chkPeakMeter"})) << "nothing after it restored";
    EXPECT_EQ(watch.Freed(), c.goes == Goes::freed);
    if (!watch.Freed()) {
      EXPECT_TRUE(form->Get<TCheckBox>("chkRouting")->Checked());
      EXPECT_EQ(form->Top(), 80);
    }
    log_.clear();
  }
}

TEST_F(FormStateTest, TheFileIsReadOnceForARestoreAndWrittenOnceForASave) {
  WriteIni("[Analog Input]\nchkRouting=0\nTop=5\n");
  nuvrel::testing::TraceCapture trace("+profile");
  Restore(form_);
  Save(form_);
  std::vector<std::string> reads, writes;
  for (const std::string& line : trace.lines()) {
    // The count covers the restore and the save together, so a single read means that the save
    // adds none.
    if (line.find(" read") != std::string::npos) reads.push_back(line);
    if (line.find(" write ") != std::string::npos) writes.push_back(line);
  }
  ASSERT_EQ(reads.size(), 1u) << "the restore, once";
  EXPECT_NE(reads[0].find("read-file"), std::string::npos) << reads[0];
  // 8 component keys and 5 for placement and hints, whether or not the value changed.
  EXPECT_EQ(writes.size(), 13u) << "every key of the save, traced";
  // Value opens the file itself, so it is called after the trace lines have been counted.
  EXPECT_EQ(Value("chkRouting"), "0");
  EXPECT_EQ(Value("Top"), "5");
}

TEST_F(FormStateTest, ARestoreInsideAnotherTakesItsReadingUnlessTheFileChanged) {
  // As the launcher's restore opens a window that restores its own state.
  TestForm* inner = NewForm();
  // Both forms start with the same caption; a new one gives inner a section of its own.
  inner->SetCaption("Digital Input");
  bool saveFirst = false;
  // Captures locals by reference, so this handler may run only while the test body does.
  form_->Get<TCheckBox>("chkPeakMeter")->OnClick = [&](TObject*) {
    if (saveFirst) {
      inner->Get<TEdit>("edName")->SetText("neu");
      // Puts neu in place of alt in the file, so an inner restore that still used the outer
      // reading would bring back alt.
      Save(inner);
    }
    Restore(inner);
  };
  for (bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "saved in between" : "unchanged");
    saveFirst = changed;
    // Has to come before WriteIni and the capture. In the second round the first restore has left
    // the box unticked, so ticking it runs the handler, which saves and restores. WriteIni then
    // replaces what was saved, and the capture does not count those reads.
    form_->Get<TCheckBox>("chkPeakMeter")->SetChecked(true);
    inner->Get<TEdit>("edName")->SetText("Karte");
    WriteIni("[Analog Input]\nchkPeakMeter=0\n[Digital Input]\nedName=alt\n");
    nuvrel::testing::TraceCapture trace("+profile");
    Restore(form_);
    int reads = 0;
    for (const std::string& line : trace.lines()) reads += line.find(" read-file ") != std::string::npos;
    EXPECT_EQ(reads, changed ? 2 : 1);
    EXPECT_EQ(inner->Get<TEdit>("edName")->Text(), changed ? "neu" : "alt");
  }
}

TEST_F(FormStateTest, AStateFileBeyondItsLimitIsReportedAndLeftAsItIs) {
  // Ticked boxes and a place that would show if the file were read.
  std::string big = "[Analog Input]\nchkRouting=0\nTop=5\n[Filler]\n";
  while (big.size() <= kStateFileLimit) big += "key=" + std::string(60, 'x') + "\n";
  WriteIni(big);
  ::testing::internal::CaptureStderr();
  // Two restores, so that a repeated report would show. The helper expects true, so a refused file
  // does not count as a stopped restore.
  Restore(form_);
  Restore(form_);
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(form_->Get<TCheckBox>("chkRouting")->Checked()) << "the form data's state";
  EXPECT_EQ(form_->Top(), 80);
  EXPECT_NE(said.find("Nuvrelmix.ini ist beschädigt (größer als 4 MB) und wird weder gelesen noch geschrieben"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("beschädigt"), said.rfind("beschädigt")) << "said once: " << said;

  try {
    // A restore goes on with the design, but a save throws, so the caller learns that nothing was
    // stored.
    Save(form_);
    ADD_FAILURE() << "saved";
  } catch (const EIniFileException& e) {
    EXPECT_NE(e.Message().find("beschädigt"), std::string::npos) << e.Message();
  }
  EXPECT_EQ(IniText(), big);
}

TEST_F(FormStateTest, AFormLeftToTheWindowManagerStaysSoUntilTheFileHasAPlace) {
  struct Case {
    const char* ini;
    TPosition position;
  };
  // Either coordinate alone makes a place; a size alone does not.
  const Case cases[] = {
      {"", poDefaultPosOnly},
      {"chkRouting=0\nWidth=300\nHeight=400\n", poDefaultPosOnly},
      {"Top=5\n", poDesigned},
      {"Left=7\n", poDesigned},
  };
  for (const Case& c : cases) {
    // The round before may have switched the form to poDesigned, so each one sets the starting
    // point again.
    form_->SetPosition(poDefaultPosOnly);
    WriteIni(std::string("[Analog Input]\n") + c.ini);
    EXPECT_EQ(HasSavedPlace(form_, kStateFileName, ""), c.position == poDesigned) << c.ini;
    Restore(form_);
    EXPECT_EQ(form_->Position(), c.position) << c.ini;
  }
  // A form that places itself is not changed by the file.
  form_->SetPosition(poScreenCenter);
  // The file still holds Left=7 from the last case, which was enough to change a form at
  // poDefaultPosOnly.
  Restore(form_);
  EXPECT_EQ(form_->Position(), poScreenCenter);
}

TEST_F(FormStateTest, APlaceOffEveryMonitorComesOntoTheNearestInLogicalPixels) {
  // Kept to check at the end that the shared Screen object is back to its own monitors.
  const auto monitors = Screen->Monitors();
  const int width = form_->Width();
  struct Case {
    const char* ini;
    std::vector<TRect> monitors;
    int left, top;
  };
  // The form is 320 x 260, so the furthest place on 1600 x 1200 is 1280,940 and on 800 x 600 it is
  // 480,340. The same 850,400 is kept on the larger screen and moved on the smaller. In the last
  // case, adding 260 to a Top of 2147483647 would overflow an int.
  const Case cases[] = {
      {"Top=32767\nLeft=32767\n", {TRect{0, 0, 1600, 1200}}, 1600 - form_->Width(), 1200 - form_->Height()},
      {"Top=-32767\nLeft=-32767\n", {TRect{0, 0, 1600, 1200}}, 0, 0},
      {"Top=400\nLeft=850\n", {TRect{0, 0, 800, 600}}, 800 - form_->Width(), 600 - form_->Height()},  // scale 2, 1600 x 1200
      {"Top=400\nLeft=850\n", {TRect{0, 0, 1600, 1200}}, 850, 400},
      {"Top=2147483647\nLeft=-2147483648\n", {TRect{0, 0, 1600, 1200}}, 0, 1200 - form_->Height()},
  };
  for (const Case& c : cases) {
    Screen->SetMonitors(c.monitors);
    WriteIni(std::string("[Analog Input]\n") + c.ini);
    Restore(form_);
    EXPECT_EQ(form_->Left(), c.left) << c.ini;
    EXPECT_EQ(form_->Top(), c.top) << c.ini;
    EXPECT_EQ(form_->Width(), width) << "the size is kept";
  }
  // Sizes beyond any screen: no overflow on the way (UBSan watches), the place shows.
  WriteIni("[Analog Input]\nTop=5\nLeft=5\nWidth=2147483647\nHeight=2147483647\n");
  Restore(form_);
  EXPECT_EQ(form_->Left(), 5);
  EXPECT_EQ(form_->Top(), 5);
  // An empty list ends the override.
  Screen->SetMonitors({});
  EXPECT_EQ(Screen->Monitors(), monitors);
}

}  // namespace
}  // namespace nuvrel::formutil

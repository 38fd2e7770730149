// Strip cloning: which children are copied and as what, what each copy takes
// over, the offsets, the hook, the late insertion and the error for kinds the
// copier does not know.
#include "manager/formutil/clone.h"

#include <map>
#include <string>
#include <vector>

#include "manager/components/tests/testsupport.h"
#include "vcl/bevel.h"
#include "vcl/combobox.h"
#include "vcl/edit.h"
#include "vcl/exceptions.h"
#include "vcl/image.h"
#include "vcl/panel.h"
#include "vcl/scrollbox.h"
#include "winmm/timer.h"

namespace nuvrel::formutil {
namespace {

using namespace vcl;
using namespace components;
using components::testing::FreshWindows;
using components::testing::TestForm;

// A one-card strip as the I/O windows design it.
const char* const kStripForm =
    "object frm: TForm\n"
    "  Width = 700\n"
    "  Height = 320\n"
    "  object pnStrip: TPanel\n"
    "    Width = 135\n"
    "    Height = 280\n"
    "    object lbCard: TExtLabel\n"
    "      Left = 8\n"
    "      Top = 4\n"
    "      Width = 50\n"
    "      Height = 13\n"
    "      Caption = 'Karte 1'\n"
    "      CaptionEnglish = 'Card 1'\n"
    "      CaptionGerman = 'Karte 1'\n"
    "    end\n"
    "    object bvSep: TBevel\n"
    "      Left = 130\n"
    "      Width = 2\n"
    "      Height = 280\n"
    "      Shape = bsLeftLine\n"
    "    end\n"
    "    object btnAna: TExtSpeedButton\n"
    "      Tag = 3\n"
    "      Left = 8\n"
    "      Top = 20\n"
    "      Width = 40\n"
    "      Height = 20\n"
    "      GroupIndex = 1\n"
    "      Caption = 'Ana'\n"
    "      OnClick = btnClick\n"
    "      OnDown = btnDown\n"
    "    end\n"
    "    object chkLink12: TExtCheckBox\n"
    "      Tag = 5\n"
    "      Left = 8\n"
    "      Top = 50\n"
    "      Width = 60\n"
    "      Height = 17\n"
    "      Checked = True\n"
    "      CaptionEnglish = 'Link'\n"
    "      CaptionGerman = 'Link'\n"
    "      OnClick = chkClick\n"
    "    end\n"
    "    object Slider0: TSlider\n"
    "      Left = 70\n"
    "      Top = 60\n"
    "      Height = 121\n"
    "      Max = 255\n"
    "      Position = 100\n"
    "      BtnHeight = 26\n"
    "      BtnWidth = 18\n"
    "      MoveRestriction = 6\n"
    "      Number = 0\n"
    "      OnChange = sliderChange\n"
    "    end\n"
    "    object mtrLeft: TLevelMeter\n"
    "      Left = 100\n"
    "      Top = 20\n"
    "      Height = 163\n"
    "      LumiHeight = 5\n"
    "      NumLumisRed = 1\n"
    "      NumLumisOrange = 12\n"
    "      TimerInterval = 40\n"
    "      LevelMaxHold = 3000\n"
    "    end\n"
    "    object pnInner: TPanel\n"
    "      Left = 8\n"
    "      Top = 200\n"
    "      Width = 100\n"
    "      Height = 60\n"
    "      BevelOuter = bvLowered\n"
    "      object lbInner: TLabel\n"
    "        Left = 4\n"
    "        Top = 6\n"
    "        Caption = 'innen'\n"
    "      end\n"
    "      object btnInner: TButton\n"
    "        Left = 4\n"
    "        Top = 24\n"
    "        Width = 50\n"
    "        Height = 25\n"
    "        Caption = 'OK'\n"
    "      end\n"
    "    end\n"
    "  end\n"
    "end\n";

// Builds the strip form afresh for each test and logs handler calls in `events_`, so that a test
// can tell which handler ran and for which control.
class CloneTest : public FreshWindows {
 protected:
  void SetUp() override {
    FreshWindows::SetUp();
    form_ = MakeForm(kStripForm, [this](TestForm& f) {
      // The names bound here must match the handler names in kStripForm; each handler only records
      // a short word and its sender.
      f.Bind<TNotifyEvent>("btnClick", [this](TObject* s) { events_.push_back({"click", s}); });
      f.Bind<TNotifyEvent>("btnDown", [this](TObject* s) { events_.push_back({"down", s}); });
      f.Bind<TNotifyEvent>("chkClick", [this](TObject* s) { events_.push_back({"check", s}); });
      f.Bind<TNotifyEvent>("sliderChange", [this](TObject* s) { events_.push_back({"change", s}); });
    });
    strip_ = form_->Get<TPanel>("pnStrip");
    form_->Show();
    Application->ProcessMessages();
    // Showing the form and processing messages may already run handlers; the tests start from an
    // empty log.
    events_.clear();
  }

  // Clones the strip into itself, collecting each copy as the hook sees it.
  std::vector<TControl*> CloneStrip(int dx, const std::function<void(TControl*&)>& extra = {}) {
    std::vector<TControl*> seen;
    // Source and destination are the same panel, as when a window adds a strip for a further card
    // beside its template.
    CloneComponents(strip_, strip_, dx, 0, [&](TControl*& copy) {
      EXPECT_EQ(copy->Parent(), nullptr) << "copies join the destination only at the end";
      EXPECT_TRUE(copy->Name().empty());
      // An entry whose sender is the copy would mean that setting its properties, such as Checked
      // or Position, had already run the copied handler.
      for (const Event& e : events_) EXPECT_NE(e.sender, copy) << e.what << ": no handler runs while a copy is made";
      // Recorded before `extra` runs, so a copy that `extra` frees stays in the returned list as a
      // dangling pointer. A test that drops copies must not use that list.
      seen.push_back(copy);
      if (extra) extra(copy);
    });
    return seen;
  }

  // Finds a template control by name. Copies have no name, so this cannot return one of them even
  // after cloning.
  TControl* Template(const char* name) { return form_->Get<TControl>(name); }

  struct Event {
    std::string what;
    TObject* sender;
  };
  TestForm* form_ = nullptr;
  TPanel* strip_ = nullptr;
  std::vector<Event> events_;
};

// The hook sees the copies in the template's child order (graphic children
// first, then windowed ones), a container's own children right after it.
struct Expected {
  const char* name;
  const char* copy_class;
  bool nested;
};
// The tests index the copies by this order: 5 is the meter and 6 the inner panel, whose two
// children follow it. A control added to kStripForm needs its entry here at the matching position,
// and the fixed indexes may then move.
const Expected kExpected[] = {
    {"lbCard", "TLabel", false},       {"bvSep", "TBevel", false},    {"btnAna", "TExtSpeedButton", false},
    {"chkLink12", "TCheckBox", false}, {"Slider0", "TSlider", false}, {"mtrLeft", "TLevelMeter", false},
    {"pnInner", "TPanel", false},      {"lbInner", "TLabel", true},   {"btnInner", "TButton", true},
};

TEST_F(CloneTest, EachKindBecomesItsCopyClassAtTheOffsetWithTagAndSize) {
  int before = form_->ComponentCount();
  std::vector<TControl*> copies = CloneStrip(135);
  // Must be an ASSERT: the loop below uses the same index for `copies` and kExpected, and would
  // run past the table if there were more copies.
  ASSERT_EQ(copies.size(), std::size(kExpected));
  for (std::size_t i = 0; i < copies.size(); ++i) {
    const Expected& e = kExpected[i];
    SCOPED_TRACE(e.name);
    TControl* t = Template(e.name);
    TControl* c = copies[i];
    EXPECT_EQ(c->ClassName(), e.copy_class);
    EXPECT_EQ(c->Owner(), form_);
    // Left is relative to the parent, so only direct children are shifted. The inner panel moves
    // from 8 to 143, while its label stays at 4 and moves along with the panel.
    EXPECT_EQ(c->Left(), t->Left() + (e.nested ? 0 : 135));
    EXPECT_EQ(c->Top(), t->Top());
    EXPECT_EQ(c->Width(), t->Width());
    EXPECT_EQ(c->Height(), t->Height());
    EXPECT_EQ(c->Tag(), t->Tag());
    EXPECT_TRUE(c->Name().empty());
    EXPECT_EQ(c->Parent(), e.nested ? copies[6] : strip_) << "nested copies sit in the panel copy";
  }
  // Knobs and segments belong to their fader and meter.
  EXPECT_EQ(form_->ComponentCount() - before, static_cast<int>(copies.size()));
}

TEST_F(CloneTest, CopiesTakeOverTheirKindsPropertiesAndHandlers) {
  std::vector<TControl*> copies = CloneStrip(135);
  Application->ProcessMessages();
  // Whatever the insertion of the copies set off is dropped here, so that the clicks below are
  // counted alone.
  events_.clear();
  // Returns the first copy of a class in hook order: "TLabel" gives the copy of lbCard, not the
  // one of lbInner, and "TPanel" the copy of pnInner. Class names are compared exactly, so a
  // derived class does not match.
  auto find = [&](const char* cls) -> TControl* {
    for (TControl* c : copies)
      if (c->ClassName() == cls) return c;
    return nullptr;
  };

  auto* label = dynamic_cast<TLabel*>(find("TLabel"));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(dynamic_cast<TExtLabel*>(label), nullptr) << "the bilingual label becomes a plain one";
  EXPECT_EQ(label->Caption(), "Karte 1");

  auto* box = dynamic_cast<TCheckBox*>(find("TCheckBox"));
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->Checked());
  ASSERT_TRUE(ui::Click(box));
  // Exactly one event: the template's box shares the handler but must not be triggered by a click
  // on the copy.
  ASSERT_EQ(events_.size(), 1u);
  EXPECT_EQ(events_[0].what, "check");
  EXPECT_EQ(events_[0].sender, box) << "the copy calls the template's handler with itself as sender";

  auto* btn = dynamic_cast<TExtSpeedButton*>(find("TExtSpeedButton"));
  ASSERT_NE(btn, nullptr);
  EXPECT_EQ(btn->Caption(), "Ana");
  EXPECT_EQ(btn->GroupIndex(), 1);
  events_.clear();
  ASSERT_TRUE(ui::Click(btn));
  // One click runs both handlers, OnClick before OnDown, and both must have been taken over from
  // the template.
  ASSERT_EQ(events_.size(), 2u);
  EXPECT_EQ(events_[0].what, "click");
  EXPECT_EQ(events_[1].what, "down");
  EXPECT_EQ(events_[1].sender, btn);

  auto* slider = dynamic_cast<TSlider*>(find("TSlider"));
  ASSERT_NE(slider, nullptr);
  EXPECT_EQ(slider->Max(), 255);
  EXPECT_EQ(slider->Position(), 100);
  EXPECT_EQ(slider->BtnHeight(), 26);
  EXPECT_EQ(slider->BtnWidth(), 18);
  EXPECT_EQ(slider->MoveRestriction(), 6);
  EXPECT_EQ(slider->LinkCheck(), nullptr);
  EXPECT_TRUE(static_cast<bool>(slider->OnChange));

  auto* meter = dynamic_cast<TLevelMeter*>(find("TLevelMeter"));
  ASSERT_NE(meter, nullptr);
  EXPECT_EQ(meter->LumiCount(), 40);
  EXPECT_EQ(meter->Height(), 163);
  // Colours count down from the top segment, 39. One red takes 39, twelve orange take 38 to 27,
  // and so 26 is the first green.
  EXPECT_EQ(meter->Lumi(39)->ColorOn(), kLumiRed);
  EXPECT_EQ(meter->Lumi(38)->ColorOn(), kLumiOrange);
  EXPECT_EQ(meter->Lumi(26)->ColorOn(), kLumiGreen);
  EXPECT_EQ(meter->TimerInterval(), 40);
  EXPECT_EQ(meter->LevelMaxHold(), 3000);

  auto* panel = dynamic_cast<TPanel*>(find("TPanel"));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->BevelOuter(), bvLowered);
  // The copies of lbInner and btnInner: nested copies must be in the panel copy, not in the strip.
  ASSERT_EQ(panel->ControlCount(), 2);

  auto* bevel = dynamic_cast<TBevel*>(find("TBevel"));
  ASSERT_NE(bevel, nullptr);
  EXPECT_EQ(bevel->Shape(), bsLeftLine);
}

TEST_F(CloneTest, MeterCopyNeverStartsATimerOfItsOwn) {
  winmm::testing::TestClock clock;
  auto* meter = form_->Get<TLevelMeter>("mtrLeft");
  meter->SetTimerEnable(true);
  ASSERT_NE(meter->TimerId(), 0u);
  // Counted after the template's timer has started, so the comparison below shows only what
  // cloning adds.
  int timers = winmm::testing::LiveTimerCount();
  std::vector<TControl*> copies = CloneStrip(135);
  auto* copy = dynamic_cast<TLevelMeter*>(copies[5]);
  ASSERT_NE(copy, nullptr);
  // The copy takes over the enabled flag but has no timer id: the flag alone does not show that a
  // timer runs.
  EXPECT_TRUE(copy->TimerEnable());
  EXPECT_EQ(copy->TimerId(), 0u);
  EXPECT_EQ(winmm::testing::LiveTimerCount(), timers);
  // Stops the template's timer while `clock` is still in scope.
  meter->SetTimerEnable(false);
}

// Children without a name are passed over before anything is created: the hook is not called, and
// the form's component count stays the same.
TEST_F(CloneTest, TemplateWithOnlyUnnamedChildrenGivesNoCopies) {
  auto* pool = new TPanel(form_);
  pool->SetParent(form_);
  for (int i = 0; i < 3; ++i) (new TLabel(form_))->SetParent(pool);
  int components = form_->ComponentCount();
  bool hooked = false;
  CloneComponents(pool, pool, 100, 0, [&](TControl*&) { hooked = true; });
  EXPECT_FALSE(hooked);
  EXPECT_EQ(pool->ControlCount(), 3);
  EXPECT_EQ(form_->ComponentCount(), components);
}

// The label inside has a name and would be copied on its own account; it is left out because the
// copier does not look into an unnamed panel.
TEST_F(CloneTest, UnnamedPanelIsSkippedWithEverythingInIt) {
  auto* hidden = new TPanel(form_);
  hidden->SetParent(strip_);
  auto* inside = new TLabel(form_);
  inside->SetName("lbInHidden");
  inside->SetCaption("versteckt");
  inside->SetParent(hidden);
  std::vector<TControl*> copies = CloneStrip(135);
  EXPECT_EQ(copies.size(), std::size(kExpected));
  for (TControl* c : copies) EXPECT_NE(c->Caption(), "versteckt");
}

TEST_F(CloneTest, HookCanDropCopiesWithoutLeavingHoles) {
  // FreeAndNil also clears the hook's reference, which is how the copier learns that the copy is
  // gone; freeing it alone would leave a dangling pointer to insert.
  CloneStrip(135, [](TControl*& copy) {
    if (dynamic_cast<TBevel*>(copy)) FreeAndNil(copy);
  });
  int bevels = 0;
  for (int i = 0; i < strip_->ControlCount(); ++i)
    if (dynamic_cast<TBevel*>(strip_->Controls(i))) ++bevels;
  EXPECT_EQ(bevels, 1) << "only the template's own";
  // The label copy stays right behind the template's graphic children.
  std::vector<std::string> order;
  for (int i = 0; i < strip_->ControlCount(); ++i) order.push_back(strip_->Controls(i)->ClassName());
  // Three graphic templates, then two graphic copies since the bevel was dropped, then four
  // windowed templates and their four copies: 13 entries.
  std::vector<std::string> expected = {"TExtLabel",    "TBevel",      "TExtSpeedButton", "TLabel", "TExtSpeedButton",
                                       "TExtCheckBox", "TSlider",     "TLevelMeter",     "TPanel", "TCheckBox",
                                       "TSlider",      "TLevelMeter", "TPanel"};
  // The fader knobs are panels in the strip too.
  std::vector<std::string> without_knobs;
  for (std::size_t i = 0; i < order.size(); ++i) {
    TControl* c = strip_->Controls(static_cast<int>(i));
    // A knob is owned by its fader, while templates and copies are owned by the form, so the owner
    // tells them apart.
    if (c->Owner() && dynamic_cast<TSlider*>(c->Owner())) continue;
    without_knobs.push_back(order[i]);
  }
  EXPECT_EQ(without_knobs, expected);
}

// The first copies sit in the same panel as the template when the second call reads it. Having no
// name is what keeps them from being copied again.
TEST_F(CloneTest, CopyingTwiceNeverCopiesTheFirstCopies) {
  CloneStrip(135);
  std::vector<TControl*> second = CloneStrip(270);
  ASSERT_EQ(second.size(), std::size(kExpected));
  for (std::size_t i = 0; i < second.size(); ++i) {
    const Expected& e = kExpected[i];
    // The offset counts from the template, not from the previous copy: the fader at 70 goes to
    // 340, not to 475.
    EXPECT_EQ(second[i]->Left(), Template(e.name)->Left() + (e.nested ? 0 : 270)) << e.name;
  }
  int copies_in_strip = 0;
  for (int i = 0; i < strip_->ControlCount(); ++i)
    if (strip_->Controls(i)->Name().empty() && !dynamic_cast<TSlider*>(strip_->Controls(i)->Owner())) ++copies_in_strip;
  // The two nested copies of each strip are children of its panel copy and so are not counted
  // here.
  EXPECT_EQ(copies_in_strip, 2 * 7) << "two strips of the seven direct children";
}

// Each case puts a label the copier knows before a control it does not, so that the error comes
// when one copy already exists.
TEST_F(CloneTest, UnknownKindStopsTheCallAndInsertsNothing) {
  struct Case {
    const char* name;
    std::function<TControl*(TComponent*)> make;
  };
  const Case cases[] = {
      {"edName", [](TComponent* o) -> TControl* { return new TEdit(o); }},
      {"boxRate", [](TComponent* o) -> TControl* { return new TComboBox(o); }},
      {"sbStrips", [](TComponent* o) -> TControl* { return new TScrollBox(o); }},
      {"imgLogo", [](TComponent* o) -> TControl* { return new TImage(o); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* tpl = new TPanel(form_);
    tpl->SetParent(form_);
    auto* first = new TLabel(form_);
    first->SetName(std::string("lbFirst") + c.name);
    first->SetParent(tpl);
    TControl* bad = c.make(form_);
    bad->SetName(c.name);
    bad->SetParent(tpl);
    // Counted anew in each case, because the label copies left by earlier cases still belong to
    // the form.
    int components = form_->ComponentCount();
    try {
      // An empty hook is passed, since the error does not depend on one.
      CloneComponents(tpl, tpl, 50, 0, {});
      ADD_FAILURE() << "accepted";
    } catch (const EComponentError& e) {
      EXPECT_EQ(e.Message(), std::string("CloneComponents: Komponentenklasse von ") + c.name + " nicht implementiert.");
    }
    // The two are the template's label and the unknown control; the label's copy has no parent.
    EXPECT_EQ(tpl->ControlCount(), 2) << "nothing inserted";
    EXPECT_EQ(form_->ComponentCount(), components + 1) << "the label copy stays with the form";
    tpl->Free();
  }
}

TEST_F(CloneTest, FaderOutsideItsRangeStopsTheCall) {
  auto* slider = form_->Get<TSlider>("Slider0");
  slider->SetMin(150);  // Position 100 now lies below Min
  // The copies of the label, bevel, button and check box precede the fader in hook order, so they
  // exist when the error comes. The unchanged count shows that none of them was inserted.
  int controls = strip_->ControlCount();
  EXPECT_THROW(CloneStrip(135), ERangeError);
  EXPECT_EQ(strip_->ControlCount(), controls);
}

}  // namespace
}  // namespace nuvrel::formutil

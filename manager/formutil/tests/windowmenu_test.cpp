// Window menu extensions: the entries BuildWindowMenu appends and their
// order, refreshing one entry, the command identifiers, staying on top, and
// closing and freeing a window held in a variable.
#include "manager/formutil/windowmenu.h"

#include <optional>
#include <string>
#include <vector>

#include "manager/components/tests/testsupport.h"
#include "user/menus.h"
#include "user/message_types.h"
#include "user/window.h"
#include "vcl/checkbox.h"
#include "vcl/panel.h"

namespace nuvrel::formutil {
namespace {

using namespace vcl;
using components::testing::FreshWindows;
using components::testing::TestForm;

// chkRouting is declared first but sits lower, so listing by declaration and listing by place give
// different results: the keys are 8 * 65536 + 8 = 524296 for chkPeakMeter and 524316 for
// chkRouting.
const char* const kIoForm =
    "object frm: TForm\n"
    "  Left = 100\n"
    "  Top = 80\n"
    "  Width = 300\n"
    "  Height = 200\n"
    "  Caption = 'Analog Input'\n"
    "  object pnChecks: TPanel\n"
    "    Top = 100\n"
    "    Width = 290\n"
    "    Height = 60\n"
    "    object chkRouting: TExtCheckBox\n"
    "      Left = 8\n"
    "      Top = 28\n"
    "      Checked = True\n"
    "      CaptionEnglish = ' &Monitoring'\n"
    "      CaptionGerman = ' &Monitoring'\n"
    "    end\n"
    "    object chkPeakMeter: TExtCheckBox\n"
    "      Left = 8\n"
    "      Top = 8\n"
    "      CaptionEnglish = ' P&eak Meter'\n"
    "      CaptionGerman = ' P&eak Meter'\n"
    "    end\n"
    "  end\n"
    "end\n";

// One menu entry reduced to what the tests compare; the stream operator gives a failed comparison
// readable output.
struct Entry {
  std::string text;  // "-" for a separator
  bool checked;
  UINT id;
  friend bool operator==(const Entry&, const Entry&) = default;
  friend std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.text << (e.checked ? " [x] " : " [ ] ") << e.id << "}";
  }
};

// Fixture with a shown I/O window and a second form for the about box. Expected identifiers come
// from WindowMenuCommand rather than literals, because the registry lives as long as the process
// and hands out whatever is free at the time.
class WindowMenuTest : public FreshWindows {
 protected:
  void SetUp() override {
    FreshWindows::SetUp();
    form_ = MakeForm(kIoForm);
    about_ = MakeForm("object about: TForm\n  Caption = 'Info'\nend\n");
    panel_ = form_->Get<TPanel>("pnChecks");
    routing_ = form_->Get<TCheckBox>("chkRouting");
    peak_ = form_->Get<TCheckBox>("chkPeakMeter");
    form_->Show();
    // Counted before BuildWindowMenu runs, so that Added can split the menu at this point.
    platform_entries_ = static_cast<int>(Entries().size());
  }

  std::vector<Entry> Entries() const {
    std::vector<Entry> out;
    std::optional<std::vector<user::MenuEntry>> entries = user::MenuEntries(GetSystemMenu(form_->Handle(), FALSE));
    if (!entries) return out;
    // Separators are reduced to one fixed form so that they equal Sep() whatever text or
    // identifier the menu reports for them.
    for (const user::MenuEntry& e : *entries)
      out.push_back({e.separator() ? "-" : e.text, e.checked(), e.separator() ? 0 : e.id});
    return out;
  }
  // The entries this unit appended.
  std::vector<Entry> Added() const {
    // Relies on the first platform_entries_ entries still being there; with fewer the range would
    // be invalid.
    std::vector<Entry> all = Entries();
    return {all.begin() + platform_entries_, all.end()};
  }
  static Entry Sep() { return {"-", false, 0}; }
  Entry PanelEntry(bool checked) const { return {kWindowControlEntry, checked, WindowMenuCommand(panel_)}; }
  Entry AboutEntry() const { return {kAboutEntry, false, WindowMenuCommand(about_)}; }

  TestForm* form_ = nullptr;
  TestForm* about_ = nullptr;
  TPanel* panel_ = nullptr;
  TCheckBox* routing_ = nullptr;
  TCheckBox* peak_ = nullptr;
  int platform_entries_ = 0;
};

TEST_F(WindowMenuTest, AppendsOptionsByPlacePanelAndAboutAfterThePlatformEntries) {
  // With no platform entries the comparison of the leading part below would hold for empty ranges
  // and prove nothing.
  ASSERT_GT(platform_entries_, 0);
  std::vector<Entry> before = Entries();
  HMENU menu = BuildWindowMenu(panel_, about_);
  EXPECT_EQ(menu, GetSystemMenu(form_->Handle(), FALSE));
  std::vector<Entry> all = Entries();
  EXPECT_EQ(std::vector<Entry>(all.begin(), all.begin() + platform_entries_), before);
  // The panel is visible, hence its tick; chkRouting's tick comes from Checked = True in the form
  // text.
  EXPECT_EQ(Added(), (std::vector<Entry>{Sep(),
                                         {" P&eak Meter", false, WindowMenuCommand(peak_)},
                                         {" &Monitoring", true, WindowMenuCommand(routing_)},
                                         Sep(),
                                         PanelEntry(true),
                                         Sep(),
                                         AboutEntry()}));
}

TEST_F(WindowMenuTest, PanelWithoutCheckBoxesGivesTheFixedEntriesOnly) {
  routing_->Free();
  peak_->Free();
  BuildWindowMenu(panel_, about_);
  // The first two separators are adjacent because BuildWindowMenu appends both even when no box
  // lies between them.
  EXPECT_EQ(Added(), (std::vector<Entry>{Sep(), Sep(), PanelEntry(true), Sep(), AboutEntry()}));
}

TEST_F(WindowMenuTest, CheckBoxesAreOrderedByLeftThenTopEachPlaceOnce) {
  struct Box {
    const char* caption;
    int left, top;
  };
  // Keys Left * 65536 + Top; 0, a place already taken and keys from
  // 2147483647 up are not listed.
  const Box boxes[] = {
      {"b", 20, 5},      {"origin", 0, 0},     {"a", 8, 40},     {"twin", 20, 5},        {"c", 0, 3},
      {"far", 32768, 1}, {"negative", -5, 10}, {"above", 8, -3}, {"edge", 32767, 65535}, {"last", 32767, 65534}};
  routing_->Free();
  peak_->Free();
  for (const Box& b : boxes) {
    auto* box = new TCheckBox(form_);
    box->SetCaption(b.caption);
    box->SetLeft(b.left);
    box->SetTop(b.top);
    box->SetParent(panel_);
  }
  auto* nested = new TPanel(form_);
  nested->SetParent(panel_);
  // At (4, 4) this box would have key 262148 and appear between "c" and "above" if nested controls
  // were searched.
  auto* deep = new TCheckBox(form_);
  deep->SetCaption("deep");
  deep->SetLeft(4);
  deep->SetTop(4);
  deep->SetParent(nested);  // not a direct child

  BuildWindowMenu(panel_, about_);
  std::vector<std::string> texts;
  for (const Entry& e : Added()) texts.push_back(e.text);
  // Listed keys: c 3, above 524285, a 524328, b 1310725, last 2147483646. Twin repeats b's key and
  // loses because the sort is stable; edge is exactly 2147483647, far is 2147483649 and negative
  // wraps round to 4294639626, so these three are dropped.
  EXPECT_EQ(texts, (std::vector<std::string>{"-", "c", "above", "a", "b", "last", "-", kWindowControlEntry, "-",
                                             kAboutEntry}));
}

TEST_F(WindowMenuTest, UpdateRefreshesOneEntryFromItsControl) {
  BuildWindowMenu(panel_, about_);
  panel_->Hide();
  UpdateWindowMenuEntry(panel_);
  routing_->SetChecked(false);
  routing_->SetCaption(" Mo&nitoring aus");
  // The entry is found by its identifier, so the new caption replaces the old one in place and the
  // order stays.
  UpdateWindowMenuEntry(routing_);
  EXPECT_EQ(Added(), (std::vector<Entry>{Sep(),
                                         {" P&eak Meter", false, WindowMenuCommand(peak_)},
                                         {" Mo&nitoring aus", false, WindowMenuCommand(routing_)},
                                         Sep(),
                                         PanelEntry(false),
                                         Sep(),
                                         AboutEntry()}));

  std::vector<Entry> before = Entries();
  UpdateWindowMenuEntry(nullptr);
  UpdateWindowMenuEntry(form_);  // neither a check box nor a panel
  peak_->SetChecked(true);       // the menu does not follow by itself
  EXPECT_EQ(Entries(), before);
  UpdateWindowMenuEntry(peak_);
  EXPECT_TRUE(Added()[1].checked);
}

TEST_F(WindowMenuTest, LongCaptionsAreCutTo255Characters) {
  peak_->SetCaption(std::string(300, 'x'));
  BuildWindowMenu(panel_, about_);
  EXPECT_EQ(Added()[1].text, std::string(255, 'x'));
}

TEST_F(WindowMenuTest, ChosenEntryReachesTheWindowAsItsCommand) {
  std::vector<TComponent*> chosen;
  form_->SetMessageHandler(WM_SYSCOMMAND, [&](TMessage& m) {
    chosen.push_back(WindowMenuObject(static_cast<UINT>(m.WParam)));
    form_->Inherited(m);
  });
  BuildWindowMenu(panel_, about_);
  // BuildWindowMenu has already registered both objects, so WindowMenuCommand returns the
  // identifiers that stand in the menu.
  ASSERT_TRUE(ui::ChooseSystemMenu(form_, WindowMenuCommand(routing_)));
  ASSERT_TRUE(ui::ChooseSystemMenu(form_, WindowMenuCommand(about_)));
  EXPECT_EQ(chosen, (std::vector<TComponent*>{routing_, about_}));
}

TEST_F(WindowMenuTest, CommandsAreDistinctBelowTheSystemCommandsAndReleasedWithTheirObject) {
  // None of these needs a menu entry: asking for the identifier is what registers the object,
  // form_ included.
  std::vector<TComponent*> objects = {panel_, routing_, peak_, about_, form_};
  std::vector<UINT> ids;
  for (TComponent* o : objects) {
    UINT id = WindowMenuCommand(o);
    EXPECT_NE(id, 0u);
    EXPECT_LT(id, SC_SIZE);
    EXPECT_EQ(id % 16, 0u) << "the low four bits of a system command are the system's";
    EXPECT_EQ(WindowMenuCommand(o), id) << "stable";
    EXPECT_EQ(WindowMenuObject(id), o);
    for (UINT other : ids) EXPECT_NE(id, other);
    ids.push_back(id);
  }
  // Kept before Free, since the pointer can't be used to ask afterwards. The destroyed box reports
  // opRemove to the registry, which drops it from both maps.
  UINT peak_id = WindowMenuCommand(peak_);
  peak_->Free();
  EXPECT_EQ(WindowMenuObject(peak_id), nullptr);
  EXPECT_EQ(WindowMenuCommand(nullptr), 0u);
}

TEST_F(WindowMenuTest, StayOnTopKeepsPlaceSizeAndActivation) {
  TRect bounds = form_->BoundsRect();
  bool active = form_->Active();
  // SetWindowPos gets zeros for place and size, so it is SWP_NOMOVE and SWP_NOSIZE that keep the
  // bounds as they were.
  SetStayOnTop(form_, true);
  EXPECT_TRUE(form_->TopMost());
  EXPECT_TRUE(IsWindowTopmost(form_->Handle()));
  EXPECT_EQ(form_->BoundsRect(), bounds);
  EXPECT_EQ(form_->Active(), active);
  SetStayOnTop(form_, false);
  EXPECT_FALSE(form_->TopMost());
  EXPECT_EQ(form_->BoundsRect(), bounds);
}

TEST_F(WindowMenuTest, CloseAndFreeFormClosesDestroysAndClears) {
  std::vector<std::string> log;
  // OnClose and OnDestroy in the form text are tied to the two lambdas by name; both append to
  // log, which shows the order.
  TestForm* window =
      MakeForm("object frmX: TForm\n  OnClose = FormClose\n  OnDestroy = FormDestroy\nend\n", [&](TestForm& f) {
        f.Bind<TCloseEvent>("FormClose", [&](TObject*, TCloseAction&) { log.push_back("close"); });
        f.Bind<TNotifyEvent>("FormDestroy", [&](TObject*) { log.push_back("destroy"); });
      });
  Forget(window);
  window->Show();
  CloseAndFreeForm(window);
  // The template works on a TForm copy of the pointer, so it clears the caller's TestForm variable
  // itself after the call.
  EXPECT_EQ(window, nullptr);
  // No modal loop runs inside the window, so its destruction is complete by the time the call
  // returns.
  EXPECT_EQ(log, (std::vector<std::string>{"close", "destroy"}));
  CloseAndFreeForm(window);  // nothing held: nothing happens
  EXPECT_EQ(log.size(), 2u);
  Application->ProcessMessages();
}

}  // namespace
}  // namespace nuvrel::formutil

// The frame's two display sections and its window-control panel, on a small
// window built like the input and output windows (card header, an upper
// section aligned below it, the meter section placed under that): heights,
// positions and the card area stay consistent through any order of hiding
// and showing, with one card and with several.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "manager/components/audioctl32.h"
#include "manager/driver/discovery.h"
#include "manager/driver/tests/fake_driver.h"
#include "manager/formutil/windowmenu.h"
#include "manager/iowindows/iowindow.h"
#include "manager/iowindows/tests/windows_on_fake_driver.h"
#include "manager/shell/Mixctrl.h"
#include "manager/shell/about.h"
#include "manager/shell/appmessages.h"
#include "manager/shell/tbmainf.h"
#include "manager/shell/tests/program_windows.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "vcl/label.h"
#include "winmm/driver.h"
#include "winmm/timer.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using nuvrel::vcl::Application;

namespace {

// The control names here must match those in the form text below, so a rename has to be made in
// both. The 297 is the outer height the tests expect while the card header is shown: the form's
// client height of 270 plus 27 outside the client area.
const FrameKind kTestFrame{
    "TfrmSections", "Sections", 297, 100, 100,
    {{kKindAnalog, false, 2}},
    110, 100, 20,
    "grpInput", "pnUpper", "chkUpper", "pnMeters", true,
    {"pnMeters", "pnUpper", "pnHeader"}, MeterOrder::creation};

// The sizes add up, and the expectations below rest on them: grpInput 220 and pnChecks 50 fill the
// client height of 270. Inside the card area the header takes 0 to 19 and the upper section 19 to
// 79, and the meter section starts at 84, which leaves a gap of 5. Changing one of these heights
// means changing the numbers in the tests too.
const char* const kTestForm = R"(object frmSections: TfrmSections
  Caption = 'Sections'
  ClientHeight = 270
  ClientWidth = 112
  Visible = False
  OnClose = FormClose
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  OnShow = FormShow
  object grpInput: TPanel
    Left = 0
    Top = 0
    Width = 112
    Height = 220
    Align = alTop
    BevelOuter = bvNone
    BorderWidth = 2
    object ScrollBox: TScrollBox
      Align = alClient
      VertScrollBar.Visible = False
      object pnHeader: TPanel
        Height = 19
        Align = alTop
        object lbLabel: TLabel
          Left = 4
          Top = 2
          Caption = 'Karte #1'
        end
      end
      object pnUpper: TPanel
        Top = 19
        Height = 60
        Align = alTop
        object bvLine: TBevel
          Left = 4
          Top = 56
          Width = 92
          Height = 2
        end
        object pnGroup: TPanel
          Left = 4
          Top = 4
          Width = 90
          Height = 40
        end
      end
      object pnMeters: TPanel
        Left = 8
        Top = 84
        Width = 90
        Height = 100
        object Meter1: TLevelMeter
          Left = 6
          Top = 6
          Height = 80
          LumiHeight = 5
        end
        object Meter2: TLevelMeter
          Left = 28
          Top = 6
          Height = 80
          LumiHeight = 5
        end
      end
    end
  end
  object pnChecks: TPanel
    Tag = -1
    Left = 0
    Top = 220
    Width = 112
    Height = 50
    Align = alClient
    object chkUpper: TCheckBox
      Tag = -1
      Left = 8
      Top = 6
      Width = 90
      Height = 17
      Caption = ' &Upper'
      Checked = True
      OnClick = chkUpperClick
    end
    object chkPeakMeter: TCheckBox
      Tag = -1
      Left = 8
      Top = 26
      Width = 90
      Height = 17
      Caption = ' &Meters'
      Checked = True
      OnClick = chkPeakMeterClick
    end
  end
end
)";

class TfrmSections : public TIOWindow {
 public:
  // The class name passed here is the one on the first line of the form text.
  TfrmSections(vcl::TComponent* owner, ProgramContext& program) : TIOWindow(owner, program, kTestFrame) {
    LoadFormText(kTestForm, "TfrmSections");
  }

 protected:
  // Tags each copied panel with its card, so that the tests can tell which card a group belongs
  // to. A level meter is left out even where it passes the panel cast, and its tag stays as it
  // was.
  void CloneFixup(vcl::TControl*& copy, int card) override {
    if (dynamic_cast<vcl::TPanel*>(copy) != nullptr && dynamic_cast<components::TLevelMeter*>(copy) == nullptr)
      copy->SetTag(card);
  }
};

// Everything the sections move, in one comparable value.
struct Layout {
  // Of() and the expected values in the tests fill this struct by position, so the order of the
  // members matters: five integers, then five flags. A new member also has to go into Tie(), or
  // the comparison ignores it.
  int height, tracked, container, meterTop, upperTop;
  bool containerShown, upperShown, metersShown, checksShown, lineShown;
  // The tuple holds references to the members, so it must not outlive the layout it came from.
  auto Tie() const {
    return std::tie(height, tracked, container, meterTop, upperTop, containerShown, upperShown, metersShown, checksShown,
                    lineShown);
  }
  bool operator==(const Layout& o) const { return Tie() == o.Tie(); }
};

// Lets a failed EXPECT_EQ print readable fields; the flags come out as five digits in the order
// container, upper, meters, panel, line.
std::ostream& operator<<(std::ostream& os, const Layout& l) {
  return os << "height " << l.height << " tracked " << l.tracked << " container " << l.container << " meterTop "
            << l.meterTop << " upperTop " << l.upperTop << " shown c/u/m/p/l " << l.containerShown << l.upperShown
            << l.metersShown << l.checksShown << l.lineShown;
}

class Sections : public manager::testing::WindowsOnFakeDriver {
 protected:
  // The test window takes the place of the analog input window, so Open() gets a TfrmSections when
  // it asks for wkAnalogInputs.
  void SetUp() override {
    ClearWindowFactories();
    RegisterIoWindow(wkAnalogInputs,
                     [](vcl::TComponent* owner, ProgramContext& program) { return new TfrmSections(owner, program); });
  }
  // Starts the program with the given number of cards before opening the window, as the strips
  // depend on that number. The base call is qualified because this function hides the base class's
  // Open. The result can be null, so each test asserts on it first.
  TfrmSections* Open(int cards) {
    Start(cards);
    return WindowsOnFakeDriver::Open<TfrmSections>(wkAnalogInputs);
  }
  static Layout Of(TfrmSections* w) {
    return {w->Height(),
            w->TrackedHeight(),
            w->Container->Height(),
            w->MeterSection->Top(),
            w->UpperSection->Top(),
            w->Container->Visible(),
            w->UpperSection->Visible(),
            w->MeterSection->Visible(),
            w->pnChecks->Visible(),
            w->bvLine->Visible()};
  }
};

}  // namespace

TEST_F(Sections, OneCardShowsNoHeaderAndTheWindowIsShorterByIt) {
  TfrmSections* w = Open(1);
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->pnHeader->Visible());
  // Without the 19 high header everything below moves up: height 278, card area 201, meters at 65
  // and the upper section at 0.
  EXPECT_EQ(Of(w), (Layout{297 - 19, 297 - 19, 220 - 19, 84 - 19, 0, true, true, true, true, true}));
  MINMAXINFO info{};
  w->Perform(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(std::make_tuple(info.ptMinTrackSize.x, info.ptMaxTrackSize.x, info.ptMaxTrackSize.y),
            std::make_tuple(110, 120, 297 - 19));
}

TEST_F(Sections, HidingSectionsShrinksTheWindowAndShowingThemInAnyOrderRestoresIt) {
  TfrmSections* w = Open(1);
  ASSERT_NE(w, nullptr);
  const Layout start = Of(w);
  // Through the system menu, which stays reachable while the panel is hidden.
  auto choose = [&](vcl::TComponent* entry) {
    // Captures by value, since the action is stored and run later, several times over. Each call
    // toggles the entry: the first hides a section and the next shows it again.
    return [w, entry] { return vcl::ui::ChooseSystemMenu(w, formutil::WindowMenuCommand(entry)); };
  };
  auto upper = choose(w->chkUpper);
  auto meters = choose(w->chkPeakMeter);
  auto panel = choose(w->pnChecks);

  ASSERT_TRUE(upper());
  // The upper section's 60 come off the window, the card area and the meter position alike, so the
  // meters move from 65 to 5. The line still reports itself visible although the panel that holds
  // it is hidden.
  EXPECT_EQ(Of(w), (Layout{start.height - 60, start.tracked - 60, start.container - 60, start.meterTop - 60, 0, true,
                           false, true, true, true}));
  ASSERT_TRUE(meters());
  // With both sections gone the whole card area goes, not just their heights: 278 less 201 leaves
  // 77, which is 27 outside the client area plus the panel's 50.
  EXPECT_EQ(Of(w).height, 27 + 50) << "only the window-control panel is left";
  EXPECT_FALSE(w->Container->Visible());
  EXPECT_FALSE(w->MeteringRunning());

  struct Step {
    const char* name;
    std::function<bool()> act;
  };
  // Each order begins with both sections hidden and the panel shown. It toggles each section once
  // and the panel either twice or not at all, so each must end in the starting layout.
  const std::vector<std::vector<Step>> orders = {
      {{"upper", upper}, {"meters", meters}},
      {{"meters", meters}, {"upper", upper}},
      {{"panel", panel}, {"upper", upper}, {"meters", meters}, {"panel", panel}},
      {{"meters", meters}, {"panel", panel}, {"upper", upper}, {"panel", panel}},
      {{"panel", panel}, {"meters", meters}, {"panel", panel}, {"upper", upper}},
  };
  for (const auto& order : orders) {
    std::string trace;
    for (const Step& s : order) {
      trace += std::string(s.name) + " ";
      ASSERT_TRUE(s.act()) << trace;
      EXPECT_EQ(w->Height(), w->TrackedHeight()) << trace;
      // Skipped while the card area is hidden too, as after the first step of the third order,
      // when neither it nor the panel is shown.
      if (!w->pnChecks->Visible() && w->Container->Visible()) {
        EXPECT_EQ(w->Container->Height(), w->ClientHeight()) << trace << ": the card area fills the window";
      }
    }
    EXPECT_EQ(Of(w), start) << trace;
    EXPECT_TRUE(w->MeteringRunning()) << trace;
    // Back to nothing shown for the next order.
    ASSERT_TRUE(upper());
    ASSERT_TRUE(meters());
  }
}

TEST_F(Sections, FurtherCardsGetTheirOwnStripsAndNumberedHeaders) {
  TfrmSections* w = Open(3);
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->pnHeader->Visible());
  // With several cards the header stays, so the heights and positions are those of the form text,
  // with nothing taken off.
  EXPECT_EQ(Of(w), (Layout{297, 297, 220, 84, 19, true, true, true, true, true}));
  std::vector<std::string> headers;
  int bevels = 0;
  std::vector<int> groupTags;
  // Walks the components in index order, so the lists below also check that the copies follow in
  // card order.
  for (int i = 0; i < w->ComponentCount(); ++i) {
    vcl::TComponent* c = w->Components(i);
    if (auto* l = dynamic_cast<vcl::TLabel*>(c); l && l->Parent() == w->pnHeader) headers.push_back(l->Caption());
    if (dynamic_cast<vcl::TBevel*>(c)) ++bevels;
    if (auto* p = dynamic_cast<vcl::TPanel*>(c); p && p->Parent() == w->UpperSection) groupTags.push_back(p->Tag());
  }
  EXPECT_EQ(headers, (std::vector<std::string>{"Karte #1", "Karte #2", "Karte #3"}));
  EXPECT_EQ(bevels, 1) << "separator lines are not copied";
  // The original group keeps tag 0; the copies get 1 and 2 from CloneFixup.
  EXPECT_EQ(groupTags, (std::vector<int>{0, 1, 2}));
  ASSERT_EQ(w->Meters().size(), 6u);
  // Meters come in pairs per card, each strip 100 to the right of the last: the first meters sit
  // at 6, 106 and 206, the second ones at 28, 128 and 228.
  for (int card = 0; card < 3; ++card) {
    EXPECT_EQ(w->Meters()[2 * card]->Left(), 6 + 100 * card);
    EXPECT_EQ(w->Meters()[2 * card + 1]->Left(), 28 + 100 * card);
  }
  // Two further strips of 100 widen the section from 90 to 290. With its left edge at 8 it ends at
  // 298, far beyond the client width of 112, hence the scroll bar.
  EXPECT_EQ(w->MeterSection->Width(), 90 + 200);
  // The header and the upper section span every strip, also past the visible width.
  EXPECT_GE(w->pnHeader->Width(), 8 + 90 + 200);
  EXPECT_GE(w->UpperSection->Width(), 8 + 90 + 200);
  EXPECT_TRUE(w->CardArea->HorzScrollBar()->IsScrollBarVisible());
  vcl::ui::ScrollHorizontally(w->CardArea, 100);
  EXPECT_EQ(w->CardArea->HorzScrollBar()->Position(), 100);
  EXPECT_EQ(w->pnHeader->Left(), -100) << "aligned panels scroll with the strips";
  EXPECT_EQ(w->MeterSection->Left(), 8 - 100);
}

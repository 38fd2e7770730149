// The analog and digital input windows on the virtual card, in-process, with
// zentam-card as the other side: what the user chooses in a window is what the
// card reports, what another application changes shows at the next opening,
// and the rate display follows the cable. The windows' timers stand still
// until the test moves the clock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "manager/iowindows/Ainp.h"
#include "manager/iowindows/Dinp.h"
#include "manager/iowindows/iowindows.h"
#include "manager/iowindows/tests/windows_on_card.h"
#include "user/msgbox.h"
#include "vcl/application.h"
#include "vcl/interaction.h"
#include "winmm/timer.h"

using namespace nuvrel;
using namespace nuvrel::manager;
using nuvrel::vcl::Application;

namespace {

class InputsOnCard : public manager::testing::WindowsOnCard {
 protected:
  InputsOnCard() : WindowsOnCard("inputs", 2) {}
  // The line of `zentam-card show` about one input ("analog in:" or
  // "digital in:") of card `card` (1-based).
  std::string Shown(int card, const std::string& input) {
    std::istringstream text(Tool({"show"}));
    std::string line;
    bool inCard = false;
    while (std::getline(text, line)) {
      if (line.rfind("Card ", 0) == 0) inCard = line.rfind("Card " + std::to_string(card) + ":", 0) == 0;
      if (inCard && line.find(input) != std::string::npos) return line.substr(line.find(input) + input.size());
    }
    return "";
  }
  // The button of card `card` (0-based) in the window's group `group` standing for `value`.
  static vcl::TRadioButton* Button(TInputWindow* w, int group, int card, int value) {
    vcl::TWinControl* panel = w->GroupPanel(w->Groups().at(static_cast<std::size_t>(group)), card);
    for (int i = 0; panel && i < panel->ControlCount(); ++i)
      if (auto* b = dynamic_cast<vcl::TRadioButton*>(panel->Controls(i)); b && b->Tag() == value) return b;
    return nullptr;
  }
  static bool IsChecked(TInputWindow* w, int group, int card, int value) {
    vcl::TRadioButton* b = Button(w, group, card, value);
    return b != nullptr && b->Checked();
  }
  void Refresh() {
    clock.Advance(std::chrono::milliseconds(1000));
    Application->ProcessMessages();
  }

};

}  // namespace

TEST_F(InputsOnCard, AChoiceMadeInTheWindowIsWhatTheCardReports) {
  ASSERT_EQ(program.cards.CardCount, 2);
  const std::string analogBefore = Shown(1, "analog in:");
  auto* analog = Open<TfrmAnalogInp>(wkAnalogInputs);
  ASSERT_NE(analog, nullptr);
  EXPECT_EQ(Shown(1, "analog in:"), analogBefore) << "the first show writes back what it read";
  ASSERT_TRUE(vcl::ui::Click(Button(analog, 0, 1, 2)));
  ASSERT_TRUE(vcl::ui::Click(Button(analog, 1, 1, 2)));
  EXPECT_EQ(Shown(2, "analog in:"), "   monitor on digital-out, punch");
  EXPECT_EQ(Shown(1, "analog in:"), analogBefore);
  Close(wkAnalogInputs);

  auto* digital = Open<TfrmDigInp>(wkDigitalInputs);
  ASSERT_NE(digital, nullptr);
  ASSERT_TRUE(vcl::ui::Click(Button(digital, 0, 1, 2)));
  ASSERT_TRUE(vcl::ui::Click(Button(digital, 1, 1, 2)));
  ASSERT_TRUE(vcl::ui::Click(Button(digital, 2, 1, 1)));
  // The cable stays in the optical input, so the card has lost its lock.
  EXPECT_EQ(Shown(2, "digital in:"),
            "  connector electrical, monitor on digital-out, record; cable optical 44100 Hz -> No Lock");
  EXPECT_EQ(Shown(2, "analog in:"), "   monitor on digital-out, punch") << "the analog input's record is its own";
  Refresh();
  EXPECT_EQ(digital->RateLabel(1)->Caption(), "No Lock");
  EXPECT_EQ(digital->RateLabel(0)->Caption(), "44100 Hz");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(InputsOnCard, AChangeMadeWithTheToolShowsTheNextTimeTheWindowOpens) {
  auto* analog = Open<TfrmAnalogInp>(wkAnalogInputs);
  auto* digital = Open<TfrmDigInp>(wkDigitalInputs);
  ASSERT_NE(analog, nullptr);
  ASSERT_NE(digital, nullptr);
  EXPECT_TRUE(IsChecked(analog, 0, 1, 1));
  EXPECT_TRUE(IsChecked(analog, 1, 1, 0));
  EXPECT_TRUE(IsChecked(digital, 0, 1, 1));
  Tool({"monitor", "2", "analog", "digital-out", "record"});
  Tool({"monitor", "2", "digital", "digital-out", "punch"});
  Tool({"connector", "2", "electrical"});
  // An open window shows what it read.
  EXPECT_TRUE(IsChecked(analog, 0, 1, 1));
  EXPECT_TRUE(IsChecked(digital, 0, 1, 1));
  Close(wkAnalogInputs);
  Close(wkDigitalInputs);

  analog = Open<TfrmAnalogInp>(wkAnalogInputs);
  digital = Open<TfrmDigInp>(wkDigitalInputs);
  ASSERT_NE(analog, nullptr);
  ASSERT_NE(digital, nullptr);
  EXPECT_TRUE(IsChecked(analog, 0, 1, 2));
  EXPECT_TRUE(IsChecked(analog, 1, 1, 1));
  EXPECT_TRUE(IsChecked(digital, 0, 1, 2));
  EXPECT_TRUE(IsChecked(digital, 1, 1, 2));
  EXPECT_TRUE(IsChecked(digital, 2, 1, 2));
  // The first card kept its settings.
  EXPECT_TRUE(IsChecked(analog, 0, 0, 1));
  EXPECT_TRUE(IsChecked(digital, 0, 0, 1));
  EXPECT_EQ(Shown(2, "analog in:"), "   monitor on digital-out, record");
}

TEST_F(InputsOnCard, TheRateFollowsTheCableWithinOneRefreshAlsoWhileHidden) {
  auto* w = Open<TfrmDigInp>(wkDigitalInputs);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->RateLabel(0)->Caption(), "44100 Hz");
  Tool({"rate", "1", "48000"});
  Refresh();
  EXPECT_EQ(w->RateLabel(0)->Caption(), "48000 Hz");
  EXPECT_EQ(w->RateLabel(1)->Caption(), "44100 Hz");

  ASSERT_TRUE(vcl::ui::Click(w->chkUpper));
  Tool({"cable", "2", "none"});
  Refresh();
  EXPECT_EQ(w->RateLabel(1)->Caption(), "No Lock");
  Tool({"cable", "2", "optical", "96000"});
  Tool({"rate", "1", "0"});
  Refresh();
  ASSERT_TRUE(vcl::ui::Click(w->chkUpper));
  EXPECT_EQ(w->RateLabel(0)->Caption(), "No Lock");
  EXPECT_EQ(w->RateLabel(1)->Caption(), "96000 Hz");
}

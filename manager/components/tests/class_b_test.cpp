// Bilingual controls: the German text is shown, the English one only stored;
// the speed button's OnDown comes when it goes down, after OnClick.
#include "manager/components/Class_b.h"

#include <string>
#include <vector>

#include "manager/components/tests/testsupport.h"

namespace nuvrel::components {
namespace {

using namespace vcl;
using testing::FreshWindows;

// Runs one test body for each of the six bilingual classes, so each must offer the same caption
// accessors and a constructor that takes an owner.
template <typename T>
class BilingualCaptionTest : public FreshWindows {};
using CaptionClasses =
    ::testing::Types<TExtLabel, TExtButton, TExtCheckBox, TExtRadioButton, TExtGroupBox, TExtSpeedButton>;
TYPED_TEST_SUITE(BilingualCaptionTest, CaptionClasses);

// Caption is what the control shows. SetCaptionGerman writes it as well as its own copy;
// SetCaptionEnglish touches neither.
TYPED_TEST(BilingualCaptionTest, EnglishIsStoredAndGermanIsShown) {
  auto* control = new TypeParam(nullptr);
  control->SetCaption("&Abbruch");
  control->SetCaptionEnglish("&Cancel");
  EXPECT_EQ(control->Caption(), "&Abbruch");
  EXPECT_EQ(control->CaptionEnglish(), "&Cancel");

  control->SetCaptionGerman("Karte ist Master");
  EXPECT_EQ(control->Caption(), "Karte ist Master");
  EXPECT_EQ(control->CaptionGerman(), "Karte ist Master");
  EXPECT_EQ(control->CaptionEnglish(), "&Cancel");

  // The program may still write the visible caption directly.
  control->SetCaption("Karte 2");
  // The German text is a copy of its own, so a direct SetCaption leaves it as it was; reading it
  // back from Caption would give Karte 2 here.
  EXPECT_EQ(control->CaptionGerman(), "Karte ist Master");
  // Made without an owner, so the test has to free it.
  control->Free();
}

class BilingualFormDataTest : public FreshWindows {};

TEST_F(BilingualFormDataTest, ReadsPlainCaptionFirstThenBothTexts) {
  struct Case {
    const char* cls;
  };
  for (const char* cls :
       {"TExtLabel", "TExtButton", "TExtCheckBox", "TExtRadioButton", "TExtGroupBox", "TExtSpeedButton"}) {
    SCOPED_TRACE(cls);
    // In both, CaptionGerman comes after Caption and replaces Plain. In plainOnly there is no
    // German text, so Plain stays and the English text must not take its place.
    std::string text = std::string("object frm: TForm\n") + "  object both: " + cls +
                       "\n"
                       "    Caption = 'Plain'\n"
                       "    CaptionEnglish = '&Cancel'\n"
                       "    CaptionGerman = '&Abbruch'\n"
                       "  end\n"
                       "  object plainOnly: " +
                       cls +
                       "\n"
                       "    Caption = 'Plain'\n"
                       "    CaptionEnglish = 'Card is Master'\n"
                       "  end\n"
                       "end\n";
    auto* form = MakeForm(text);
    // The class differs per pass, so the result is held as TControl; a name that yields no such
    // control stops the test at the asserts.
    auto* both = dynamic_cast<TControl*>(form->FindComponent("both"));
    auto* plain = dynamic_cast<TControl*>(form->FindComponent("plainOnly"));
    ASSERT_NE(both, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(both->ClassName(), cls);
    EXPECT_EQ(both->Caption(), "&Abbruch");
    EXPECT_EQ(plain->Caption(), "Plain");
  }
}

// OnDown stands before Down = True in the form text, so an event raised during loading would be
// counted in downs.
TEST_F(BilingualFormDataTest, SpeedButtonReadsHintsAndOnDown) {
  int downs = 0;
  auto* form = MakeForm(
      "object frm: TForm\n"
      "  object btn: TExtSpeedButton\n"
      "    GroupIndex = 1\n"
      "    OnDown = btnDown\n"
      "    HintEnglish = 'Channel'\n"
      "    HintGerman = 'Kanal'\n"
      "    Down = True\n"
      "  end\n"
      "end\n",
      [&](testing::TestForm& f) { f.Bind<TNotifyEvent>("btnDown", [&](TObject*) { ++downs; }); });
  auto* btn = form->Get<TExtSpeedButton>("btn");
  EXPECT_EQ(btn->Hint(), "Kanal");
  EXPECT_EQ(btn->HintEnglish(), "Channel");
  EXPECT_TRUE(btn->GetDown());
  EXPECT_EQ(downs, 0) << "no event while the form data is read";
  btn->SetDown(false);  // the down button of a group stays down
  EXPECT_TRUE(btn->Down());
  // Shows that the handler was connected, without which the zero count above would prove nothing.
  ASSERT_TRUE(btn->OnDown);
}

TEST_F(BilingualFormDataTest, HintEnglishLeavesTheToolTipAlone) {
  TExtSpeedButton btn(nullptr);
  btn.SetHintGerman("Kanal 1");
  // The English hint is set last, so a setter that also wrote Hint would leave Channel 1 there.
  btn.SetHintEnglish("Channel 1");
  EXPECT_EQ(btn.Hint(), "Kanal 1");
  EXPECT_EQ(btn.HintGerman(), "Kanal 1");
  EXPECT_EQ(btn.HintEnglish(), "Channel 1");
}

// A panel with two speed buttons of one group on a shown form; the log
// records the events in the order they come.
class SpeedButtonGroupTest : public FreshWindows {
 protected:
  void SetUp() override {
    FreshWindows::SetUp();
    form_ = MakeForm(
        "object frm: TForm\n"
        "  Width = 300\n"
        "  Height = 200\n"
        "  object a: TExtSpeedButton\n"
        "    Left = 8\n"
        "    GroupIndex = 3\n"
        "    OnClick = btnClick\n"
        "    OnDown = btnDown\n"
        "  end\n"
        "  object b: TExtSpeedButton\n"
        "    Left = 40\n"
        "    GroupIndex = 3\n"
        "    OnClick = btnClick\n"
        "    OnDown = btnDown\n"
        "  end\n"
        "end\n",
        [this](testing::TestForm& f) {
          // Both buttons share these handlers, so the sender's name tells them apart in log_.
          f.Bind<TNotifyEvent>("btnClick", [this](TObject* s) { log_.push_back("click " + Name(s)); });
          f.Bind<TNotifyEvent>("btnDown", [this](TObject* s) { log_.push_back("down " + Name(s)); });
        });
    a_ = form_->Get<TExtSpeedButton>("a");
    b_ = form_->Get<TExtSpeedButton>("b");
    form_->Show();
  }
  // The cast is unchecked; it holds because only the two buttons are bound to the handlers.
  static std::string Name(TObject* s) { return static_cast<TComponent*>(s)->Name(); }

  testing::TestForm* form_ = nullptr;
  TExtSpeedButton* a_ = nullptr;
  TExtSpeedButton* b_ = nullptr;
  std::vector<std::string> log_;
};

// SetDown raises OnDown without OnClick, and only on the change from up to down.
TEST_F(SpeedButtonGroupTest, DownFromCodeRaisesOnDownOnlyWhenItGoesDown) {
  a_->SetDown(true);
  EXPECT_EQ(log_, (std::vector<std::string>{"down a"}));
  a_->SetDown(true);
  EXPECT_EQ(log_.size(), 1u) << "already down";
  b_->SetDown(true);  // releases a, which raises nothing of its own
  EXPECT_FALSE(a_->Down());
  EXPECT_EQ(log_, (std::vector<std::string>{"down a", "down b"}));
  // Without AllowAllUp the group keeps its pressed button down, and b would not go up.
  b_->SetAllowAllUp(true);
  b_->SetDown(false);
  EXPECT_FALSE(b_->Down());
  EXPECT_EQ(log_.size(), 2u) << "going up raises nothing";
}

// Unlike SetDown, a click also raises OnClick, and that comes first. Button a goes up without an
// entry in the log.
TEST_F(SpeedButtonGroupTest, PressingAReleasedButtonClicksThenRaisesOnDown) {
  a_->SetDown(true);
  // Drops the entry that putting a down has just logged.
  log_.clear();
  ASSERT_TRUE(ui::Click(b_));
  EXPECT_TRUE(b_->Down());
  EXPECT_FALSE(a_->Down());
  EXPECT_EQ(log_, (std::vector<std::string>{"click b", "down b"}));

  // The second click meets a button that is already down: OnClick still comes, OnDown does not.
  log_.clear();
  ASSERT_TRUE(ui::Click(b_));
  EXPECT_TRUE(b_->Down()) << "AllowAllUp is off";
  EXPECT_EQ(log_, (std::vector<std::string>{"click b"}));
}

}  // namespace
}  // namespace nuvrel::components

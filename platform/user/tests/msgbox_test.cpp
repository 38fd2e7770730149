/*
 * Opens message boxes and checks the answer, the request handed to the presenter and the trace
 * line. An answer comes from NUVREL_MSGBOX if that is set, otherwise from the installed presenter,
 * and without either from the default button, with the box printed on stderr. The fixture captures
 * the trace, and ScriptedMessageBoxes plays the presenter from a queue of answers. The
 * environment, the trace sink and the presenter belong to the whole process, so each test has to
 * leave them as it found them.
 */
#include "user/msgbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "winbase/trace.h"

namespace nuvrel::user {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Catches the +msgbox trace lines (without their "trace:msgbox:<program>:<pid>: " prefix).
class MsgBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("NUVREL_DEBUG", "+msgbox", 1);
    // A value inherited from the shell would answer the boxes before the presenter is asked.
    unsetenv("NUVREL_MSGBOX");
    // The trace settings are read again here, because the variable was changed while the program
    // was already running.
    trace::Reconfigure();
    trace::SetSinkForTesting([this](const std::string& line) {
      // The first colon followed by a space ends the prefix; the colons inside it have no space
      // after them. A line without one is kept whole in both lists.
      auto body = line.find(": ");
      lines.push_back(body == std::string::npos ? line : line.substr(body + 2));
      prefixes.push_back(line.substr(0, body));
    });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture and must be gone before the fixture is.
    trace::SetSinkForTesting(nullptr);
    unsetenv("NUVREL_DEBUG");
    unsetenv("NUVREL_MSGBOX");
    trace::Reconfigure();
  }
  std::vector<std::string> lines;
  std::vector<std::string> prefixes;
};

TEST_F(MsgBoxTest, ButtonSetsAndDefaultButtons) {
  // The default button is a zero-based index in bits 8 to 11 of the flags. MB_DEFBUTTON3 is 0x200,
  // index 2, and picks IDIGNORE out of abort, retry, ignore. MB_DEFBUTTON4 is index 3, which a box
  // of two buttons does not have.
  struct Case {
    UINT flags;
    std::vector<int> buttons;
    int defaultButton;
  } cases[] = {
      {MB_OK, {IDOK}, IDOK},
      {MB_OKCANCEL | MB_DEFBUTTON2, {IDOK, IDCANCEL}, IDCANCEL},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3, {IDABORT, IDRETRY, IDIGNORE}, IDIGNORE},
      {MB_YESNOCANCEL, {IDYES, IDNO, IDCANCEL}, IDYES},
      {MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2, {IDYES, IDNO}, IDNO},
      {MB_RETRYCANCEL | MB_DEFBUTTON4, {IDRETRY, IDCANCEL}, IDRETRY},  // out of range: the first
  };
  testing::ScriptedMessageBoxes boxes;
  for (const auto& c : cases) {
    EXPECT_EQ(MessageBoxA(nullptr, "t", "c", c.flags), c.defaultButton) << std::hex << c.flags;
    EXPECT_EQ(boxes.Boxes().back().buttonIds, c.buttons) << std::hex << c.flags;
    EXPECT_EQ(boxes.Boxes().back().defaultButton, c.defaultButton) << std::hex << c.flags;
  }
  // No answer was queued, so each box must have been counted as unscripted while it took its
  // default.
  EXPECT_EQ(boxes.UnscriptedCount(), static_cast<int>(std::size(cases)));
}

TEST_F(MsgBoxTest, ScriptedBoxesAreRecordedAndAnsweredInOrder) {
  testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  boxes.Answer(IDOK);
  // Any non-null value serves as owner here, because the test only checks that it reaches the
  // request unchanged.
  HWND owner = DwordToHandle<HWND>(0x10020);
  // The flags add up to 0x114 and are split for the presenter into the button set 0x4, the icon
  // 0x10 and default index 1, which is No. The scripted Yes wins over that default.
  EXPECT_EQ(MessageBoxA(nullptr,
                        "This program will remove all Zentam software components from your computer.\r\n"
                        "Do you want to proceed?",
                        "Warning", MB_YESNO | MB_ICONSTOP | MB_DEFBUTTON2),
            IDYES);
  EXPECT_EQ(MessageBoxA(owner, "Zentam Treiber konnte nicht geöffnet werden.", "Fehler", MB_ICONERROR), IDOK);
  EXPECT_EQ(boxes.ScriptLeft(), 0u);
  EXPECT_EQ(boxes.UnscriptedCount(), 0);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  const auto& second = boxes.Boxes()[1];
  EXPECT_EQ(second.owner, owner);
  EXPECT_EQ(second.caption, "Fehler");
  EXPECT_EQ(second.text, "Zentam Treiber konnte nicht geöffnet werden.");
  EXPECT_EQ(second.icon, MB_ICONERROR);
  EXPECT_EQ(second.buttons, MB_OK);
  // MB_ICONSTOP and MB_ICONERROR are the same value, 0x10, so the icon alone does not tell which
  // name the caller used.
  EXPECT_EQ(boxes.Boxes()[0].icon, MB_ICONSTOP);
  EXPECT_EQ(boxes.Boxes()[0].defaultButton, IDNO);
}

TEST_F(MsgBoxTest, EveryBoxIsTracedOnOneLineWithItsTextEscaped) {
  testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDNO);
  MessageBoxA(nullptr, "Zeile \"1\"\r\nZeile 2", "Zentam Warnung", MB_YESNO | MB_ICONINFORMATION);
  // A null caption is shown as "Error". No answer is left for this box, so it takes its default,
  // IDOK, which is traced as 1.
  MessageBoxA(nullptr, "x", nullptr, MB_OK);
  // Quotes, carriage return and line feed are written as escapes. A raw line break would split one
  // box over two trace lines.
  EXPECT_THAT(lines, ElementsAre("MessageBoxA caption=\"Zentam Warnung\" text=\"Zeile \\\"1\\\"\\r\\nZeile 2\" "
                                 "icon=0x40 buttons=0x4 answer=7",
                                 "MessageBoxA caption=\"Error\" text=\"x\" icon=0x0 buttons=0x0 answer=1"));
  ASSERT_FALSE(prefixes.empty());
  EXPECT_THAT(prefixes[0], ::testing::StartsWith("trace:msgbox:"));
}

TEST_F(MsgBoxTest, BadAnswersAndUnknownButtonSetsFailWithZero) {
  testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDRETRY);  // not a button of a Yes/No box
  SetLastError(0);
  EXPECT_EQ(MessageBoxA(nullptr, "q", "c", MB_YESNO), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  // No button set has the value 0x7, so there is nothing to show and no default to fall back on.
  EXPECT_EQ(MessageBoxA(nullptr, "q", "c", 0x7), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "a box without buttons never reaches the presenter";
  // Failed boxes are traced as well, with answer=0, which is the id of no button.
  EXPECT_THAT(lines, ElementsAre(HasSubstr("answer=0"), HasSubstr("buttons=0x7 answer=0")));
}

// Fails the way a presentation without a display would, by throwing out of Present.
class ThrowingPresenter : public MessageBoxPresenter {
 public:
  int Present(const MessageBoxRequest&) override { throw std::runtime_error("no display"); }
};

TEST_F(MsgBoxTest, AFailingPresenterGivesZeroAndNoException) {
  ThrowingPresenter presenter;
  MessageBoxPresenter* previous = SetMessageBoxPresenter(&presenter);
  ::testing::internal::CaptureStderr();
  // Starts at -1 so that the 0 checked below must have come from the call.
  int r = -1;
  EXPECT_NO_THROW(r = MessageBoxA(nullptr, "t", "c", MB_OK));
  EXPECT_THAT(::testing::internal::GetCapturedStderr(), HasSubstr("no display"));
  EXPECT_EQ(r, 0);
  // The presenter is a local object and must be taken out before it goes out of scope.
  SetMessageBoxPresenter(previous);
}

TEST_F(MsgBoxTest, AutoModeAnswersTheDefaultButtonWithoutAskingThePresenter) {
  testing::ScriptedMessageBoxes boxes;
  boxes.Answer(IDYES);
  // No trace::Reconfigure is needed after this: the variable is looked at when a box is opened, so
  // it takes effect with the next one.
  setenv("NUVREL_MSGBOX", "auto", 1);
  EXPECT_EQ(MessageBoxA(nullptr, "Do you want to do this now?", "Info", MB_YESNO | MB_ICONINFORMATION | MB_DEFBUTTON2),
            IDNO);
  // The queued Yes is still there and no box was recorded, so the No came from the flags and not
  // from the presenter.
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(boxes.ScriptLeft(), 1u);
  EXPECT_THAT(lines, ElementsAre(HasSubstr("caption=\"Info\" text=\"Do you want to do this now?\" icon=0x40 "
                                           "buttons=0x4 answer=7")));
}

TEST_F(MsgBoxTest, WithoutPresenterTheBoxIsPrintedAndAnsweredWithItsDefault) {
  // Fails if a test that ran earlier left its presenter installed.
  ASSERT_EQ(SetMessageBoxPresenter(nullptr), nullptr);
  ::testing::internal::CaptureStderr();
  int r = MessageBoxA(nullptr, "Kein Adat-Monitoring möglich.", "Zentam Fehler", MB_OKCANCEL | MB_DEFBUTTON2);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_THAT(err, HasSubstr("Zentam Fehler"));
  EXPECT_THAT(err, HasSubstr("Kein Adat-Monitoring möglich."));
  // The printout names the button by its label, here the second one, which MB_DEFBUTTON2 makes the
  // default.
  EXPECT_THAT(err, HasSubstr("[Cancel]"));
}

TEST(AnswerScriptTest, ReadsAnswersByNameOrIdWithoutRegardToCase) {
  // Blanks around an answer are ignored and the ID prefix is optional, except that "auto" takes
  // none. Numbers are refused, even 6, the value of IDYES. An empty piece between commas is an
  // error as well, so an empty script fails at its answer 1. Positions in the reason count from 1.
  const struct {
    const char* script;
    std::optional<std::vector<int>> answers;
    const char* error;  // a piece of the reason when refused
  } cases[] = {
      {"yes,yes", std::vector<int>{IDYES, IDYES}, ""},
      {"IDYES,IDNO", std::vector<int>{IDYES, IDNO}, ""},
      {" Yes , auto,OK,cancel,abort,retry,ignore,idcancel ",
       std::vector<int>{IDYES, kAnswerDefault, IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDCANCEL}, ""},
      {"auto", std::vector<int>{kAnswerDefault}, ""},
      {"yes,maybe", std::nullopt, "answer 2 \"maybe\" is none of"},
      {"yes,,no", std::nullopt, "answer 2 \"\""},
      {"IDAUTO", std::nullopt, "answer 1 \"IDAUTO\""},
      {"6", std::nullopt, "answer 1 \"6\""},
      {"", std::nullopt, "answer 1 \"\""},
  };
  for (const auto& c : cases) {
    std::string error;
    // One bad answer refuses the whole script; the good ones before it are not returned.
    EXPECT_EQ(ParseAnswerScript(c.script, &error), c.answers) << c.script;
    EXPECT_THAT(error, HasSubstr(c.error)) << c.script;
  }
}

// A script answers the boxes in the order they come, without asking the
// presenter; boxes after its end take their default, and the trace says so.
TEST_F(MsgBoxTest, AScriptAnswersTheBoxesInOrderAndTheRestTakeTheirDefault) {
  testing::ScriptedMessageBoxes boxes;
  setenv("NUVREL_MSGBOX", "yes, auto, IDNO, retry", 1);
  ::testing::internal::CaptureStderr();
  // The default of this box is No, so the Yes can only come from the script.
  EXPECT_EQ(MessageBoxA(nullptr, "q1", "c", MB_YESNO | MB_DEFBUTTON2), IDYES);
  EXPECT_EQ(MessageBoxA(nullptr, "q2", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "q3", "c", MB_YESNOCANCEL), IDNO);
  // An answer that does not fit is still used up: the box takes its default, the trace adds
  // unfit=Retry, and the next box moves on past the end of the script.
  EXPECT_EQ(MessageBoxA(nullptr, "q4", "Info", MB_OK), IDOK);  // "retry" is no button of an OK box
  EXPECT_EQ(MessageBoxA(nullptr, "q5", "c", MB_YESNO), IDYES);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_THAT(err, HasSubstr("script=4 answers Retry, which the box \"Info\" does not have; its default OK"));
  EXPECT_THAT(lines, ElementsAre(HasSubstr("text=\"q1\" icon=0x0 buttons=0x4 answer=6 script=1"),
                                 HasSubstr("text=\"q2\" icon=0x0 buttons=0x4 answer=7 script=2"),
                                 HasSubstr("text=\"q3\" icon=0x0 buttons=0x3 answer=7 script=3"),
                                 HasSubstr("text=\"q4\" icon=0x0 buttons=0x0 answer=1 script=4 unfit=Retry"),
                                 HasSubstr("text=\"q5\" icon=0x0 buttons=0x4 answer=6 script=none")));
  // Another script starts from its first answer.
  setenv("NUVREL_MSGBOX", "no", 1);
  // The default here would be Yes. The No shows that the changed variable was read anew and that
  // counting began again at 1, not at the place the old script had reached.
  EXPECT_EQ(MessageBoxA(nullptr, "q6", "c", MB_YESNO), IDNO);
}

TEST_F(MsgBoxTest, AScriptThatCannotBeReadAnswersEveryBoxWithItsDefault) {
  testing::ScriptedMessageBoxes boxes;
  setenv("NUVREL_MSGBOX", "yes,perhaps", 1);
  ::testing::internal::CaptureStderr();
  // The leading "yes" could be read, but it must not be used: acting on half a script would give
  // answers nobody asked for.
  EXPECT_EQ(MessageBoxA(nullptr, "q", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxA(nullptr, "q", "c", MB_YESNO | MB_DEFBUTTON2), IDNO);
  std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_THAT(err, HasSubstr("NUVREL_MSGBOX: answer 2 \"perhaps\" is none of"));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(MsgBoxTest, BeepsReachThePresenterAndTheTrace) {
  testing::ScriptedMessageBoxes boxes;
  // The type is passed on as given, even when it is not one of the icon values.
  EXPECT_TRUE(MessageBeep(1));
  EXPECT_TRUE(MessageBeep(MB_ICONEXCLAMATION));
  EXPECT_THAT(boxes.Beeps(), ElementsAre(1u, MB_ICONEXCLAMATION));
  EXPECT_THAT(lines, ElementsAre("MessageBeep type=0x1", "MessageBeep type=0x30"));
}

}  // namespace
}  // namespace nuvrel::user

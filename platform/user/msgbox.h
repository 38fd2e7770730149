// Message boxes and the system beep.
//
// A box is shown by the installed presenter (the Qt presentation installs real
// dialogs). NUVREL_MSGBOX in the environment answers boxes without asking the
// presenter, for unattended runs:
//   NUVREL_MSGBOX=auto          every box takes its default button
//   NUVREL_MSGBOX=yes,no,auto   a script: the answers of the boxes in the order
//                               they appear (yes, no, ok, cancel, abort, retry,
//                               ignore or IDYES, IDNO, ...; auto: that box's
//                               default); boxes after the last take their default
// A scripted answer that is not one of the box's buttons, and every answer of
// a script that cannot be read, is the box's default (with a line on stderr).
// Without presenter and without NUVREL_MSGBOX, the box is printed on stderr and
// answered with its default button.
//
// Every box is traced on +msgbox as one line, after it was answered:
//   MessageBoxA caption="Fehler" text="Zeile 1\r\nZeile 2" icon=0x10 buttons=0x4 answer=6
// caption and text quoted with nuvrel::Quoted, icon = flags & MB_ICONMASK and
// buttons = flags & MB_TYPEMASK in hex, answer the ID returned (decimal; 0 when
// the box failed). Under a script the line ends in " script=N" (the answer
// used) or " script=none" (none left: the default), and " unfit=Yes" when the
// scripted answer was no button of the box; " session=ended" when the box
// came after the program's session ended, or while its sure end was on the
// way (EndOfSessionComing), and took its default unseen (such a box is also
// printed on stderr). A real dialog also traces "shown caption=..." when it
// appears. MessageBeep is traced on +msgbox as "MessageBeep type=0x1".
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "winbase/wintypes.h"

constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
constexpr UINT MB_YESNOCANCEL = 0x3;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_RETRYCANCEL = 0x5;
constexpr UINT MB_TYPEMASK = 0xF;
constexpr UINT MB_ICONHAND = 0x10;
constexpr UINT MB_ICONERROR = MB_ICONHAND;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONEXCLAMATION = 0x30;
constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
constexpr UINT MB_ICONASTERISK = 0x40;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0xF0;
constexpr UINT MB_DEFBUTTON1 = 0x000;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_DEFBUTTON3 = 0x200;
constexpr UINT MB_DEFBUTTON4 = 0x300;
constexpr UINT MB_DEFMASK = 0xF00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Returns the ID of the button chosen. 0 when the box could not be shown: an
// unknown button set (ERROR_INVALID_PARAMETER), or a presenter that failed or
// answered with an ID that is not one of the box's buttons.
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags);
// Type 0xFFFFFFFF or 1 is the simple beep; the MB_ICON values are the system
// sounds. Handed to the presenter; TRUE.
BOOL MessageBeep(UINT type);

namespace nuvrel::user {

struct MessageBoxRequest {
  HWND owner = nullptr;
  std::string caption;  // null caption: "Error", as on Windows
  std::string text;
  UINT icon = 0;               // flags & MB_ICONMASK
  UINT buttons = MB_OK;        // flags & MB_TYPEMASK
  int defaultButton = IDOK;    // ID of the default button (MB_DEFBUTTONn; out of range: the first)
  UINT flags = 0;              // all flags as given
  std::vector<int> buttonIds;  // IDs of the buttons, left to right
};

// An answer of a script that stands for the box's default button.
constexpr int kAnswerDefault = 0;

// The answers of an NUVREL_MSGBOX script ("yes, IDNO ,auto"): button IDs, or
// kAnswerDefault for "auto"; words without regard to case. nullopt, with a
// reason naming the item, when an item is none of them.
std::optional<std::vector<int>> ParseAnswerScript(std::string_view script, std::string* error);

// The button IDs of a button set, left to right; empty for an unknown set.
std::vector<int> ButtonIds(UINT buttons);

class MessageBoxPresenter {
 public:
  virtual ~MessageBoxPresenter() = default;
  // Shows the box modally and returns the ID of the button chosen (closing the
  // box counts as IDCANCEL when there is such a button, else as IDOK for MB_OK).
  virtual int Present(const MessageBoxRequest& request) = 0;
  virtual void Beep(UINT /*type*/) {}
};

// Installs the process-wide presenter (null: none); returns the previous one.
MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter);

// The owners of the boxes the calling thread shows right now, the innermost
// last: a presenter runs the thread's messages while its box waits, so code
// that frees a window can see that a box of that window is still on its way
// back into it.
std::vector<HWND> OwnersOfShownBoxes();

namespace testing {

// Headless boxes for tests: records every box and every beep and answers from
// a script. When the script is empty the box gets its default button and is
// counted as unscripted, so a test can check that nothing unexpected was
// asked. Constructing it installs it; destroying it puts the previous back.
class ScriptedMessageBoxes : public MessageBoxPresenter {
 public:
  ScriptedMessageBoxes();
  ~ScriptedMessageBoxes() override;
  ScriptedMessageBoxes(const ScriptedMessageBoxes&) = delete;
  ScriptedMessageBoxes& operator=(const ScriptedMessageBoxes&) = delete;

  // Queues the answer for the next box.
  void Answer(int id) { script_.push_back(id); }

  const std::vector<MessageBoxRequest>& Boxes() const { return boxes_; }
  const std::vector<UINT>& Beeps() const { return beeps_; }
  int UnscriptedCount() const { return unscripted_; }
  std::size_t ScriptLeft() const { return script_.size(); }

  int Present(const MessageBoxRequest& request) override;
  void Beep(UINT type) override { beeps_.push_back(type); }

 private:
  std::deque<int> script_;
  std::vector<MessageBoxRequest> boxes_;
  std::vector<UINT> beeps_;
  int unscripted_ = 0;
  MessageBoxPresenter* previous_;
};

}  // namespace testing
}  // namespace nuvrel::user

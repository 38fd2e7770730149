#include "user/msgbox.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::user {
namespace {

std::atomic<MessageBoxPresenter*> boxPresenter{nullptr};

bool AutoAnswer() {
  const char* mode = std::getenv("NUVREL_MSGBOX");
  return mode != nullptr && std::strcmp(mode, "auto") == 0;
}

std::string Hex(UINT v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%x", v);
  return buf;
}

const char* IconWord(UINT icon) {
  switch (icon) {
    case MB_ICONHAND:
      return "error";
    case MB_ICONQUESTION:
      return "question";
    case MB_ICONEXCLAMATION:
      return "warning";
    case MB_ICONASTERISK:
      return "information";
    default:
      return "none";
  }
}

const char* ButtonWord(int id) {
  static const char* const words[] = {"?", "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No"};
  return id >= 1 && id <= 7 ? words[id] : "?";
}

// The box without any presenter: on stderr, so that a program run from a
// terminal still shows what it would have asked.
void PrintBox(const MessageBoxRequest& r, int answer) {
  std::string buttons;
  for (int id : r.buttonIds) {
    if (!buttons.empty()) buttons += " ";
    buttons += id == r.defaultButton ? std::string("[") + ButtonWord(id) + "]" : ButtonWord(id);
  }
  std::fprintf(stderr, "--- %s (%s) ---\n%s\n--- %s -> %s\n", r.caption.c_str(), IconWord(r.icon), r.text.c_str(),
               buttons.c_str(), ButtonWord(answer));
}

void TraceBox(const MessageBoxRequest& r, int answer) {
  if (!trace::On(trace::Channel::msgbox)) return;
  trace::Line(trace::Channel::msgbox, "MessageBoxA caption=" + Quoted(r.caption) + " text=" + Quoted(r.text) +
                                          " icon=" + Hex(r.icon) + " buttons=" + Hex(r.buttons) +
                                          " answer=" + std::to_string(answer));
}

}  // namespace

std::vector<int> ButtonIds(UINT buttons) {
  switch (buttons) {
    case MB_OK:
      return {IDOK};
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {};
  }
}

MessageBoxPresenter* SetMessageBoxPresenter(MessageBoxPresenter* presenter) {
  return boxPresenter.exchange(presenter);
}

namespace testing {

ScriptedMessageBoxes::ScriptedMessageBoxes() : previous_(SetMessageBoxPresenter(this)) {}
ScriptedMessageBoxes::~ScriptedMessageBoxes() {
  SetMessageBoxPresenter(previous_);
}

int ScriptedMessageBoxes::Present(const MessageBoxRequest& request) {
  boxes_.push_back(request);
  if (script_.empty()) {
    ++unscripted_;
    return request.defaultButton;
  }
  int answer = script_.front();
  script_.pop_front();
  return answer;
}

}  // namespace testing
}  // namespace nuvrel::user

using namespace nuvrel::user;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT flags) {
  MessageBoxRequest r;
  r.owner = owner;
  r.caption = caption ? caption : "Error";
  r.text = text ? text : "";
  r.icon = flags & MB_ICONMASK;
  r.buttons = flags & MB_TYPEMASK;
  r.flags = flags;
  r.buttonIds = ButtonIds(r.buttons);
  if (r.buttonIds.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    TraceBox(r, 0);
    return 0;
  }
  std::size_t defaultIndex = (flags & MB_DEFMASK) >> 8;
  r.defaultButton = r.buttonIds[defaultIndex < r.buttonIds.size() ? defaultIndex : 0];

  int answer = r.defaultButton;
  MessageBoxPresenter* presenter = boxPresenter.load();
  if (AutoAnswer()) {
    // answered with the default button; the trace line shows what was asked
  } else if (presenter) {
    try {
      answer = presenter->Present(r);
    } catch (const std::exception& e) {
      std::fprintf(stderr, "nuvrel: message box presenter failed: %s\n", e.what());
      answer = 0;
    } catch (...) {
      answer = 0;
    }
    if (std::find(r.buttonIds.begin(), r.buttonIds.end(), answer) == r.buttonIds.end()) {
      SetLastError(ERROR_INVALID_PARAMETER);
      answer = 0;
    }
  } else {
    PrintBox(r, answer);
  }
  TraceBox(r, answer);
  return answer;
}

BOOL MessageBeep(UINT type) {
  if (nuvrel::trace::On(nuvrel::trace::Channel::msgbox)) {
    char line[48];
    std::snprintf(line, sizeof line, "MessageBeep type=0x%x", type);
    nuvrel::trace::Line(nuvrel::trace::Channel::msgbox, line);
  }
  if (MessageBoxPresenter* presenter = boxPresenter.load()) {
    try {
      presenter->Beep(type);
    } catch (...) {
      // a beep that cannot sound is no failure of the caller
    }
  }
  return TRUE;
}

#include "user/msgbox.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>

#include "user/session.h"
#include "winbase/text.h"
#include "winbase/trace.h"

namespace nuvrel::user {
namespace {

std::atomic<MessageBoxPresenter*> boxPresenter{nullptr};
thread_local std::vector<HWND> shownBoxOwners;

// Where the process stands in the script of NUVREL_MSGBOX; read again when
// the variable changes (tests set it).
struct ScriptState {
  std::mutex mutex;
  bool read = false;
  std::string source;
  std::optional<std::vector<int>> answers;  // nullopt: not a script (unset, or malformed)
  std::size_t next = 0;
};

ScriptState& Script() {
  static auto* state = new ScriptState;
  return *state;
}

// How NUVREL_MSGBOX answers the next box: not at all (nullopt: ask the
// presenter), or with an answer (kAnswerDefault: the box's default) and a
// note for the trace.
struct Unattended {
  int answer = kAnswerDefault;
  std::string note;  // " script=N" / " script=none"; empty for auto
};

std::optional<Unattended> UnattendedAnswer() {
  const char* value = std::getenv("NUVREL_MSGBOX");
  ScriptState& st = Script();
  std::lock_guard lock(st.mutex);
  std::string source = value ? value : "";
  if (!st.read || source != st.source) {
    st.read = true;
    st.source = source;
    st.next = 0;
    st.answers.reset();
    if (!source.empty() && source != "auto") {
      std::string error;
      st.answers = ParseAnswerScript(source, &error);
      // A script that cannot be read answers nothing of its own: every box
      // then takes its default, the safe answer, as with auto.
      if (!st.answers) std::fprintf(stderr, "nuvrel: NUVREL_MSGBOX: %s; every box takes its default\n", error.c_str());
    }
  }
  if (source.empty()) return std::nullopt;
  if (!st.answers) return Unattended{};
  if (st.next >= st.answers->size()) return Unattended{kAnswerDefault, " script=none"};
  std::size_t item = st.next++;
  return Unattended{(*st.answers)[item], " script=" + std::to_string(item + 1)};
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

void TraceBox(const MessageBoxRequest& r, int answer, const std::string& note = {}) {
  if (!trace::On(trace::Channel::msgbox)) return;
  trace::Line(trace::Channel::msgbox, "MessageBoxA caption=" + Quoted(r.caption) + " text=" + Quoted(r.text) +
                                          " icon=" + Hex(r.icon) + " buttons=" + Hex(r.buttons) +
                                          " answer=" + std::to_string(answer) + note);
}

}  // namespace

std::optional<std::vector<int>> ParseAnswerScript(std::string_view script, std::string* error) {
  static constexpr std::pair<std::string_view, int> kWords[] = {
      {"auto", kAnswerDefault}, {"ok", IDOK},         {"cancel", IDCANCEL}, {"abort", IDABORT},
      {"retry", IDRETRY},       {"ignore", IDIGNORE}, {"yes", IDYES},       {"no", IDNO},
  };
  std::vector<int> answers;
  std::size_t start = 0;
  for (;;) {
    std::size_t comma = script.find(',', start);
    std::string_view item = TrimBlanks(script.substr(start, comma == std::string_view::npos ? comma : comma - start));
    std::string word = AsciiLower(item);
    int answer = -1;
    for (const auto& [name, id] : kWords)
      if (word == name) answer = id;
    // IDYES, IDNO, ... are the same answers as yes, no, ...
    for (const auto& [name, id] : kWords)
      if (answer < 0 && id != kAnswerDefault && word.size() > 2 && word.rfind("id", 0) == 0 && word.substr(2) == name)
        answer = id;
    if (answer < 0) {
      if (error)
        *error = "answer " + std::to_string(answers.size() + 1) + " \"" + std::string(item) +
                 "\" is none of auto, yes, no, ok, cancel, abort, retry, ignore (or IDYES, IDNO, ...)";
      return std::nullopt;
    }
    answers.push_back(answer);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return answers;
}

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

std::vector<HWND> OwnersOfShownBoxes() {
  return shownBoxOwners;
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
  std::string note;
  MessageBoxPresenter* presenter = boxPresenter.load();
  if (EndOfSessionComing()) {
    // The program is ending with its session: nobody is left to answer, and
    // what it would have asked still goes where a person can read it later.
    note = " session=ended";
    PrintBox(r, answer);
  } else if (auto unattended = UnattendedAnswer()) {
    // Answered without asking; the trace line shows what was asked.
    note = unattended->note;
    if (unattended->answer != kAnswerDefault) {
      if (std::find(r.buttonIds.begin(), r.buttonIds.end(), unattended->answer) != r.buttonIds.end()) {
        answer = unattended->answer;
      } else {
        std::fprintf(stderr, "nuvrel: NUVREL_MSGBOX:%s answers %s, which the box \"%s\" does not have; its default %s\n",
                     note.c_str(), ButtonWord(unattended->answer), r.caption.c_str(), ButtonWord(answer));
        note += " unfit=" + std::string(ButtonWord(unattended->answer));
      }
    }
  } else if (presenter) {
    struct Shown {
      explicit Shown(HWND owner) { shownBoxOwners.push_back(owner); }
      ~Shown() { shownBoxOwners.pop_back(); }
    } shown(owner);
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
  TraceBox(r, answer, note);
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

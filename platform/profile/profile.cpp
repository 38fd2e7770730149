/*
 * Reads parse the file afresh on each call, and writes become edits of a parsed document. A read
 * goes from ProfilePath through ReadWholeFile into an IniView, whose answer CopyString or CopyList
 * fits into the caller's buffer. A write passes Storable, then EditFile, which holds the lock
 * while it reads, edits an IniDocument and replaces the file. Single and batched writes share both
 * steps, which keeps their results alike.
 */
#include "profile/profile.h"

#include <cstring>
#include <string>
#include <vector>

#include "files/replace.h"
#include "profile/inidocument.h"
#include "profile/iniview.h"
#include "winbase/text.h"
#include "winbase/trace.h"
#include "winbase/windir.h"

namespace nuvrel::profile {
namespace {

// Needs a size of at least 1, as size - 1 would wrap at 0; the caller returns early for that.
// "value1" in a buffer of 4 gives "val" and 3.
DWORD CopyString(std::string_view value, LPSTR ret, DWORD size) {
  std::size_t n = value.size() < size - 1 ? value.size() : size - 1;
  std::memcpy(ret, value.data(), n);
  ret[n] = '\0';
  return static_cast<DWORD>(n);
}

// Zero-terminated names and a final zero; cut short, the last two bytes are zeros.
DWORD CopyList(const std::vector<std::string>& names, LPSTR ret, DWORD size) {
  std::string list;
  for (const auto& n : names) {
    list += n;
    list += '\0';
  }
  // Each name already brings its zero, so one more byte is enough: Section1 and section2 make 18
  // bytes and fit from size 19 on. At size 12 the first 10 bytes are kept.
  if (list.size() + 1 <= size) {
    std::memcpy(ret, list.data(), list.size());
    ret[list.size()] = '\0';
    // Without names the list has no zero of its own, so the second one is added here.
    if (list.empty() && size > 1) ret[1] = '\0';
    return static_cast<DWORD>(list.size());
  }
  if (size < 2) {
    ret[0] = '\0';
    return 0;
  }
  std::memcpy(ret, list.data(), size - 2);
  ret[size - 2] = '\0';
  ret[size - 1] = '\0';
  return size - 2;
}

// Keeps a null pointer apart from an empty string, which comes out in quotes.
std::string Field(LPCSTR s) {
  return s ? Quoted(s) : std::string("NULL");
}

void Trace(std::string_view event, const std::string& path, LPCSTR app, LPCSTR key, std::string_view what,
           std::string_view value) {
  if (!trace::On(trace::Channel::profile)) return;
  std::string line = std::string(event) + " file=" + Quoted(path) + " section=" + Field(app) + " key=" + Field(key);
  line += " ";
  line += what;
  line += "=";
  line += value;
  trace::Line(trace::Channel::profile, line);
}

bool Storable(LPCSTR app, LPCSTR key, LPCSTR value) {
  auto hasBreak = [](LPCSTR s) { return s && std::strpbrk(s, "\r\n") != nullptr; };
  if (hasBreak(app) || hasBreak(key) || hasBreak(value)) return false;
  if (key == nullptr) return true;
  // Such a key would read back as another key, a section or a comment.
  std::string_view k = TrimBlanks(key);
  // An empty key passes, and its test must come before front(), which needs a character. Blanks
  // are gone by then, so " ;k" is refused too.
  return k.find('=') == std::string_view::npos && (k.empty() || (k.front() != '[' && k.front() != ';'));
}

void TraceWrite(std::string_view event, const std::string& path, LPCSTR app, LPCSTR key, LPCSTR value, DWORD error) {
  Trace(event, path, app, key, "value", Field(value) + (error ? " error=" + std::to_string(error) : " result=ok"));
}

// Reads the file under its exclusive lock, lets `edit` change the document and
// writes it back once when it changed. A missing file is an empty one.
template <typename Edit>
DWORD EditFile(const std::string& path, std::size_t limit, Edit edit) {
  // Taken before the read and held past the replacement; with a lock around the write alone, two
  // writers could start from the same text and one would lose its key.
  files::FileLock lock(path, files::FileLock::Mode::exclusive);
  DWORD error = lock.error();
  std::string text;
  if (error == ERROR_SUCCESS) {
    error = files::ReadWholeFile(path, text, limit);
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) error = ERROR_SUCCESS;
  }
  if (error != ERROR_SUCCESS) return error;
  IniDocument doc(text);
  // An edit that changes nothing skips the replacement, so deleting a key from a missing file does
  // not create it.
  if (edit(doc)) error = files::ReplaceFileContents(lock, path, doc.Text());
  return error;
}

}  // namespace

std::string ProfilePath(LPCSTR file) {
  std::string name = file ? file : "win.ini";
  if (name.find_first_of("\\/:") == std::string::npos) return NativePath(WindowsDirectory() + "/" + name);
  return NativePath(name);
}

DWORD ReadProfile(LPCSTR file, std::size_t limit, std::string& text) {
  text.clear();
  std::string path = ProfilePath(file);
  DWORD error = files::ReadWholeFile(path, text, limit);
  if (error != ERROR_SUCCESS) text.clear();
  if (trace::On(trace::Channel::profile))
    trace::Line(trace::Channel::profile, "read-file file=" + Quoted(path) + " bytes=" + std::to_string(text.size()) +
                                             (error ? " error=" + std::to_string(error) : " result=ok"));
  return error;
}

DWORD WriteProfileStrings(LPCSTR file, const std::vector<ProfileWrite>& writes, std::size_t limit) {
  std::string path;
  std::size_t storable = 0;
  // Counts the leading writes that a line can hold; the first bad one ends the batch even when
  // later ones are good.
  while (storable < writes.size() &&
         Storable(writes[storable].section.c_str(), writes[storable].key.c_str(), writes[storable].value.c_str()))
    ++storable;
  DWORD error = ERROR_SUCCESS;
  try {
    path = ProfilePath(file);
    if (storable > 0)
      error = EditFile(path, limit, [&](IniDocument& doc) {
        bool changed = false;
        // SetValue stands before || because the other order would skip the remaining writes after
        // the first change.
        for (std::size_t i = 0; i < storable; ++i)
          changed = doc.SetValue(writes[i].section, writes[i].key, writes[i].value) || changed;
        return changed;
      });
  } catch (...) {
    error = ERROR_NOT_ENOUGH_MEMORY;
  }
  for (std::size_t i = 0; i < storable; ++i)
    TraceWrite("write", path, writes[i].section.c_str(), writes[i].key.c_str(), writes[i].value.c_str(), error);
  // A file error wins over the bad write, which is then neither reported nor traced.
  if (error == ERROR_SUCCESS && storable < writes.size()) {
    error = ERROR_INVALID_PARAMETER;
    const ProfileWrite& w = writes[storable];
    TraceWrite("write", path, w.section.c_str(), w.key.c_str(), w.value.c_str(), error);
  }
  return error;
}

}  // namespace nuvrel::profile

using namespace nuvrel;
using namespace nuvrel::profile;

DWORD GetPrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR def, LPSTR ret, DWORD size, LPCSTR file) {
  if (ret == nullptr || size == 0) return 0;
  try {
    std::string path = ProfilePath(file);
    std::string text;
    DWORD readError = files::ReadWholeFile(path, text);
    if (readError != ERROR_SUCCESS) text.clear();
    const IniView doc(std::move(text));
    DWORD n;
    if (app == nullptr) {
      n = CopyList(doc.SectionNames(), ret, size);
    } else if (key == nullptr) {
      n = CopyList(doc.KeyNames(app).value_or(std::vector<std::string>{}), ret, size);
    } else {
      auto value = doc.Value(app, key);
      std::string_view fallback = def ? def : "";
      while (!fallback.empty() && (fallback.back() == ' ' || fallback.back() == '\t')) fallback.remove_suffix(1);
      n = CopyString(value ? std::string_view(*value) : fallback, ret, size);
    }
    // A failed read still answers with the default or an empty list, and the error code comes on
    // top of that answer.
    if (readError != ERROR_SUCCESS) SetLastError(readError);
    // A list is traced with one of its closing zeros; n + 1 stays within size, even at size 1
    // where n is 0.
    Trace("read", path, app, key, "result", Quoted(std::string_view(ret, (app && key) ? n : n + 1)));
    return n;
  } catch (...) {
    ret[0] = '\0';
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
}

BOOL WritePrivateProfileStringA(LPCSTR app, LPCSTR key, LPCSTR value, LPCSTR file) {
  std::string path;
  DWORD error = ERROR_SUCCESS;
  if (app == nullptr || !Storable(app, key, value)) {
    error = ERROR_INVALID_PARAMETER;
  } else {
    try {
      path = ProfilePath(file);
      error = EditFile(path, std::string::npos, [&](IniDocument& doc) {
        return key == nullptr     ? doc.EraseSection(app)
               : value == nullptr ? doc.DeleteKey(app, key)
                                  : doc.SetValue(app, key, value);
      });
    } catch (...) {
      error = ERROR_NOT_ENOUGH_MEMORY;
    }
  }
  std::string_view event = key == nullptr ? "erase-section" : value == nullptr ? "delete-key" : "write";
  TraceWrite(event, path, app, key, value, error);
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

UINT GetPrivateProfileIntA(LPCSTR app, LPCSTR key, INT def, LPCSTR file) {
  char buf[64];
  // The empty default makes a missing key and an empty value both come back as length 0. Longer
  // values are cut to 63 characters before the digits are read.
  if (GetPrivateProfileStringA(app, key, "", buf, sizeof buf, file) == 0) return static_cast<UINT>(def);
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  unsigned base = 10;
  // Looked for after the sign, so "-0x10" becomes 0 - 16. Reading p[1] is in bounds because p[0]
  // is not the final zero.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  UINT result = 0;
  for (;; ++p) {
    unsigned digit;
    if (*p >= '0' && *p <= '9')
      digit = static_cast<unsigned>(*p - '0');
    else if (base == 16 && *p >= 'a' && *p <= 'f')
      digit = static_cast<unsigned>(*p - 'a' + 10);
    else if (base == 16 && *p >= 'A' && *p <= 'F')
      digit = static_cast<unsigned>(*p - 'A' + 10);
    else
      break;
    // 0x1F gives 1, then 1 * 16 + 15 = 31; 12abc stops at the a with 12. Too large a number wraps,
    // as unsigned arithmetic does.
    result = result * base + digit;
  }
  return negative ? 0u - result : result;
}

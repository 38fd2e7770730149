/*
 * Turns registry text into a tree of keys and values, and such a tree back into text. ParseRegFile
 * goes statement by statement: a section picks the current key, and the values after it are
 * decoded by ReadData and stored in that key. FormatRegFile walks the tree and gives each value a
 * quoted, dword or hex form that ReadData turns back into the same type and bytes. Parsing is all
 * or nothing: the first bad statement ends it, and the result then has a line number and a reason
 * but no tree.
 */
#include "registry/regfile.h"

#include <cstdio>

#include "winbase/text.h"

namespace nuvrel::registry {
namespace {

constexpr DWORD kString = 1;  // REG_SZ
constexpr DWORD kBinary = 3;  // REG_BINARY
constexpr DWORD kDword = 4;   // REG_DWORD

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A quoted string at the start of `s` (which starts with '"'); advances `s`
// past the closing quote. \\ and \" are escapes; any other backslash is itself.
bool ReadQuoted(std::string_view& s, std::string& out) {
  out.clear();
  for (std::size_t i = 1; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      s.remove_prefix(i + 1);
      return true;
    }
    // The escaped character is taken here and skipped, so an escaped quote does not end the
    // string: a\"b gives a"b, while the backslash in a\n stays.
    if (c == '\\' && i + 1 < s.size() && (s[i + 1] == '\\' || s[i + 1] == '"')) c = s[++i];
    out += c;
  }
  return false;
}

// Appends to `out`, which ReadData has cleared. An empty list is valid and gives no bytes, so a
// value without data can be read back.
bool ReadHexBytes(std::string_view s, std::vector<BYTE>& out) {
  s = TrimBlanks(s);
  while (!s.empty()) {
    std::string_view item = TrimBlanks(s.substr(0, s.find(',')));
    if (item.size() != 2 || HexDigit(item[0]) < 0 || HexDigit(item[1]) < 0) return false;
    out.push_back(static_cast<BYTE>(HexDigit(item[0]) * 16 + HexDigit(item[1])));
    auto comma = s.find(',');
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
    // Without this test "0a," would leave an empty rest, end the loop and pass as one byte.
    if (TrimBlanks(s).empty()) return false;  // a trailing comma
  }
  return true;
}

// The data after '=': a quoted string, dword:, hex: or hex(N):.
bool ReadData(std::string_view s, DWORD& type, std::vector<BYTE>& data) {
  data.clear();
  if (!s.empty() && s.front() == '"') {
    std::string text;
    if (!ReadQuoted(s, text) || !TrimBlanks(s).empty()) return false;
    type = kString;
    data.assign(text.begin(), text.end());
    // The text leaves out the terminating zero that the stored string has: "ab" becomes the bytes
    // 61 62 00.
    data.push_back(0);
    return true;
  }
  if (s.substr(0, 6) == "dword:") {
    s = TrimBlanks(s.substr(6));
    // Eight hex digits fill the 32 bits of `v`; a ninth would push the first one out.
    if (s.empty() || s.size() > 8) return false;
    DWORD v = 0;
    for (char c : s) {
      if (HexDigit(c) < 0) return false;
      v = v * 16 + static_cast<DWORD>(HexDigit(c));
    }
    type = kDword;
    // Lowest byte first: dword:00000102 becomes 02 01 00 00.
    data = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 24)};
    return true;
  }
  if (s.substr(0, 4) == "hex:") {
    type = kBinary;
    return ReadHexBytes(s.substr(4), data);
  }
  if (s.substr(0, 4) == "hex(") {
    auto close = s.find("):");
    // The digits start at offset 4, so `close` at 4 means there are none and beyond 12 means more
    // than eight.
    if (close == std::string_view::npos || close == 4 || close > 12) return false;
    DWORD t = 0;
    for (char c : s.substr(4, close - 4)) {
      if (HexDigit(c) < 0) return false;
      t = t * 16 + static_cast<DWORD>(HexDigit(c));
    }
    type = t;
    return ReadHexBytes(s.substr(close + 2), data);
  }
  return false;
}

std::string Escape(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out + "\"";
}

// Whether a REG_SZ can be written as a quoted string: one final zero, none
// inside, no line breaks.
bool QuotedForm(const RegValue& v) {
  if (v.type != kString || v.data.empty() || v.data.back() != 0) return false;
  // A line feed would end the statement for ParseRegFile, so such strings are written as hex(1):
  // bytes instead. The loop stops before the final zero, which is allowed.
  for (std::size_t i = 0; i + 1 < v.data.size(); ++i)
    if (v.data[i] == 0 || v.data[i] == '\r' || v.data[i] == '\n') return false;
  return true;
}

std::string HexList(const std::vector<BYTE>& data) {
  std::string out;
  // Room for a comma, two digits and the terminating zero.
  char buf[4];
  for (std::size_t i = 0; i < data.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", data[i]);
    out += buf;
  }
  return out;
}

// Writes the section line even for a key without values, since that line is all that keeps an
// empty key in the file.
void FormatValues(const RegKey& key, const std::string& path, std::string& out) {
  out += "[" + path + "]\r\n";
  for (const RegValue& v : key.values) {
    out += v.name.empty() ? std::string("@") : Escape(v.name);
    out += '=';
    if (QuotedForm(v)) {
      // The final zero is dropped here because ReadData adds it again.
      out += Escape(std::string_view(reinterpret_cast<const char*>(v.data.data()), v.data.size() - 1));
    } else if (v.type == kDword && v.data.size() == 4) {
      char buf[16];
      // The top byte is made unsigned before the shift, as 0x80 or more shifted by 24 does not fit
      // an int.
      std::snprintf(buf, sizeof buf, "dword:%08x",
                    v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (static_cast<unsigned>(v.data[3]) << 24));
      out += buf;
    } else if (v.type == kBinary) {
      out += "hex:" + HexList(v.data);
    } else {
      char buf[24];
      // Also takes a REG_DWORD whose data is not four bytes long, as hex(4):, so that its odd
      // length survives.
      std::snprintf(buf, sizeof buf, "hex(%x):", v.type);
      out += buf + HexList(v.data);
    }
    out += "\r\n";
  }
  out += "\r\n";
}

// Every key in file order (a key, then its subkeys), without recursion.
void FormatTree(const RegKey& root, const std::string& rootName, std::string& out) {
  // The root gets a section only when it has values; the parser creates the root in any case.
  if (!root.values.empty()) FormatValues(root, rootName, out);
  struct Level {
    const RegKey* key;
    std::size_t next;  // the subkey to write next
    std::size_t pathLength;
  };
  std::string path = rootName;
  std::vector<Level> stack{{&root, 0, path.size()}};
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next == level.key->subkeys.size()) {
      stack.pop_back();
      continue;
    }
    // `next` is advanced before the push below, which may move the stack's storage and leave
    // `level` dangling. `sub` lies in the tree and stays valid.
    const RegKey& sub = *level.key->subkeys[level.next++];
    // Cuts off what the previous sibling and its subkeys appended, back to this key's own path.
    path.resize(level.pathLength);
    path += "\\" + sub.name;
    FormatValues(sub, path, out);
    stack.push_back({&sub, 0, path.size()});
  }
}

}  // namespace

// Success shows in a non-null `root`. Text that is empty or holds just blanks and comments
// succeeds with an empty tree, as the header is demanded only at the first real statement.
ParseResult ParseRegFile(std::string_view text, const RootName& rootName) {
  ParseResult result;
  auto root = std::make_unique<RegKey>();
  root->name = rootName.name;
  RegKey* current = nullptr;
  bool headerSeen = false;
  int number = 0;
  auto fail = [&](int line, std::string reason) {
    result.line = line;
    result.reason = std::move(reason);
    return std::move(result);
  };
  while (!text.empty()) {
    auto nl = text.find('\n');
    std::string line(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    int first = ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A hex list may go on over lines ending in a backslash.
    while (!line.empty() && line.back() == '\\' && line.find("=hex") != std::string::npos && !text.empty()) {
      line.pop_back();
      nl = text.find('\n');
      std::string_view next = text.substr(0, nl);
      text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
      ++number;
      if (!next.empty() && next.back() == '\r') next.remove_suffix(1);
      line += TrimBlanks(next);
    }
    std::string_view t = TrimBlanks(line);
    if (t.empty() || t.front() == ';') continue;
    if (!headerSeen) {
      if (t != "REGEDIT4") return fail(first, "the file does not start with REGEDIT4");
      headerSeen = true;
      continue;
    }
    if (t.front() == '[') {
      if (t.back() != ']') return fail(first, "a section without its closing bracket");
      // A lone "[" has failed the test above, so there are at least two characters and the length
      // cannot wrap around.
      KeyPath path = SplitPath(t.substr(1, t.size() - 2));
      if (path.empty()) return fail(first, "an empty section");
      KeyPath prefix;
      bool known = EqualNoCase(path.front(), rootName.name);
      for (const auto& [alias, below] : rootName.aliases) {
        if (!known && EqualNoCase(path.front(), alias)) {
          known = true;
          // An alias stands for keys below the root: with HKEY_CLASSES_ROOT mapped to SOFTWARE and
          // Classes, its subkey x lands in Classes under SOFTWARE.
          prefix = below;
        }
      }
      if (!known) return fail(first, "a key outside " + rootName.name);
      prefix.insert(prefix.end(), path.begin() + 1, path.end());
      // Checked with the alias's keys included, and before a key of this path is added.
      if (std::string problem = KeyPathProblem(prefix); !problem.empty()) return fail(first, problem);
      // A section that names just the root has an empty `prefix`, so its values go into the root
      // itself.
      current = root.get();
      for (const auto& name : prefix) current = &current->AddSubkey(name);
      continue;
    }
    if (current == nullptr) return fail(first, "a value before the first section");
    std::string name;
    std::string_view rest = t;
    if (rest.front() == '@') {
      // `name` stays empty for '@', which is how FormatValues recognises this value when writing.
      rest.remove_prefix(1);
    } else if (rest.front() != '"' || !ReadQuoted(rest, name)) {
      return fail(first, "neither a section nor a value");
    }
    rest = TrimBlanks(rest);
    if (rest.empty() || rest.front() != '=') return fail(first, "a value name without '='");
    DWORD type = 0;
    std::vector<BYTE> data;
    if (!ReadData(TrimBlanks(rest.substr(1)), type, data)) return fail(first, "value data that cannot be read");
    current->SetValue(name, type, std::move(data));
  }
  result.root = std::move(root);
  return result;
}

std::string FormatRegFile(const RegKey& root, const RootName& rootName) {
  // Written even for an empty tree. The parser strips the carriage return of each line ending
  // again.
  std::string out = "REGEDIT4\r\n\r\n";
  FormatTree(root, rootName.name, out);
  return out;
}

}  // namespace nuvrel::registry

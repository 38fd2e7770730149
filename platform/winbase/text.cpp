/*
 * Folds, compares, trims, matches and quotes text byte by byte. The case-blind functions all rest
 * on one ASCII folding that ignores the locale, so bytes of UTF-8 sequences pass through
 * unchanged.
 */
#include "winbase/text.h"

#include <cstdio>

namespace nuvrel {
namespace {
char Up(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char Low(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
}  // namespace

std::string AsciiUpper(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Up(c);
  return r;
}

std::string AsciiLower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Low(c);
  return r;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Up(a[i]) != Up(b[i])) return false;
  return true;
}

bool ContainsNoCase(std::string_view haystack, std::string_view needle) {
  return AsciiUpper(haystack).find(AsciiUpper(needle)) != std::string::npos;
}

// The result points into the caller's text and is valid only as long as that is.
std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Example: "*b" against "*xb" notes the star, fails on '*' and then on 'x', each time giving the
// star one more character, and matches at 'b'.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  // Iterative match with backtracking to the last '*'.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    // A '*' is always a wildcard, also against a '*' in the name (Linux allows one).
    if (p < pattern.size() && pattern[p] == '*') {
      // The star first takes nothing; starP and starN remember where to resume if that proves too
      // short.
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Up(pattern[p]) == Up(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      // Retrying the last star is enough: the parts before it already matched as early as they
      // could, so lengthening an earlier star gains nothing.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // The name is used up, so whatever remains of the pattern after trailing stars means no match.
  return p == pattern.size();
}

std::string Quoted(std::string_view s) {
  std::string r = "\"";
  // Unsigned, since with a signed char the bytes from 0x80 up would be negative and fall under the
  // `< 0x20` test.
  for (unsigned char c : s) {
    switch (c) {
      case '\r': r += "\\r"; break;
      case '\n': r += "\\n"; break;
      case '\t': r += "\\t"; break;
      case '"': r += "\\\""; break;
      case '\\': r += "\\\\"; break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\x%02X", c);
          r += buf;
        } else {
          r += static_cast<char>(c);
        }
    }
  }
  r += '"';
  return r;
}

}  // namespace nuvrel

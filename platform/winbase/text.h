// Small text helpers with Windows' notion of case: ASCII letters fold, every
// other byte (UTF-8 sequences included) compares as it is.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nuvrel {

std::string AsciiUpper(std::string_view s);
std::string AsciiLower(std::string_view s);
bool EqualNoCase(std::string_view a, std::string_view b);
bool ContainsNoCase(std::string_view haystack, std::string_view needle);
std::string_view TrimBlanks(std::string_view s);  // blanks and tabs at both ends

// Windows wildcard match ('*' any run, '?' one character), without regard to case.
bool WildcardMatch(std::string_view pattern, std::string_view name);

// Text for a trace line: the string in double quotes, with CR, LF, tab, quote and
// backslash escaped as \r \n \t \" \\ .
// Other control bytes become \xNN.
std::string Quoted(std::string_view s);

}  // namespace nuvrel

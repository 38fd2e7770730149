/*
 * Decides whether texts appear in German or English and turns German texts into English through an
 * installed callback. Translate looks a text up only when UiLanguage says English; FindTranslation
 * then tries the whole text, and after that its separate lines, each through LookupLine. The
 * language sits in an atomic and the callback behind a mutex, so both can be read and replaced
 * from several threads.
 */
#include "vcl/language.h"

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace nuvrel::vcl {
namespace {

bool IsEnglish(const std::string& locale) {
  if (locale.size() < 2 || std::tolower(static_cast<unsigned char>(locale[0])) != 'e' ||
      std::tolower(static_cast<unsigned char>(locale[1])) != 'n')
    return false;
  // The two letters must end the language code: "en", "en_GB" and "EN-us" match, "eng" does not.
  return locale.size() == 2 || locale[2] == '_' || locale[2] == '.' || locale[2] == '@' || locale[2] == '-';
}

// -1 means not decided yet; otherwise the value of a Language.
std::atomic<int> chosen{-1};

std::mutex translator_mutex;
Translator& CurrentTranslator() {
  static Translator translator;
  return translator;
}

std::optional<std::string> Lookup(const std::string& text) {
  // The lock is held during the call, so a translator must not call SetTranslator or look up a
  // text itself: the mutex is not recursive.
  std::lock_guard lock(translator_mutex);
  if (!CurrentTranslator()) return std::nullopt;
  return CurrentTranslator()(text);
}

// Each run of digits becomes %1, %2, ...; the runs are kept in `numbers`.
std::string NumbersAsPlaceholders(const std::string& text, std::vector<std::string>& numbers) {
  // "Karte 12 von 40" gives "Karte %1 von %2" with numbers {"12", "40"}. The runs stay strings, so
  // leading zeros survive.
  std::string key;
  for (size_t i = 0; i < text.size();) {
    if (std::isdigit(static_cast<unsigned char>(text[i]))) {
      size_t end = i;
      while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
      numbers.push_back(text.substr(i, end - i));
      key += "%" + std::to_string(numbers.size());
      i = end;
    } else {
      key += text[i++];
    }
  }
  return key;
}

std::string FillPlaceholders(const std::string& pattern, const std::vector<std::string>& numbers) {
  std::string out;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[i + 1]))) {
      size_t n = static_cast<size_t>(pattern[i + 1] - '0');
      // The translation may move or repeat a placeholder; one with no matching number, such as %0,
      // is copied as it stands.
      if (n >= 1 && n <= numbers.size()) {
        out += numbers[n - 1];
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

std::optional<std::string> LookupLine(const std::string& line) {
  if (auto exact = Lookup(line)) return exact;
  std::vector<std::string> numbers;
  std::string key = NumbersAsPlaceholders(line, numbers);
  // Without digits the key equals the line, which was already looked up.
  if (numbers.empty()) return std::nullopt;
  if (auto pattern = Lookup(key)) return FillPlaceholders(*pattern, numbers);
  return std::nullopt;
}

bool HasLetters(const std::string& text) {
  // Bytes from 0x80 up count as letters, so a line holding only umlauts in UTF-8 still needs a
  // translation.
  for (char c : text)
    if (std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

}  // namespace

Language LanguageFromEnvironment(const std::function<const char*(const char*)>& getenv, std::string* problem) {
  if (const char* forced = getenv("NUVREL_LANGUAGE"); forced && *forced) {
    std::string value = forced;
    if (value == "de") return Language::German;
    if (value == "en") return Language::English;
    if (problem) *problem = "NUVREL_LANGUAGE=" + value + " is neither de nor en; the locale decides";
  }
  std::string first;
  if (const char* list = getenv("LANGUAGE"); list && *list) {
    std::string all = list;
    // Only the first entry counts: "fr:en" gives German. An empty first entry leaves the choice to
    // the variables below.
    first = all.substr(0, all.find(':'));
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (!first.empty()) break;
    if (const char* value = getenv(name); value && *value) first = value;
  }
  return IsEnglish(first) ? Language::English : Language::German;
}

Language UiLanguage() {
  int value = chosen.load();
  if (value < 0) {
    std::string problem;
    Language language = LanguageFromEnvironment([](const char* name) { return std::getenv(name); }, &problem);
    int expected = -1;
    // Threads may race here: only the one whose exchange succeeds prints the problem, and a
    // language set by SetUiLanguage in the meantime is kept.
    if (chosen.compare_exchange_strong(expected, static_cast<int>(language)) && !problem.empty())
      std::fprintf(stderr, "%s\n", problem.c_str());
    value = chosen.load();
  }
  return static_cast<Language>(value);
}

void SetUiLanguage(Language language) {
  chosen.store(static_cast<int>(language));
}

Translator SetTranslator(Translator translator) {
  std::lock_guard lock(translator_mutex);
  Translator previous = std::move(CurrentTranslator());
  CurrentTranslator() = std::move(translator);
  return previous;
}

std::optional<std::string> FindTranslation(const std::string& text) {
  if (auto whole = LookupLine(text)) return whole;
  // A message of several lines: each line on its own.
  if (text.find('\n') == std::string::npos) return std::nullopt;
  std::string out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    std::string ending;
    if (!line.empty() && line.back() == '\r') {
      line.pop_back();
      ending = "\r";
    }
    if (HasLetters(line)) {
      auto translated = LookupLine(line);
      // One untranslated line rejects the whole message, so no half-translated text results.
      if (!translated) return std::nullopt;
      out += *translated;
    } else {
      out += line;
    }
    out += ending;
    if (end == text.size()) break;
    out += '\n';
    start = end + 1;
  }
  return out;
}

std::string Translate(const std::string& text) {
  if (text.empty() || UiLanguage() != Language::English) return text;
  if (auto translated = FindTranslation(text)) return *translated;
  return text;
}

}  // namespace nuvrel::vcl

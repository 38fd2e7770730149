// The language of the program's texts, read once from the desktop's locale,
// and the translation hook the presentation installs. German is the
// language the texts are written in; in English the model asks the installed
// translator, keyed by the German text.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace nuvrel::vcl {

enum class Language { German, English };

// As Qt programs choose: the first preference of LANGUAGE (a colon list),
// else LC_ALL, LC_MESSAGES, LANG; English where it is en*, German otherwise
// (C, POSIX and nothing set included). NUVREL_LANGUAGE=de|en overrides;
// another value is reported in `problem` and ignored.
Language LanguageFromEnvironment(const std::function<const char*(const char*)>& getenv,
                                 std::string* problem = nullptr);

// The process's language, read from its environment on first use.
Language UiLanguage();
// For tests and tools: the language from now on.
void SetUiLanguage(Language language);

// The translation of one German text, or nothing where the catalogue has none.
using Translator = std::function<std::optional<std::string>(const std::string& german)>;
// Installs the catalogue (an empty one removes it); returns the previous one.
Translator SetTranslator(Translator translator);

// What the text reads in the program's language: unchanged in German or
// without a catalogue. A text the catalogue lacks is looked up line by line,
// then with each number standing as %1, %2, ... ("Karte #%1"); left as it is
// where none of these has a translation.
std::string Translate(const std::string& text);
// The same, but nothing where the text has no translation.
std::optional<std::string> FindTranslation(const std::string& text);

}  // namespace nuvrel::vcl

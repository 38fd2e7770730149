// The program's language from the locale, and the translation hook the model
// asks for its texts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "vcl/edit.h"
#include "vcl/label.h"
#include "vcl/language.h"
#include "vcl_fixture.h"

using namespace nuvrel::vcl;

// The rows fix which variable wins: NUVREL_LANGUAGE, LANGUAGE, LC_ALL and LC_MESSAGES each beat
// LANG, and LC_ALL beats LC_MESSAGES. Only the first entry of LANGUAGE counts, so "de:en" gives
// German even with an English LANG, while an empty LANGUAGE falls through to LANG. German is the
// answer for whatever is not English, including fr_FR and no variables at all. The language code
// must match as a whole: "en" and "en@quot" are English, "eng" is not.
TEST(LanguageTest, ChosenFromTheFirstPreferenceAsQtProgramsDo) {
  struct Case {
    std::map<std::string, std::string> env;
    Language expected;
  };
  const Case cases[] = {
      {{}, Language::German},
      {{{"LANG", "C"}}, Language::German},
      {{{"LANG", "POSIX"}}, Language::German},
      {{{"LANG", "C.UTF-8"}}, Language::German},
      {{{"LANG", "de_DE.UTF-8"}}, Language::German},
      {{{"LANG", "fr_FR.UTF-8"}}, Language::German},
      {{{"LANG", "en_US.UTF-8"}}, Language::English},
      {{{"LANG", "en"}}, Language::English},
      {{{"LANG", "en@quot"}}, Language::English},
      {{{"LANG", "eng"}}, Language::German},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, Language::English},
      {{{"LC_MESSAGES", "en_GB.UTF-8"}, {"LC_ALL", "de_AT.UTF-8"}}, Language::German},
      {{{"LC_ALL", "en_US.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, Language::English},
      {{{"LANGUAGE", "en_GB:de"}, {"LANG", "de_DE.UTF-8"}}, Language::English},
      {{{"LANGUAGE", "de:en"}, {"LANG", "en_US.UTF-8"}}, Language::German},
      {{{"LANGUAGE", ""}, {"LANG", "en_US.UTF-8"}}, Language::English},
      {{{"NUVREL_LANGUAGE", "de"}, {"LANG", "en_US.UTF-8"}}, Language::German},
      {{{"NUVREL_LANGUAGE", "en"}, {"LANG", "C"}}, Language::English},
      {{{"NUVREL_LANGUAGE", "en"}}, Language::English},
  };
  for (const Case& c : cases) {
    std::string described;
    // The environment is spelled out so that a failed expectation names its row.
    for (const auto& [name, value] : c.env) described += name + "=" + value + " ";
    std::string problem;
    Language got = LanguageFromEnvironment(
        [&](const char* name) -> const char* {
          auto it = c.env.find(name);
          // An unset variable is nullptr and a set but empty one is "", as with getenv; the row
          // with the empty LANGUAGE needs that difference. The returned pointer stays valid
          // because the map outlives the call.
          return it == c.env.end() ? nullptr : it->second.c_str();
        },
        &problem);
    EXPECT_EQ(got, c.expected) << described;
    // An unsupported locale such as fr_FR is no problem to report; the text stays empty in every
    // row.
    EXPECT_EQ(problem, "") << described;
  }
}

// LANG is English here because German is also the fallback: with a German locale the test could
// not tell whether the locale decided or the default did.
TEST(LanguageTest, AnUnknownOverrideIsReportedAndTheLocaleDecides) {
  std::map<std::string, std::string> env{{"NUVREL_LANGUAGE", "fr"}, {"LANG", "en_US.UTF-8"}};
  std::string problem;
  Language got = LanguageFromEnvironment(
      [&](const char* name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
      },
      &problem);
  EXPECT_EQ(got, Language::English);
  EXPECT_EQ(problem, "NUVREL_LANGUAGE=fr is neither de nor en; the locale decides");
}

namespace {

// English for the duration of a test, with a small catalogue.
class TranslationTest : public nuvrel::vcl::testing::VclTest {
 protected:
  void SetUp() override {
    nuvrel::vcl::testing::VclTest::SetUp();
    SetUiLanguage(Language::English);
    // SetTranslator hands back the translator it replaces, which TearDown needs. The new one
    // returns nullopt for an unknown text, which is different from returning the text unchanged,
    // as it does for "Zentam".
    previous_ = SetTranslator([](const std::string& german) -> std::optional<std::string> {
      static const std::map<std::string, std::string> catalogue{
          {"Fehler", "Error"},
          {"Karte #%1", "Card #%1"},
          {"Clock %1 auf %2", "Clock %1 to %2"},
          {"Kein Gerät verfügbar.", "No device available."},
          {"Beenden Sie erst alle Anwendungen.", "First close all applications."},
          {"Zentam", "Zentam"}};
      auto it = catalogue.find(german);
      if (it == catalogue.end()) return std::nullopt;
      return it->second;
    });
  }
  // The translator and language outlive a test, so both are put back before the base class clears
  // up. The language is set to German outright, not to a saved value.
  void TearDown() override {
    SetTranslator(previous_);
    SetUiLanguage(Language::German);
    nuvrel::vcl::testing::VclTest::TearDown();
  }
  Translator previous_;
};

}  // namespace

// Numbers are matched through the placeholders of the catalogue: "Clock 1 auf 48000" meets "Clock
// %1 auf %2" with 1 and 48000, and both go back into "Clock %1 to %2". Texts of several lines are
// looked up line by line, and the line breaks come back as they were, "\r\n" or "\n\n".
TEST_F(TranslationTest, TextsAsTheyAreByLineAndWithTheirNumbers) {
  const std::pair<std::string, std::string> cases[] = {
      {"Fehler", "Error"},
      {"Zentam", "Zentam"},                // the same in both languages, and known
      {"Karte #3", "Card #3"},             // a number is a parameter
      {"Karte #12", "Card #12"},
      {"Clock 1 auf 48000", "Clock 1 to 48000"},
      {"Kein Gerät verfügbar.\r\nBeenden Sie erst alle Anwendungen.",
       "No device available.\r\nFirst close all applications."},
      {"Kein Gerät verfügbar.\n\nFehler", "No device available.\n\nError"},
      {"Unbekannt", "Unbekannt"},          // not in the catalogue: left as it is
      {"Fehler\r\nUnbekannt", "Fehler\r\nUnbekannt"},  // a message is translated whole or not at all
      {"", ""},
  };
  for (const auto& [german, english] : cases) EXPECT_EQ(Translate(german), english) << german;
  // Translate returns "Unbekannt" and "Zentam" unchanged alike; only FindTranslation tells an
  // unknown text from one that is the same in both languages.
  EXPECT_FALSE(FindTranslation("Unbekannt").has_value());
  EXPECT_EQ(FindTranslation("Zentam"), "Zentam");
}

// The catalogue of the fixture knows both texts, so it is the language alone that keeps them
// German.
TEST_F(TranslationTest, GermanStaysAsItIsWhateverTheCatalogue) {
  SetUiLanguage(Language::German);
  EXPECT_EQ(Translate("Fehler"), "Fehler");
  EXPECT_EQ(Translate("Karte #3"), "Karte #3");
}

TEST_F(TranslationTest, CaptionsAndHintsAreTheProgramsTextsAnEditsTextIsTheUsers) {
  auto* label = new TLabel(nullptr);
  label->SetCaption("Karte #2");
  label->SetHint("Fehler");
  EXPECT_EQ(label->Caption(), "Card #2");
  EXPECT_EQ(label->Hint(), "Error");
  auto* edit = new TEdit(nullptr);
  edit->SetText("Fehler");
  // "Fehler" is in the catalogue and comes back translated from the label's hint, yet the edit
  // must return exactly what was put in.
  EXPECT_EQ(edit->Text(), "Fehler");
  // Both controls were made without an owner, so the test has to free them itself.
  label->Free();
  edit->Free();
}

/*
 * Checks how DriverErrorText turns a context number and a driver id into an optional message. One
 * test compares complete texts, titles and icons, one covers the ids that give no message, and a
 * sweep over a range of ids ties the information icon to exactly three of them.
 */
#include <gtest/gtest.h>

#include "manager/shell/drverrors.h"
#include "user/msgbox.h"

using namespace nuvrel::manager;

namespace {
// The "#3" is the context of the case using this line, so the case with context 0 spells out its
// own. The comparison is exact, including the blank before \r\n.
const std::string kCard3 = "Die Hardware der Zentam Karte #3 konnte nicht initialisiert werden. \r\n";
const std::string kNoAudio = "Keine Audiofunktionen auf diesem Gerät verfügbar.";
}  // namespace

TEST(DriverErrorText, BuildsTextTitleAndIconForEveryKindOfId) {
  struct Case {
    int context, id;
    std::string text, title;
    UINT icon;
  } cases[] = {
      {3, -21, kCard3 + "Die Playcounter der Zentam ließen sich nicht zurücksetzen. \r\n" + kNoAudio,
       "Zentam Initialisierungsfehler", MB_ICONERROR},
      {0, -21,
       "Die Hardware der Zentam Karte #0 konnte nicht initialisiert werden. \r\nDie Playcounter der Zentam ließen "
       "sich nicht zurücksetzen. \r\n" + kNoAudio,
       "Zentam Initialisierungsfehler", MB_ICONERROR},
      {1, -57,
       "Das Gerät  konnte nicht geöffnet werden. \r\nFehler beim Erzeugen eines Kernel Ereignisobjects.\r\n" + kNoAudio +
           "\r\n" + kNoAudio,
       "Zentam Initialisierungsfehler", MB_ICONERROR},
      {0, -52,
       "Die für das Gerät \"%s\" geforderte Samplerate von %d Hz stimmt nicht mit der des angeschlossenen und Clock "
       "Generators (%d Hz) überein.",
       "Zentam Warnung", MB_ICONINFORMATION},
      {0, -27,
       "Der Zentam Treiber konnte nicht initialisiert werden. \r\nFalsche Version des Moduls Nuvrel.VXD\r\n" + kNoAudio,
       "Zentam Initialisierungsfehler", MB_ICONERROR},
      {0, -6,
       "Die Einstellungen des Zentam Treibers können derzeit nicht geändert werden.\r\nBeenden Sie erst alle "
       "Anwendungen, welche die Zentam verwenden.",
       "Zentam Fehler", MB_ICONERROR},
      {2, -40, "Undefined ErrId", "Internal Error", MB_ICONERROR},
      {2, 7, "Undefined ErrId", "Internal Error", MB_ICONERROR},
      {0, -62, "Undefined ErrId", "Internal Error", MB_ICONERROR},
  };
  // The ASSERT leaves the test when there is no message, so the lines after it can dereference m.
  // The id is printed to tell the cases apart.
  for (const auto& c : cases) {
    auto m = DriverErrorText(c.context, c.id);
    ASSERT_TRUE(m.has_value()) << c.id;
    EXPECT_EQ(m->text, c.text) << c.id;
    EXPECT_EQ(m->title, c.title) << c.id;
    EXPECT_EQ(m->iconFlags, c.icon) << c.id;
  }
}

TEST(DriverErrorText, ReadyNothingAndMinus50ShowNoBox) {
  for (int id : {1, 0, -50}) EXPECT_FALSE(DriverErrorText(1, id).has_value()) << id;
}

TEST(DriverErrorText, InformationIconOnlyForTheThreeSampleRateWarnings) {
  // Ids without a message, such as 0 and -50, are skipped. Undefined ones such as -62 do give a
  // message and must carry the error icon.
  for (int id = -70; id <= 3; ++id) {
    auto m = DriverErrorText(0, id);
    if (!m) continue;
    bool info = id == -52 || id == -53 || id == -54;
    EXPECT_EQ(m->iconFlags, info ? MB_ICONINFORMATION : MB_ICONERROR) << id;
  }
}

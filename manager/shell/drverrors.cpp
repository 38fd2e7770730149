/*
 * Turns a driver error id into a finished message and shows it. DriverErrorText drops the ids that
 * need no box, picks the icon from the id, finds the id's row in kTable and lets the row's Builder
 * decide what is put around its phrase; ShowDriverError puts the result on screen. The table is
 * constant and nothing is kept between calls, so their order does not matter. A new message needs
 * a row in kTable, and one with the information icon also a place in the icon test.
 */
#include "manager/shell/drverrors.h"

#include <array>

#include "user/msgbox.h"

namespace nuvrel::manager {
namespace {

// How a row's phrase becomes the text: plain and format use it alone, card puts a sentence with
// the card number before it, device puts a sentence before it and kNoAudio after it.
enum class Builder { plain, card, device, format };

// The title and phrase point at string literals, which stay valid for the whole run;
// DriverErrorText copies them into its result.
struct Entry {
  int id;
  Builder builder;
  const char* title;
  const char* phrase;
};

constexpr const char* kFehler = "Zentam Fehler";
constexpr const char* kInit = "Zentam Initialisierungsfehler";
constexpr const char* kWarnung = "Zentam Warnung";
// Closes the texts of the device builder. Plain and card rows that say the same spell it out
// within their own phrase.
constexpr const char* kNoAudio = "Keine Audiofunktionen auf diesem Gerät verfügbar.";

// clang-format off
const Entry kTable[] = {
    {-1, Builder::plain, kFehler, "Der Zentam Treiber konnte nicht initialisiert werden. \r\nNicht genügend Speicher verfügbar.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-2, Builder::card, kFehler, "Fehler beim Lesen der Datei RBT Datei."},
    {-3, Builder::card, kFehler, "Die passende .RBT Datei konnte nicht im Systemverzeichnis von Windows gefunden werden.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-4, Builder::card, kFehler, "Der Zentam Treiber konnte nicht initialisiert werden. \r\nFehlende Timerresourcen im Windows System.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-5, Builder::device, kFehler, "Das Aktivieren dieses Gerätes macht eine Reinitialisierung der Hardware notwendig.\r\nDies ist derzeit nicht möglich, da andere Geräte der Karte arbeiten."},
    {-6, Builder::plain, kFehler, "Die Einstellungen des Zentam Treibers können derzeit nicht geändert werden.\r\nBeenden Sie erst alle Anwendungen, welche die Zentam verwenden."},
    {-7, Builder::plain, kFehler, "Der Zentam Treiber konnte nicht initialisiert werden. \r\nFehler beim Lesen der Systemregistrierung.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-8, Builder::plain, kFehler, "Der Zentam Treiber konnte nicht initialisiert werden. \r\nSorry, interner Zeigerfehler.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-17, Builder::plain, kInit, "Der Zentam Treiber konnte nicht initialisiert werden. \r\nDas Modul Nuvrel.VXD wurde nicht geladen.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-18, Builder::plain, kInit, "Der Zentam Treiber konnte nicht initialisiert werden. \r\nKernel Driver Device konnte nicht geöffnet werden.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-19, Builder::plain, kInit, "Der Zentam Treiber konnte nicht initialisiert werden. \r\nKernel Audio Devices konnten nicht geöffnet werden.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-20, Builder::plain, kInit, "Fehler beim Erzeugen eines Kernel Ereignisobjects.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-21, Builder::card, kInit, "Die Playcounter der Zentam ließen sich nicht zurücksetzen. \r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-22, Builder::card, kInit, "Die Playcounter der Zentam laufen nicht. \r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-23, Builder::card, kInit, "Die Recordcounter der Zentam ließen sich nicht zurücksetzen. \r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-24, Builder::card, kInit, "Die Recordcounter der Zentam laufen nicht. \r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-25, Builder::card, kInit, "IRQ konnte nicht belegt werden.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-26, Builder::card, kInit, "Der Interrupt Request der Hardware bleibt unerkannt.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-27, Builder::plain, kInit, "Der Zentam Treiber konnte nicht initialisiert werden. \r\nFalsche Version des Moduls Nuvrel.VXD\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-28, Builder::card, kInit, "DirectSound Modul konnte nicht initialisiert werden.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-29, Builder::card, kInit, "Midi Modul konnte nicht initialisiert werden.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-30, Builder::card, kInit, "Fpga konnte nicht initialisiert werden.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-31, Builder::card, kInit, "Kartenspeicher fehlerhaft.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-49, Builder::device, kFehler, "Fehler bei I/O Operation mit Kernel."},
    {-51, Builder::format, kFehler, "Das Gerät \"%s\" kann momentan nicht mit der Samplerate %d Hz geöffnet werden.\r\nDer angeschlossene Clock Generator wird bereits durch ein anderes Gerät mit der Samplerate %d Hz betrieben."},
    {-52, Builder::format, kWarnung, "Die für das Gerät \"%s\" geforderte Samplerate von %d Hz stimmt nicht mit der des angeschlossenen und Clock Generators (%d Hz) überein."},
    {-53, Builder::format, kWarnung, "Die für das Gerät \"%s\" geforderte Samplerate von %d Hz kann nicht bereitgestellt werden.\r\nDie Zentam Hardware konnte sich nicht auf den externen Clock einstellen (No Lock)."},
    {-54, Builder::format, kWarnung, "Die für das Gerät \"%s\" geforderte Samplerate von %d Hz kann nicht bereitgestellt werden.\r\nDer externe Clock entspricht einer Samplerate von %d Hz."},
    {-55, Builder::device, kFehler, "Gleichzeitiger Betrieb von ADAT/ADAT Monitoring/ADAT Sync und Digital/Digital Monitoring/Digital Sync nicht möglich."},
    {-56, Builder::device, kFehler, "Fehler beim Erzeugen eines Threads."},
    {-57, Builder::device, kInit, "Fehler beim Erzeugen eines Kernel Ereignisobjects.\r\nKeine Audiofunktionen auf diesem Gerät verfügbar."},
    {-58, Builder::device, kInit, "Fehler beim Öffnen eines Kernel Ereignisobjekts."},
    {-59, Builder::device, kInit, "Fehler beim Warten auf Ereignisobjekt."},
    {-60, Builder::device, kFehler, "Adat-Monitoring ist aktiv."},
    {-61, Builder::format, kFehler, "Sorry, Interner Fehler: Diese Fehlermeldung (NoRwP) dürfte nie erscheinen."},
};
// clang-format on

}  // namespace

// Only the card builder reads context; for every other row the result depends on errorId alone.
std::optional<DriverErrorMessage> DriverErrorText(int context, int errorId) {
  // These three ids have no row in kTable. Without this test they would fall through to the
  // "Undefined ErrId" message, and a ready driver would raise an error box.
  if (errorId == 1 || errorId == 0 || errorId == -50) return std::nullopt;
  DriverErrorMessage m;
  // The same three ids carry the title kWarnung in kTable. Icon and title are chosen separately,
  // so a change to one has to be matched in the other. Ids without a row get MB_ICONERROR here,
  // before the lookup.
  m.iconFlags = (errorId == -52 || errorId == -53 || errorId == -54) ? MB_ICONINFORMATION : MB_ICONERROR;
  const Entry* entry = nullptr;
  // The scan does not stop at a match, so of two rows with one id the later would win; the ids are
  // distinct at present.
  for (const auto& e : kTable)
    if (e.id == errorId) entry = &e;
  // An id without a row, such as -9 or 2, still produces a message, so a state this table does not
  // know is reported instead of being passed over.
  if (entry == nullptr) {
    m.title = "Internal Error";
    m.text = "Undefined ErrId";
    return m;
  }
  m.title = entry->title;
  switch (entry->builder) {
    case Builder::plain:
    case Builder::format:  // no device description is ever at hand: shown with its placeholders
      m.text = entry->phrase;
      break;
    case Builder::card:
      // Context 2 with id -25 gives "Die Hardware der Zentam Karte #2 konnte nicht initialisiert
      // werden.", then on new lines the phrase about the IRQ and its closing sentence, under the
      // title kInit.
      m.text = "Die Hardware der Zentam Karte #" + std::to_string(context) + " konnte nicht initialisiert werden. \r\n" +
               entry->phrase;
      break;
    case Builder::device:
      // The gap between "Gerät" and "konnte" is where a quoted device name would stand.
      m.text = std::string("Das Gerät ") + " konnte nicht geöffnet werden. \r\n" + entry->phrase + "\r\n" + kNoAudio;
      break;
  }
  return m;
}

bool ShowDriverError(int context, int errorId) {
  auto m = DriverErrorText(context, errorId);
  // ReportDriverStates passes on ready cards too, with id 1; the empty result ends those calls
  // without a box.
  if (!m) return false;
  // The box gets pointers into m's strings, so m has to live until the call returns.
  MessageBoxA(nullptr, m->text.c_str(), m->title.c_str(), m->iconFlags | MB_OK);
  return true;
}

}  // namespace nuvrel::manager

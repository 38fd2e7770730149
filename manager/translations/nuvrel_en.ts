<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="de">
<!-- The program's own texts in English, keyed by the German text the program shows.
     A number in a text stands as %1, %2, ... (the model looks a text up as it is, then
     line by line, then with its numbers as placeholders). The bilingual controls carry
     their English texts themselves. -->
<context>
    <name>Nuvrel</name>
    <message>
        <source>&amp;Wiederherstellen</source>
        <translation>&amp;Restore</translation>
    </message>
    <message>
        <source>&amp;Verschieben</source>
        <translation>&amp;Move</translation>
    </message>
    <message>
        <source>&amp;Größe ändern</source>
        <translation>&amp;Size</translation>
    </message>
    <message>
        <source>Mi&amp;nimieren</source>
        <translation>Mi&amp;nimize</translation>
    </message>
    <message>
        <source>Ma&amp;ximieren</source>
        <translation>Ma&amp;ximize</translation>
    </message>
    <message>
        <source>&amp;Schließen&#x9;Alt+F4</source>
        <translation>&amp;Close&#x9;Alt+F4</translation>
    </message>
    <message>
        <source>Öffnen</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Beenden</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Einstellungen für Zentam</source>
        <translation>Settings for Zentam</translation>
    </message>
    <message>
        <source> Fenstersteuerung anzeigen</source>
        <translation> Show Window Controls</translation>
    </message>
    <message>
        <source> Info...</source>
        <translation> About...</translation>
    </message>
    <message>
        <source>Zentam Manager</source>
        <translation>Zentam Manager</translation>
    </message>
    <message>
        <source>Zentam</source>
        <translation>Zentam</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Analog Input</source>
        <translation>Analog Input</translation>
    </message>
    <message>
        <source>Digital Input</source>
        <translation>Digital Input</translation>
    </message>
    <message>
        <source>ADAT Inputs</source>
        <translation>ADAT Inputs</translation>
    </message>
    <message>
        <source>Analog Output</source>
        <translation>Analog Output</translation>
    </message>
    <message>
        <source>Digital Output</source>
        <translation>Digital Output</translation>
    </message>
    <message>
        <source>ADAT Outputs</source>
        <translation>ADAT Outputs</translation>
    </message>
    <message>
        <source>Karte #%1</source>
        <translation>Card #%1</translation>
    </message>
    <message>
        <source>Nuvrel Einstellungen</source>
        <translation>Nuvrel Settings</translation>
    </message>
    <message>
        <source>Nuvrel Einstellungen Karte #%1</source>
        <translation>Nuvrel Settings Card #%1</translation>
    </message>
    <message>
        <source>Clock</source>
        <translation>Clock</translation>
    </message>
    <message>
        <source>Clock %1:</source>
        <translation>Clock %1:</translation>
    </message>
    <message>
        <source>Default:</source>
        <translation>Default:</translation>
    </message>
    <message>
        <source>DirectSound / GSIF</source>
        <translation>DirectSound / GSIF</translation>
    </message>
    <message>
        <source>DirectSound:</source>
        <translation>DirectSound:</translation>
    </message>
    <message>
        <source>Geräte</source>
        <translation>Devices</translation>
    </message>
    <message>
        <source>GigaSampler / GigaStudio:</source>
        <translation>GigaSampler / GigaStudio:</translation>
    </message>
    <message>
        <source>Hz</source>
        <translation>Hz</translation>
    </message>
    <message>
        <source>%1 Hz</source>
        <translation>%1 Hz</translation>
    </message>
    <message>
        <source>kHz</source>
        <translation>kHz</translation>
    </message>
    <message>
        <source>L</source>
        <translation>L</translation>
    </message>
    <message>
        <source>R</source>
        <translation>R</translation>
    </message>
    <message>
        <source>M</source>
        <translation>M</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>dB</source>
        <translation>dB</translation>
    </message>
    <message>
        <source>ms</source>
        <translation>ms</translation>
    </message>
    <message>
        <source>Sonstiges/Info</source>
        <translation>Other/Info</translation>
    </message>
    <message>
        <source>Sound System</source>
        <translation>Sound System</translation>
    </message>
    <message>
        <source>Start/Stop:</source>
        <translation>Start/Stop:</translation>
    </message>
    <message>
        <source>Stereo</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <source>SyncBus:</source>
        <translation>SyncBus:</translation>
    </message>
    <message>
        <source>Version 4.01</source>
        <translation>Version 4.01</translation>
    </message>
    <message>
        <source>für Windows 95/98 (TM)</source>
        <translation>for Windows 95/98 (TM)</translation>
    </message>
    <message>
        <source>and everyone who listened</source>
        <translation>and everyone who listened</translation>
    </message>
    <message>
        <source>the testers</source>
        <translation>the testers</translation>
    </message>
    <message>
        <source>with special thanks to</source>
        <translation>with special thanks to</translation>
    </message>
    <message>
        <source>info@nuvrel.example</source>
        <translation>info@nuvrel.example</translation>
    </message>
    <message>
        <source>11.025, 22.050, 32, 44.1, 48, 96 kHz</source>
        <translation>11.025, 22.050, 32, 44.1, 48, 96 kHz</translation>
    </message>
    <message>
        <source>No Lock</source>
        <translation>No Lock</translation>
    </message>
    <message>
        <source>%1 bit</source>
        <translation>%1 bit</translation>
    </message>
    <message>
        <source>Kein Gerät verfügbar</source>
        <translation>No device available</translation>
    </message>
    <message>
        <source>Analog Playback </source>
        <translation>Analog Playback </translation>
    </message>
    <message>
        <source>Analog Playback II</source>
        <translation>Analog Playback II</translation>
    </message>
    <message>
        <source>Analog Playback III</source>
        <translation>Analog Playback III</translation>
    </message>
    <message>
        <source>Analog Playback IV</source>
        <translation>Analog Playback IV</translation>
    </message>
    <message>
        <source>Digital Playback </source>
        <translation>Digital Playback </translation>
    </message>
    <message>
        <source>Digital Playback II</source>
        <translation>Digital Playback II</translation>
    </message>
    <message>
        <source>Digital Playback III</source>
        <translation>Digital Playback III</translation>
    </message>
    <message>
        <source>Digital Playback IV</source>
        <translation>Digital Playback IV</translation>
    </message>
    <message>
        <source> &amp;S/PDIF</source>
        <translation> &amp;S/PDIF</translation>
    </message>
    <message>
        <source> AES/&amp;EBU</source>
        <translation> AES/&amp;EBU</translation>
    </message>
    <message>
        <source> Audio</source>
        <translation> Audio</translation>
    </message>
    <message>
        <source>ADAT Playback %1-%2</source>
        <translation>ADAT Playback %1-%2</translation>
    </message>
    <message>
        <source>Zentam Fehler</source>
        <translation>Zentam Error</translation>
    </message>
    <message>
        <source>Zentam Initialisierungsfehler</source>
        <translation>Zentam Initialization Error</translation>
    </message>
    <message>
        <source>Zentam Warnung</source>
        <translation>Zentam Warning</translation>
    </message>
    <message>
        <source>Zentam Info</source>
        <translation>Zentam Info</translation>
    </message>
    <message>
        <source>Fehler</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Internal Error</source>
        <translation>Internal Error</translation>
    </message>
    <message>
        <source>Undefined ErrId</source>
        <translation>Undefined ErrId</translation>
    </message>
    <message>
        <source>Der Zentam Treiber konnte nicht initialisiert werden. </source>
        <translation>The Zentam driver could not be initialized. </translation>
    </message>
    <message>
        <source>Nicht genügend Speicher verfügbar.</source>
        <translation>Not enough memory available.</translation>
    </message>
    <message>
        <source>Keine Audiofunktionen auf diesem Gerät verfügbar.</source>
        <translation>No audio functions available on this device.</translation>
    </message>
    <message>
        <source>Fehler beim Lesen der Datei RBT Datei.</source>
        <translation>Error reading the RBT file.</translation>
    </message>
    <message>
        <source>Die Hardware der Zentam Karte #%1 konnte nicht initialisiert werden. </source>
        <translation>The hardware of Zentam card #%1 could not be initialized. </translation>
    </message>
    <message>
        <source>Die passende .RBT Datei konnte nicht im Systemverzeichnis von Windows gefunden werden.</source>
        <translation>The matching .RBT file could not be found in the Windows system directory.</translation>
    </message>
    <message>
        <source>Fehlende Timerresourcen im Windows System.</source>
        <translation>Missing timer resources in the Windows system.</translation>
    </message>
    <message>
        <source>Das Gerät  konnte nicht geöffnet werden. </source>
        <translation>The device  could not be opened. </translation>
    </message>
    <message>
        <source>Das Aktivieren dieses Gerätes macht eine Reinitialisierung der Hardware notwendig.</source>
        <translation>Activating this device requires the hardware to be initialized again.</translation>
    </message>
    <message>
        <source>Dies ist derzeit nicht möglich, da andere Geräte der Karte arbeiten.</source>
        <translation>This is not possible now, as other devices of the card are working.</translation>
    </message>
    <message>
        <source>Die Einstellungen des Zentam Treibers können derzeit nicht geändert werden.</source>
        <translation>The settings of the Zentam driver cannot be changed now.</translation>
    </message>
    <message>
        <source>Beenden Sie erst alle Anwendungen, welche die Zentam verwenden.</source>
        <translation>First close all applications that use the Zentam.</translation>
    </message>
    <message>
        <source>Fehler beim Lesen der Systemregistrierung.</source>
        <translation>Error reading the system registry.</translation>
    </message>
    <message>
        <source>Sorry, interner Zeigerfehler.</source>
        <translation>Sorry, internal pointer error.</translation>
    </message>
    <message>
        <source>Das Modul Nuvrel.VXD wurde nicht geladen.</source>
        <translation>The module Nuvrel.VXD was not loaded.</translation>
    </message>
    <message>
        <source>Kernel Driver Device konnte nicht geöffnet werden.</source>
        <translation>The kernel driver device could not be opened.</translation>
    </message>
    <message>
        <source>Kernel Audio Devices konnten nicht geöffnet werden.</source>
        <translation>The kernel audio devices could not be opened.</translation>
    </message>
    <message>
        <source>Fehler beim Erzeugen eines Kernel Ereignisobjects.</source>
        <translation>Error creating a kernel event object.</translation>
    </message>
    <message>
        <source>Die Playcounter der Zentam ließen sich nicht zurücksetzen. </source>
        <translation>The play counters of the Zentam could not be reset. </translation>
    </message>
    <message>
        <source>Die Playcounter der Zentam laufen nicht. </source>
        <translation>The play counters of the Zentam are not running. </translation>
    </message>
    <message>
        <source>Die Recordcounter der Zentam ließen sich nicht zurücksetzen. </source>
        <translation>The record counters of the Zentam could not be reset. </translation>
    </message>
    <message>
        <source>Die Recordcounter der Zentam laufen nicht. </source>
        <translation>The record counters of the Zentam are not running. </translation>
    </message>
    <message>
        <source>IRQ konnte nicht belegt werden.</source>
        <translation>The IRQ could not be allocated.</translation>
    </message>
    <message>
        <source>Der Interrupt Request der Hardware bleibt unerkannt.</source>
        <translation>The interrupt request of the hardware goes unnoticed.</translation>
    </message>
    <message>
        <source>Falsche Version des Moduls Nuvrel.VXD</source>
        <translation>Wrong version of the module Nuvrel.VXD</translation>
    </message>
    <message>
        <source>DirectSound Modul konnte nicht initialisiert werden.</source>
        <translation>The DirectSound module could not be initialized.</translation>
    </message>
    <message>
        <source>Midi Modul konnte nicht initialisiert werden.</source>
        <translation>The MIDI module could not be initialized.</translation>
    </message>
    <message>
        <source>Fpga konnte nicht initialisiert werden.</source>
        <translation>The FPGA could not be initialized.</translation>
    </message>
    <message>
        <source>Kartenspeicher fehlerhaft.</source>
        <translation>Card memory faulty.</translation>
    </message>
    <message>
        <source>Fehler bei I/O Operation mit Kernel.</source>
        <translation>Error in an I/O operation with the kernel.</translation>
    </message>
    <message>
        <source>Das Gerät &quot;%s&quot; kann momentan nicht mit der Samplerate %d Hz geöffnet werden.</source>
        <translation>The device &quot;%s&quot; cannot be opened with the sample rate %d Hz now.</translation>
    </message>
    <message>
        <source>Der angeschlossene Clock Generator wird bereits durch ein anderes Gerät mit der Samplerate %d Hz betrieben.</source>
        <translation>The connected clock generator already runs at the sample rate %d Hz for another device.</translation>
    </message>
    <message>
        <source>Die für das Gerät &quot;%s&quot; geforderte Samplerate von %d Hz stimmt nicht mit der des angeschlossenen und Clock Generators (%d Hz) überein.</source>
        <translation>For the device &quot;%s&quot;, the requested sample rate of %d Hz does not match that of the connected clock generator (%d Hz).</translation>
    </message>
    <message>
        <source>Die für das Gerät &quot;%s&quot; geforderte Samplerate von %d Hz kann nicht bereitgestellt werden.</source>
        <translation>For the device &quot;%s&quot;, the requested sample rate of %d Hz cannot be provided.</translation>
    </message>
    <message>
        <source>Die Zentam Hardware konnte sich nicht auf den externen Clock einstellen (No Lock).</source>
        <translation>The Zentam hardware could not lock to the external clock (No Lock).</translation>
    </message>
    <message>
        <source>Der externe Clock entspricht einer Samplerate von %d Hz.</source>
        <translation>The external clock corresponds to a sample rate of %d Hz.</translation>
    </message>
    <message>
        <source>Gleichzeitiger Betrieb von ADAT/ADAT Monitoring/ADAT Sync und Digital/Digital Monitoring/Digital Sync nicht möglich.</source>
        <translation>ADAT/ADAT monitoring/ADAT sync and digital/digital monitoring/digital sync cannot run at the same time.</translation>
    </message>
    <message>
        <source>Fehler beim Erzeugen eines Threads.</source>
        <translation>Error creating a thread.</translation>
    </message>
    <message>
        <source>Fehler beim Öffnen eines Kernel Ereignisobjekts.</source>
        <translation>Error opening a kernel event object.</translation>
    </message>
    <message>
        <source>Fehler beim Warten auf Ereignisobjekt.</source>
        <translation>Error waiting for an event object.</translation>
    </message>
    <message>
        <source>Adat-Monitoring ist aktiv.</source>
        <translation>ADAT monitoring is active.</translation>
    </message>
    <message>
        <source>Sorry, Interner Fehler: Diese Fehlermeldung (NoRwP) dürfte nie erscheinen.</source>
        <translation>Sorry, internal error: this message (NoRwP) should never appear.</translation>
    </message>
    <message>
        <source>Kein Adat-Monitoring möglich.</source>
        <translation>No ADAT monitoring possible.</translation>
    </message>
    <message>
        <source>Das Wiedergabegerät wird durch eine andere Anwendung benutzt.</source>
        <translation>The playback device is in use by another application.</translation>
    </message>
    <message>
        <source>Zentam Treiber konnte nicht geöffnet werden.</source>
        <translation>The Zentam driver could not be opened.</translation>
    </message>
    <message>
        <source>Sie müssen Windows neu starten, damit die Änderungen zu den verfügbaren DirectSound-Geräten übernommen werden.</source>
        <translation>You must restart Windows for the changes to the available DirectSound devices to take effect.</translation>
    </message>
    <message>
        <source>Karte %1 links</source>
        <translation>Card %1 left</translation>
    </message>
    <message>
        <source>Karte %1 rechts</source>
        <translation>Card %1 right</translation>
    </message>
    <message>
        <source>Karte %1 Fader links</source>
        <translation>Card %1 fader left</translation>
    </message>
    <message>
        <source>Karte %1 Fader rechts</source>
        <translation>Card %1 fader right</translation>
    </message>
    <message>
        <source>Karte %1 Mute links</source>
        <translation>Card %1 mute left</translation>
    </message>
    <message>
        <source>Karte %1 Mute rechts</source>
        <translation>Card %1 mute right</translation>
    </message>
    <message>
        <source>Karte %1 Link</source>
        <translation>Card %1 link</translation>
    </message>
    <message>
        <source>Karte %1 ADAT-Eingang %2</source>
        <translation>Card %1 ADAT input %2</translation>
    </message>
    <message>
        <source>Karte %1 ADAT-Ausgang %2</source>
        <translation>Card %1 ADAT output %2</translation>
    </message>
</context>
</TS>

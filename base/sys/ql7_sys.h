#pragma once

// The program environment: start-up switches, the developer flag, the usable work area, the
// message boxes every part of the program talks to the user through, the internal-error
// routines, and the system helpers (folders, file names, file tests, shell, dialogs, wait cursor).
//
// Every box goes through the UI services (base/core/UiServices.h), so all of this runs headless
// in tests. Texts use "\r" as line break. All routines belong to the user-interface thread.

#include "base/core/UiServices.h"

#include <QString>
#include <QStringList>

namespace quendrel::base {

// ---------------------------------------------------------------------------------------------
// Start-up

// Fixes the start-up state in the order the program relies on: wait-cursor counter 0, the
// developer flag (marker file and "/ISMEINCOMPUTER="), the developer log deleted in developer
// mode, and the work area from the primary screen (clamped by "/Screen800x600"). Call after the
// command line is installed (SetStartParameters) and the application object exists.
void InitSys();

// The developer flag as InitSys decides it: true when `markerDatei` exists, then switched off by
// a no-word after "/ISMEINCOMPUTER=" (any other word, or none, keeps it).
bool EntwicklerErmitteln(const QString& markerDatei);
// The fixed marker file that only exists on the developers' machines.
QString EntwicklerMarkerDatei();
// Sets the developer flag (start-up and tests).
void SetEntwickler(bool on);

// The work area as InitSys fixes it: at most 800 x 600 under "/Screen800x600".
void ArbeitsbereichFestlegen(int breite, int hoehe);

// ---------------------------------------------------------------------------------------------
// Command line (the generic readers are in base/core/CommandLine.h)

// GetStartParameter of "/ADMIN=".
QString GetAdminParameter();
// GetStartParameter of "Datenbank=", or else of "/Datenbank=".
QString GetDatenbankParameter();
// "/8X6" or "8X6" given.
bool is8X6();

// ---------------------------------------------------------------------------------------------
// Developer aids and work area

bool isEntwickler();
// Always false: there is no development environment to look for here.
bool isIDEAktiv();
// True when a tracer is attached to the process (TracerPid in /proc/self/status).
bool isDebuggerAktiv();
// Reads the TracerPid line of a /proc/<pid>/status text: true when it names a process.
bool TracerPidGesetzt(const QString& statusText);

int ArbeitsbereichBreite();
int ArbeitsbereichHoehe();

// ---------------------------------------------------------------------------------------------
// Message boxes. The dialog types map onto MsgKind; the captions are the German ones of each type
// ("Fehler", "Information", "Warnung", "Bestätigen").

// Modal box of `text` with the given buttons; the button whose result equals `standardErgebnis`
// is the default one (none when no button has that result). Returns the button pressed.
MsgResult MeldungsDialogKurz(const QString& text, MsgKind typ, MsgButtons buttons, MsgResult standardErgebnis);

// Beep, then an error box.
void FehlerMeldung(const QString& text);
// Beep, `text` to the clipboard, then an error box that says so.
void FehlerMeldungClipboard(const QString& text);
// Information box without a beep and without a default button.
void InfoMeldung(const QString& text);
// InfoMeldung of `format` with its "%s"/"%d" placeholders filled from `args` in order.
void InfoMeldungFmt(const QString& format, const QStringList& args);
// Yes/No question, No the default; true only for Yes (Escape and the close box answer No).
bool FrageJaNein(const QString& text);
// Yes/No question with the caption "Bestätigung", No the default; true only for Yes.
bool Bestaetigung(const QString& text);
bool BestaetigungFmt(const QString& format, const QStringList& args);
bool FrageDatensatzLoeschen();

// False for a blank name, true for a missing file, otherwise asks whether to overwrite.
bool DateiUeberschreiben(const QString& datei);
// Whether the file exists (an empty name does not); an error box when it does not and mitMeldung.
bool DateiVorhanden(const QString& datei, bool mitMeldung);
void DateiNichtGefunden(const QString& datei);
void VerzeichnisNichtGefunden(const QString& verzeichnis);
// InfoMeldungFmt of `format` with the file name and its size text; DateiNichtGefunden when missing.
void DateiInfoMeldung(const QString& format, const QString& datei);
void DateiErzeugtMeldung(const QString& datei);
void FunktionNichtUnterstuetzt();
void WertFehltMeldung();
void MonatsersterMeldung();
void MonatsletzterMeldung();
void ZeitraumUngueltigMeldung();

// ---------------------------------------------------------------------------------------------
// Internal errors

QString InternerFehlerText(const QString& modul, const QString& text);
// Puts the text on the clipboard, shows it in an error box and throws Exception with it.
[[noreturn]] void InternerFehler(const QString& modul, const QString& text);
// Error box, then the silent EAbort.
[[noreturn]] void InternerFehlerAbort(const QString& modul, const QString& text);
[[noreturn]] void InternerFehlerFmt(const QString& modul, const QString& format, const QStringList& args);
[[noreturn]] void NichtZugewiesenFehler();

// ---------------------------------------------------------------------------------------------
// Clipboard

void TextInsClipboard(const QString& text);
// Every line followed by CR LF.
void StringListInsClipboard(const QStringList& liste);

// ---------------------------------------------------------------------------------------------
// Folders and file names. Folders are returned with a trailing "/".

// The folder of the running program file.
QString GetProgrammVerzeichnis();

} // namespace quendrel::base

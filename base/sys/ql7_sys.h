#pragma once

// The program environment: start-up switches, the developer flag, the usable work area, the
// message boxes every part of the program talks to the user through, the internal-error
// routines, and the system helpers (folders, file names, file tests, shell, dialogs, wait cursor).
//
// Every box goes through the UI services (base/core/UiServices.h), so all of this runs headless
// in tests. Texts use "\r" as line break. All routines belong to the user-interface thread.

#include "base/core/UiServices.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <variant>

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
// The program's temporary folder: "<program>-<user id>" below the system temporary folder,
// created with mode 0700. Throws Exception when a folder of that name exists but is no folder
// of the current user (a link, a file, or owned by someone else).
QString GetTempVerzeichnis();
// The user's documents folder (GetMyDocumentsDir).
QString GetEigeneDateienVerzeichnis();
// Documents folder + `unterverzeichnis` + "/", created with its parents.
QString GetEigeneDateienUnterverzeichnis(const QString& unterverzeichnis);
// The first of @qlx0000, @qlx0001, ... for which verzeichnis/<name><ext> does not exist (a dot
// is put in front of ext when missing); the name without folder and extension.
QString GetTempDateiname(const QString& verzeichnis, const QString& ext);
// GetTempVerzeichnis + GetTempDateiname of it + ext (given with its dot), created empty so that
// no other process of the user takes the same name.
QString GetTempDatei(const QString& ext);
// `name` when verzeichnis/<name><ext> does not exist, else name + "_0001", "_0002", ... for the
// first free one; the name part only.
QString EindeutigerDateiname(const QString& verzeichnis, const QString& name, const QString& ext);
// `datei` when it does not exist, else the same folder with EindeutigerDateiname of its name.
QString FreierDateiname(const QString& datei);
// GetTempVerzeichnis + program name + ".log": the developer log deleted at start.
QString GetLogDateiname();
// Trimmed of white space, with exactly one trailing "/".
QString TrimDirWithDelimiter(const QString& path);
// Replaces every %NAME% of a set environment variable by its value; others stay as written.
QString ExpandEnvVars(const QString& path);
// The reverse for the program's variables, tried in this order: %XDG_DATA_HOME%,
// %XDG_CONFIG_HOME%, %XDG_CACHE_HOME%, %TMPDIR%, %HOME%. The first one whose value is the path
// or a folder above it (compared with case) replaces that leading part; unset or empty variables
// are skipped; the path is unchanged when none matches.
QString PathToEnvVars(const QString& path);

// ---------------------------------------------------------------------------------------------
// Files and folders. Routines with mitMeldung show the boxes above only when it is set.

// Deletes the file when present; true when it no longer exists.
bool DateiLoeschen(const QString& datei);
// A file that holds customer data (backup, export, PDF) is readable by its user only (mode 0600)
// from its creation on. Call before anything is written into `datei`: a missing file is created
// empty with that mode (the umask can only narrow it) and true is returned; an existing regular
// file is given that mode. A writer that then opens the file by name and truncates it, or writes
// beside it and renames over it (QSaveFile), keeps the mode. A folder, link or device under the
// name is left alone for the writer to refuse.
bool PrivateDateiAnlegen(const QString& datei);
// A folder the program makes for customer data (documents, PDF archive, backups, logs): its
// missing parts are created readable by the user only (mode 0700); folders that exist keep their
// mode. True when the folder exists afterwards.
bool PrivatenOrdnerAnlegen(const QString& ordner);
// Makes a created, renamed or removed entry of `ordner` durable (fsync of the folder).
void OrdnerSyncen(const QString& ordner);
// Moves the finished file `von` to `nach` in one step and never over a file (or link) that is
// there, then makes the new entry durable. Where the file system has no such rename, a hard link
// does the same; where it has no hard links either (FAT), a rename after a check. False with the
// German reason in `grund` ("Die Datei ist bereits vorhanden." when `nach` exists).
bool OhneErsetzenVerschieben(const QString& von, const QString& nach, QString& grund);
// "<ordner>/<name>_<anlass>_<yyyy-MM-dd_HHmmss>.<suffix>" for a copy of `datei`, with "_2", "_3"
// ... when that name (or its part "<name>.teil") is taken.
QString FreierKopieName(const QString& datei, const QString& ordner, const QString& anlass);
// A copy of `datei` readable by its user only (mode 0600 from its creation), in the first folder
// of `ordner` that takes it whole (a missing folder is made private), named for what it keeps and
// when (FreierKopieName: "daten_vor_Reparatur_2026-12-14_093512.fdb").
// It is written as "<copy>.teil", synced, and renamed to its name when whole, so a copy under its
// name is always complete. `vorDemSchreiben` is told the name before anything is written (a kill
// then leaves only "<name>.teil"). A folder without room (checked before, KopieOhnePlatz) or without
// write rights is passed over. Throws Exception (German, each folder tried with its reason) when no
// folder takes it; nothing of it is left then.
// The file is copied in parts of 1 MB; `fortschritt` is told after each part the bytes written so
// far and the file's size. Its false cancels the copy: its part is removed, and the result is empty.
using KopieFortschritt = std::function<bool(qint64 geschrieben, qint64 groesse)>;
QString PrivateKopie(const QString& datei, const QStringList& ordner, const QString& anlass,
                     const std::function<void(const QString&)>& vorDemSchreiben = {},
                     const KopieFortschritt& fortschritt = {});
// Whether the figures of a file system (statvfs: f_blocks, f_bavail, f_frsize) show too little
// room for a file of `groesse` bytes. A file system that reports no blocks or no block size
// (several FUSE drivers) does not know its room: that refuses nothing, the write itself tells.
bool KopieOhnePlatz(quint64 bloecke, quint64 frei, quint64 blockgroesse, qint64 groesse);
// A file that another program (the database engine) creates with a mode of its own is made in a
// private folder beside its place, "<folder of datei>/.<name of datei>.<anlass>" (mode 0700, made
// anew: what a killed run left there goes), so no one else can open it at any moment; then
// PrivatHinstellen gives it mode 0600 and moves it to its place. Throws Exception (German) when the
// folder cannot be made.
QString PrivaterBauordner(const QString& datei, const QString& anlass);
// The name of that folder, without making it.
QString PrivaterBauordnerName(const QString& datei, const QString& anlass);
// Gives `gebaut` (in its PrivaterBauordner) mode 0600, moves it to `ziel`, which it never
// replaces (OhneErsetzenVerschieben), and removes the empty folder. False with the German reason
// in `grund`.
bool PrivatHinstellen(const QString& gebaut, const QString& ziel, QString& grund);
// Removes `gebaut` instead, with its PrivaterBauordner when that is empty then.
void PrivatVerwerfen(const QString& gebaut);
// PrivateKopie beside `datei`.
QString PrivateKopieDaneben(const QString& datei, const QString& anlass);
bool VerzeichnisVorhanden(const QString& verzeichnis);
bool VerzeichnisVorhandenMeldung(const QString& verzeichnis, bool mitMeldung);
// Whether a file can be created (and is deleted again) in the folder.
bool isVerzeichnisBeschreibbar(const QString& verzeichnis, bool mitMeldung);
// False for a blank name; otherwise creates the folder with its parents; true when it exists.
bool VerzeichnisErzeugen(const QString& verzeichnis, bool mitMeldung);
// GroesseAsString of the file's size, of 0 when it is missing.
QString DateiGroesseAsString(const QString& datei);
// The lines of a text file, each trimmed of blanks; empty for a missing file. A byte-order mark
// selects UTF-8 or UTF-16, otherwise UTF-8, or Latin-1 when the bytes are no valid UTF-8
// (DecodeText, SplitTextLines).
QStringList DateiToStringList(const QString& datei);
// Adds folder + name of every plain, not hidden file of the folder whose name matches `maske`
// ("*.pdf"; "*.*" and "*" match all; case ignored), in name order. `items` null raises
// InternerFehler.
void DateienMitPfadToItems(const QString& verzeichnis, const QString& maske, QStringList* items, bool leeren);
// The same through the whole tree: each folder's sub folders first (depth-first, in name order),
// then its own files.
void DateienRekursivToItems(const QString& verzeichnis, const QString& maske, QStringList* liste, bool leeren);
// Sorts without regard to case; entries that differ only in case keep their order.
void StringsSortieren(QStringList& strings);

// ---------------------------------------------------------------------------------------------
// List objects: a string list whose entries may carry one text or one integer (a row handed on
// field by field: the field name as entry, its value in a TStringObj). The list owns the objects.

struct TStringObj {
  QString s;
};
struct TIntObj {
  int i = 0;
};
using TListenObjekt = std::variant<std::monostate, TStringObj, TIntObj>;
struct TListenEintrag {
  QString text;
  TListenObjekt objekt;
};
using TObjektListe = QList<TListenEintrag>;

// Drops every attached object, the entries stay; nothing for null.
void StringListObjekteFreigeben(TObjektListe* liste);
// StringListObjekteFreigeben, then the list is cleared; nothing for null.
void StringListLeeren(TObjektListe* liste);
// Sorts by entry without regard to case, each object travelling with its entry; no entry is
// dropped, equal ones keep their order. Nothing for null.
void StringsSortieren(TObjektListe* liste);

// ---------------------------------------------------------------------------------------------
// Opening files with the desktop

// The text for a shell result code ("Datei nicht gefunden.", "Unbekannter Fehler (99)", ...).
QString ShellExecuteFehlerText(qint64 code);
// Only codes above 32 mean success; 0 and 1..32 are failures.
bool ShellErgebnisErfolg(qint64 code);
// The information box of a failed opening: "Bei der Ausführung von <datei> ist folgender Fehler
// aufgetreten : <ShellExecuteFehlerText(code)>".
void ShellExecuteFehlerMeldung(const QString& datei, qint64 code);
// Opens `datei` (a file, folder or URL) with the desktop's program for it. A missing file gives
// code 2, a missing `verzeichnis` code 3, a desktop that cannot open it code 31. On failure and
// with mitMeldung an information box names the file and the error. `parameter` cannot be handed
// to the desktop opener and is ignored.
bool ShellExecuteOpen(const QString& datei, const QString& parameter, const QString& verzeichnis, bool mitMeldung);
bool qlxDateiStarten(const QString& datei, const QString& parameter, const QString& verzeichnis, bool mitMeldung);
bool DateiStarten(const QString& datei, bool mitMeldung);

// ---------------------------------------------------------------------------------------------
// File and folder dialogs. `filter` is a single mask ("*.pdf"; a leading "." becomes "*.").

bool DateiOeffnenDialog(const QString& titel, QString& datei, const QString& filter);
// Asks before overwriting, except in developer mode.
bool DateiSpeichernDialog(const QString& titel, QString& datei, const QString& filter);
// Picks a folder (with trailing "/"), starting in `verzeichnis`.
bool VerzeichnisWaehlenFilter(QString& verzeichnis, const QString& filter);
bool VerzeichnisWaehlen(QString& verzeichnis);
// Save dialog starting in the documents folder with the name part of `fileName`.
bool SaveDialogExecute(const QString& title, const QString& filter, QString& fileName, bool overwritePrompt);
bool SelectDirectoryDialog(const QString& caption, QString& dir);

// ---------------------------------------------------------------------------------------------
// System facts

// "Fileversion: a.b.c.d / Productversion: a.b.c.d": the program's version for the program file,
// zeros for any other file.
QString GetVersionsInfo(const QString& datei);
// The login name (at most 99 characters); empty when it cannot be read.
QString GetWindowsBenutzer();
// The login name; throws Exception when it cannot be read.
QString GetCurrentUserName();
// The host name; empty when it cannot be read.
QString GetRechnername();
// The IPv4 addresses of the host's interfaces that are up, loopback left out.
bool GetLocalIPs(QStringList& liste);
QString GetLocalHost();
// Always false here: there is no 32-bit layer on a 64-bit system to detect.
bool IsWow64();
bool IsWindows64();
// False with the switch "kunde" (/kunde or -kunde); otherwise true when the developer marker
// file lies in the program's folder and, when userName is given, the login name equals it
// (case ignored).
bool IsDeveloperMachine(const QString& userName = QString());
// The marker's file name: a fixed GUID in braces + ".txt".
QString DeveloperMachineMarker();

// ---------------------------------------------------------------------------------------------
// Wait cursor and hint. Every SanduhrEin, SanduhrEinHinweis or SQLAnfrageEin is ended by one
// SanduhrAus; the cursor is switched on by the first and off by the last of a nested run.

void SanduhrEin();
void SanduhrEinHinweis(const QString& text);
void SQLAnfrageEin();
// An unbalanced extra call does nothing (the count never goes below 0).
void SanduhrAus();
void SetHinweis(const QString& text);
// The current nesting count.
int SanduhrZaehler();

} // namespace quendrel::base

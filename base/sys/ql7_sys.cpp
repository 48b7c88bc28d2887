/*
 * Holds the start-up state of the program and the message boxes, error routines and clipboard
 * helpers built on the UI services. InitSys fills three file-level values, the developer flag and
 * the work-area size, which the small getters then hand out; until it runs they are false and 0.
 * The box functions are layered: specific messages build their text and pass it to FehlerMeldung,
 * InfoMeldung or Bestaetigung, which choose icon, buttons and default. The internal-error routines
 * show their box first and then leave by exception, so control does not return to their caller.
 */
#include "base/sys/ql7_sys.h"

#include "base/core/CommandLine.h"
#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/sys/ql7_sysIntern.h"
#include "base/text/ql7_str.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>

namespace quendrel::base {

namespace {

bool g_entwickler = false;
int g_breite = 0;
int g_hoehe = 0;

QString captionOf(MsgKind typ) {
  switch (typ) {
  case MsgKind::Error: return QStringLiteral("Fehler");
  case MsgKind::Information: return QStringLiteral("Information");
  case MsgKind::Warning: return QStringLiteral("Warnung");
  case MsgKind::Question: return QString::fromUtf8("Bestätigen");
  }
  return QString();
}

bool isNeinWort(const QString& wort) {
  // The comparison respects case, so the word must arrive in capitals. An empty word is not listed
  // and therefore does not count as a no.
  static const QStringList nein = {QStringLiteral("N"), QStringLiteral("NEIN"), QStringLiteral("FALSE"),
                                   QStringLiteral("FALSCH")};
  return nein.contains(wort);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Small helpers shared by the files of this area

QString FormatText(const QString& format, const QStringList& args) {
  // Only the format is scanned, so a "%s" inside an argument is copied as it stands. "%d" inserts
  // text just like "%s": "%s: %d%%" with {"A", "5"} gives "A: 5%". A "%" at the very end or before
  // another character stays literal.
  QString out;
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format[i];
    if (c != QLatin1Char('%') || i + 1 >= format.size()) {
      out += c;
      continue;
    }
    const QChar f = format[i + 1];
    if (f == QLatin1Char('%')) {
      out += f;
      ++i;
    } else if (f == QLatin1Char('s') || f == QLatin1Char('d')) {
      // A placeholder without an argument left vanishes from the output; surplus arguments are
      // ignored.
      if (next < args.size())
        out += args[next];
      ++next;
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}

// ---------------------------------------------------------------------------------------------
// Start-up

QString EntwicklerMarkerDatei() {
  return QStringLiteral("/opt/quendrel-entwicklung/{5E0B7C2A-3F41-4D8E-9B6A-71C2D84F0A13}.txt");
}

bool EntwicklerErmitteln(const QString& markerDatei) {
  // The marker decides first: without it the command-line switch is not read, so the switch can
  // turn the flag off but cannot turn it on.
  if (markerDatei.isEmpty() || !QFileInfo::exists(markerDatei))
    return false;
  return !isNeinWort(GetStartParameterGross(QStringLiteral("/ISMEINCOMPUTER=")));
}

void SetEntwickler(bool on) {
  g_entwickler = on;
}

void ArbeitsbereichFestlegen(int breite, int hoehe) {
  // Each side is clamped on its own: 1920 x 1080 becomes 800 x 600, while 640 x 480 stays.
  if (isStartParameter(QStringLiteral("/Screen800x600"))) {
    breite = std::min(breite, 800);
    hoehe = std::min(hoehe, 600);
  }
  g_breite = breite;
  g_hoehe = hoehe;
}

void InitSys() {
  ResetSanduhr();
  // The flag must be set before the next step, which deletes the developer log only in developer
  // mode.
  g_entwickler = EntwicklerErmitteln(EntwicklerMarkerDatei());
  if (g_entwickler) {
    try {
      QFile::remove(GetLogDateiname());
    } catch (const Exception&) {
      // No private temporary folder: then there is no old developer log either.
    }
  }
  // A default QRect has width and height 0, so a run without a GUI application or a primary screen
  // gets a work area of 0 x 0.
  QRect area;
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    if (QScreen* screen = QGuiApplication::primaryScreen())
      area = screen->availableGeometry();
  ArbeitsbereichFestlegen(area.width(), area.height());
}

// ---------------------------------------------------------------------------------------------
// Command line

QString GetAdminParameter() {
  return GetStartParameter(QStringLiteral("/ADMIN="));
}

QString GetDatenbankParameter() {
  // The form without a slash wins; the other is read only when the first gives no value.
  QString s = GetStartParameter(QStringLiteral("Datenbank="));
  if (s.isEmpty())
    s = GetStartParameter(QStringLiteral("/Datenbank="));
  return s;
}

bool is8X6() {
  return isStartParameter(QStringLiteral("/8X6")) || isStartParameter(QStringLiteral("8X6"));
}

// ---------------------------------------------------------------------------------------------
// Developer aids and work area

bool isEntwickler() {
  return g_entwickler;
}

bool isIDEAktiv() {
  return false;
}

bool TracerPidGesetzt(const QString& statusText) {
  // The multiline option lets "^" match at the start of each line, since the entry lies in the
  // middle of the status text. "TracerPid: 0" gives false, "TracerPid: 4711" gives true.
  static const QRegularExpression re(QStringLiteral("^TracerPid:\\s*(\\d+)"), QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = re.match(statusText);
  return m.hasMatch() && m.captured(1).toLongLong() != 0;
}

bool isDebuggerAktiv() {
  QFile f(QStringLiteral("/proc/self/status"));
  if (!f.open(QIODevice::ReadOnly))
    return false;
  return TracerPidGesetzt(QString::fromLatin1(f.readAll()));
}

int ArbeitsbereichBreite() {
  return g_breite;
}

int ArbeitsbereichHoehe() {
  return g_hoehe;
}

// ---------------------------------------------------------------------------------------------
// Message boxes

MsgResult MeldungsDialogKurz(const QString& text, MsgKind typ, MsgButtons buttons, MsgResult standardErgebnis) {
  return Ui().MessageBox(typ, captionOf(typ), text, buttons, standardErgebnis);
}

void FehlerMeldung(const QString& text) {
  Ui().Beep();
  MeldungsDialogKurz(text, MsgKind::Error, MsgButtons::Ok, MsgResult::Ok);
}

void FehlerMeldungClipboard(const QString& text) {
  Ui().Beep();
  // The clipboard takes the bare message; the sentence about copying is added only for the box.
  TextInsClipboard(text);
  MeldungsDialogKurz(text + QStringLiteral("\r\rDie Fehlermeldung wurde in die Zwischenablage kopiert."),
                     MsgKind::Error, MsgButtons::Ok, MsgResult::Ok);
}

void InfoMeldung(const QString& text) {
  // The standard result No names no button of an OK box, so OK carries no default mark.
  MeldungsDialogKurz(text, MsgKind::Information, MsgButtons::Ok, MsgResult::No);
}

void InfoMeldungFmt(const QString& format, const QStringList& args) {
  InfoMeldung(FormatText(format, args));
}

bool FrageJaNein(const QString& text) {
  return MeldungsDialogKurz(text, MsgKind::Question, MsgButtons::YesNo, MsgResult::No) == MsgResult::Yes;
}

bool Bestaetigung(const QString& text) {
  // Calls the UI service directly because the caption differs from the one captionOf gives for a
  // question.
  return Ui().MessageBox(MsgKind::Question, QString::fromUtf8("Bestätigung"), text, MsgButtons::YesNo,
                         MsgResult::No) == MsgResult::Yes;
}

bool BestaetigungFmt(const QString& format, const QStringList& args) {
  return Bestaetigung(FormatText(format, args));
}

bool FrageDatensatzLoeschen() {
  return Bestaetigung(QString::fromUtf8("Wollen Sie den Datensatz löschen?"));
}

bool DateiUeberschreiben(const QString& datei) {
  if (TrimAll(datei).isEmpty())
    return false;
  // Any existing entry leads to the question, a folder included. A link whose target is missing
  // counts as not existing.
  if (!QFileInfo::exists(datei))
    return true;
  return BestaetigungFmt(QString::fromUtf8("Die Datei %s existiert bereits.\rSoll sie überschrieben werden ?"),
                         {datei});
}

bool DateiVorhanden(const QString& datei, bool mitMeldung) {
  // Stricter than a plain existence test: a folder under that name counts as missing.
  const bool vorhanden = !datei.isEmpty() && QFileInfo(datei).isFile();
  if (!vorhanden && mitMeldung)
    FehlerMeldung(QStringLiteral("Datei\r") + datei + QStringLiteral("\rnicht vorhanden."));
  return vorhanden;
}

void DateiNichtGefunden(const QString& datei) {
  FehlerMeldung(QStringLiteral("Die Datei\r") + datei + QStringLiteral("\rwurde nicht gefunden."));
}

void VerzeichnisNichtGefunden(const QString& verzeichnis) {
  FehlerMeldung(QStringLiteral("Das Verzeichnis\r") + verzeichnis + QStringLiteral("\rwurde nicht gefunden."));
}

void DateiInfoMeldung(const QString& format, const QString& datei) {
  const QFileInfo fi(datei);
  // The format must name the file before the size, because the arguments are filled in by
  // position.
  if (!datei.isEmpty() && fi.isFile())
    InfoMeldungFmt(format, {datei, GroesseAsString(fi.size())});
  else
    DateiNichtGefunden(datei);
}

void DateiErzeugtMeldung(const QString& datei) {
  DateiInfoMeldung(QStringLiteral("Die Datei \r%s\rwurde mit %s erzeugt."), datei);
}

void FunktionNichtUnterstuetzt() {
  InfoMeldung(QString::fromUtf8("Die ausgewählte Funktion\rwird in dieser Programmversion nicht unterstützt."));
}

void WertFehltMeldung() {
  InfoMeldung(QStringLiteral("Es muss ein Wert eingegeben werden."));
}

void MonatsersterMeldung() {
  InfoMeldung(QStringLiteral("Das Datum wurde auf den Monatsersten gesetzt."));
}

void MonatsletzterMeldung() {
  InfoMeldung(QStringLiteral("Das Datum wurde auf den Monatsletzten gesetzt."));
}

void ZeitraumUngueltigMeldung() {
  InfoMeldung(QString::fromUtf8("Es muss ein gültiger Zeitraum eingegeben werden."));
}

// ---------------------------------------------------------------------------------------------
// Internal errors

QString InternerFehlerText(const QString& modul, const QString& text) {
  return QStringLiteral("Interner Fehler im Modul [") + modul + QStringLiteral("]\r\r") + text +
         QStringLiteral("\r\rBenachrichtigen Sie bitte Ihren Systemadministrator.");
}

void InternerFehler(const QString& modul, const QString& text) {
  QString s = InternerFehlerText(modul, text);
  // Copied before the note about the clipboard is appended, so the clipboard lacks that note,
  // while the box and the exception carry it.
  TextInsClipboard(s);
  s += QStringLiteral("\r\rDie Fehlernachricht wurde ins Clipboard (Zwischenablage) kopiert.");
  FehlerMeldung(s);
  throw Exception(s);
}

// Unlike InternerFehler, this leaves the clipboard alone, and the exception carries no message
// text.
void InternerFehlerAbort(const QString& modul, const QString& text) {
  FehlerMeldung(InternerFehlerText(modul, text));
  Abort();
}

void InternerFehlerFmt(const QString& modul, const QString& format, const QStringList& args) {
  // Built by hand rather than with InternerFehlerText: one line break after the module and no
  // advice to notify the administrator.
  FehlerMeldung(QStringLiteral("Interner Fehler im Modul [") + modul + QStringLiteral("]\r") +
                FormatText(format, args));
  Abort();
}

void NichtZugewiesenFehler() {
  InternerFehler(QCoreApplication::applicationFilePath(), QStringLiteral("Not Assigned"));
}

// ---------------------------------------------------------------------------------------------
// Folders

QString GetProgrammVerzeichnis() {
  QString dir = QCoreApplication::applicationDirPath();
  // Without an application object Qt reports no program folder, so the current folder stands in.
  // The test below keeps a root folder "/" from becoming "//".
  if (dir.isEmpty())
    dir = QDir::currentPath();
  return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// ---------------------------------------------------------------------------------------------
// Clipboard

void TextInsClipboard(const QString& text) {
  Ui().SetClipboardText(text);
}

void StringListInsClipboard(const QStringList& liste) {
  // The last line gets its CR LF too; an empty list sets an empty clipboard text.
  QString s;
  for (const QString& zeile : liste)
    s += zeile + QStringLiteral("\r\n");
  Ui().SetClipboardText(s);
}

} // namespace quendrel::base

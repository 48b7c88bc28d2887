/*
 * Bundles database work that several parts of the program share: reading settings rows, creating
 * addresses, writing the log book, proposing the next document number and importing print
 * templates. The methods work on a query passed in by the caller, which must have a transaction
 * assigned. Writing methods open an FbTransactionScope and call Leave() as their last step, so an
 * exception on the way leaves the scope without it. These scopes nest: the template import calls
 * Logbuch inside its own. dmOT() hands out the shared object through the module register.
 */
#include "app/common/dm_OT.h"

#include "app/database/ModulRegister.h"
#include "app/database/dm_Datenbank.h"
#include "app/settings/dm_Par.h"
#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/core/Progress.h"
#include "base/core/TextCase.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

namespace quendrel::app {

using namespace quendrel::base;

namespace {

const QString cModul = QStringLiteral("dm_OT");
const QString cMarkerDatei = QStringLiteral("rd_manu.dat");
constexpr int cMaxNummer = 9999;
constexpr TDateTime cErsterParHisTag = 32874; // 01.01.1990

// Decimal with an optional sign and nothing else; `def` otherwise (also out of range).
int alsInt(const QString& text, int def) {
  // The pattern is checked first because toInt alone would also accept blanks around the number.
  // "+12" gives 12, while " 12", "12a" and an empty text give `def`.
  static const QRegularExpression zahl(QStringLiteral("^[+-]?[0-9]+$"));
  if (!zahl.match(text).hasMatch())
    return def;
  bool ok = false;
  // Digits alone do not ensure a fit: "99999999999" passes the pattern, but toInt reports failure
  // and `def` is returned.
  const int wert = text.toInt(&ok, 10);
  return ok ? wert : def;
}

// Pads the counter to four places: "K-" and 7 give "K-0007". 9999 is the last number possible,
// because a fifth digit would no longer match the four-place pattern in naechsterZaehler.
QString nummerText(const QString& praefix, int nummer) {
  if (nummer > cMaxNummer)
    InternerFehler(cModul,
                   QStringLiteral("Die Nummer kann nicht mehr automatisch vergeben werden, da sie größer als 9999 ist."));
  return praefix + QStringLiteral("%1").arg(nummer, 4, 10, QLatin1Char('0'));
}

// Turns a query without a transaction into a clear database error before a scope is built on it.
FbTransaction& transaktion(FbQuery& qu) {
  if (!qu.Transaction())
    throw EDatabaseError(QStringLiteral("Der Abfrage ist keine Transaktion zugeordnet"));
  return *qu.Transaction();
}

// One above the counter after the last separator of the highest stored number in `spalte` of
// `tabelle` that starts with `praefix` (taken literally) followed by four digits. A number typed
// by hand with other characters there ("R-2026-Test") sorts above every counter as text; taken
// as the highest it would count from 0001 again and propose an existing number every time.
int naechsterZaehler(FbQuery& qu, const QString& tabelle, const QString& spalte, const QString& praefix, QChar trenner) {
  FbReadScope lesen(transaktion(qu));
  const QString x = QStringLiteral("X.") + SQLName(spalte);
  // The four "_" fix the length after the prefix, so "R-" finds "R-0041" but not "R-2026-0041".
  // With equal length and digits only, MAX on text gives the same order as the numbers would.
  QuExec(qu,
         QStringLiteral("SELECT MAX(") + x + QStringLiteral(") FROM ") + SQLName(tabelle) + QStringLiteral(" X WHERE ") +
             x + QStringLiteral(" LIKE :MUSTER ESCAPE \"\\\" AND RIGHT(") + x +
             QStringLiteral(", 4) SIMILAR TO \"[0-9]{4}\""),
         {{"MUSTER", SQLLikeEscape(praefix) + QStringLiteral("____")}});
  // No matching row gives NULL from MAX and so an empty text, which counts as 0: the first number
  // is 1. With "R-2026-0041" the part after the last "-" is "0041", and the result is 42.
  const QString hoechste = (qu.Eof() || qu.Field(0).IsNull()) ? QString() : qu.Field(0).AsString();
  qu.Close();
  return alsInt(NachLetztemTrenner(hoechste, QString(trenner)), 0) + 1;
}

// The entry of `verzeichnis` named `name` without regard to case (the exact name first); empty
// when there is none.
QString eintragOhneGrossKlein(const QString& verzeichnis, const QString& name, QDir::Filters filter) {
  QDir dir(verzeichnis);
  // The name alone is not enough: a file called like the wanted folder, or the reverse, must not
  // be taken, so the kind has to agree with the filter before the search by case starts.
  if (dir.exists(name) && QFileInfo(dir.filePath(name)).isDir() == bool(filter & QDir::Dirs))
    return name;
  const QStringList eintraege = dir.entryList(filter | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  for (const QString& e : eintraege)
    if (SameText(e, name))
      return e;
  return QString();
}

// The existing folder that `pfad` names when each part is matched without regard to case, with
// a trailing "/"; empty when there is none.
QString findeVerzeichnis(const QString& pfad) {
  if (isLeer(pfad))
    return QString();
  // Backslashes become slashes and a relative path is made absolute, so the walk below can start
  // at the root and needs no handling of "..".
  const QString sauber = QDir::cleanPath(QDir(TrimAll(pfad).replace(QLatin1Char('\\'), QLatin1Char('/'))).absolutePath());
  if (QFileInfo(sauber).isDir())
    return MitBackslash(sauber);
  QString aktuell = QStringLiteral("/");
  // Walks down one folder at a time, each looked up in the real spelling of its parent.
  // "/SRV/vorlagen" becomes "/srv/Vorlagen/" if the folders are written that way. One part without
  // a match ends the search.
  for (const QString& teil : sauber.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
    const QString gefunden = eintragOhneGrossKlein(aktuell, teil, QDir::Dirs);
    if (gefunden.isEmpty())
      return QString();
    aktuell += gefunden + QLatin1Char('/');
  }
  return aktuell;
}

// A base folder of templates counts only when it holds the marker file.
QString grundverzeichnis(const QString& pfad) {
  const QString dir = findeVerzeichnis(pfad);
  if (dir.isEmpty() || eintragOhneGrossKlein(dir, cMarkerDatei, QDir::Files).isEmpty())
    return QString();
  return dir;
}

// Maps the file extension to the letter stored in column ART, without regard to case. An unknown
// extension gives an empty text. The masks in ImportDruckvorlagen list the same seven extensions,
// so a new kind has to be added in both places.
QString druckvorlagenArt(const QString& datei) {
  const QString ext = LowerCase(TrimAll(DateiErweiterung(datei)));
  if (ext == QLatin1String(".vor"))
    return QStringLiteral("V");
  if (ext == QLatin1String(".vorxfastreport"))
    return QStringLiteral("F");
  if (ext == QLatin1String(".txt"))
    return QStringLiteral("T");
  if (ext == QLatin1String(".jpg"))
    return QStringLiteral("J");
  if (ext == QLatin1String(".bmp"))
    return QStringLiteral("B");
  if (ext == QLatin1String(".xls"))
    return QStringLiteral("X");
  if (ext == QLatin1String(".pdf"))
    return QStringLiteral("P");
  return QString();
}

// These kinds are stored in INHALT; the others go to BITMAP as bytes.
bool istTextArt(const QString& art) {
  return art == QLatin1String("V") || art == QLatin1String("T") || art == QLatin1String("F");
}

// The stored form of PFAD and DATEINAME: upper case, double quotes as blanks.
QString gespeicherteForm(const QString& text) {
  return UpperCase(text).replace(QLatin1Char('"'), QLatin1Char(' '));
}

// The whole content of a template file; false when it cannot be read. Only a regular file is
// opened: a pipe would block, a dangling link has nothing to read.
bool vorlageLesen(const QString& datei, QByteArray& inhalt) {
  if (!QFileInfo(datei).isFile())
    return false;
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly))
    return false;
  inhalt = f.readAll();
  // readAll() returns what it got even if reading broke off, so only the error state tells a
  // complete file from a partial one.
  return f.error() == QFileDevice::NoError;
}

// The entries of a folder that match a mask (without regard to case), by name. Besides files
// this lists links and other entries that are no readable files, so that the import names them
// instead of passing them over.
void vorlagenEintraege(const QString& ordner, const QString& maske, QStringList& out) {
  const QFileInfoList eintraege = QDir(ordner).entryInfoList(
      {maske}, QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
  for (const QFileInfo& e : eintraege)
    out << ordner + e.fileName();
}

} // namespace

// Cuts to at most `anzahl` UTF-16 units without splitting a surrogate pair. For "ab" followed by
// an emoji the length is 4; a limit of 3 would fall inside the pair, so the cut moves back to 2
// and "ab" remains.
QString ZeichenLinks(const QString& text, int anzahl) {
  if (anzahl <= 0)
    return QString();
  // A UTF-16 unit is one place, so a pair takes two.
  qsizetype pos = qMin<qsizetype>(anzahl, text.size());
  if (pos > 0 && pos < text.size() && text.at(pos - 1).isHighSurrogate() && text.at(pos).isLowSurrogate())
    --pos;
  return text.left(pos);
}

// The two functions are stored, not called: Logbuch asks for host and user name on each entry and
// writes an empty text if one of them is unset.
TdmOT::TdmOT(QObject* parent) : QObject(parent), Rechnername(GetRechnername), Benutzername(GetWindowsBenutzer) {}

TdmOT::~TdmOT() = default;

// ---------------------------------------------------------------------------------------------
// Settings rows

QString TdmOT::getPARAsString(FbQuery& qu, const QString& aName, const QString& aDefault) {
  FbReadScope lesen(transaktion(qu));
  QuExec(qu, QStringLiteral("SELECT * FROM RE_PAR P WHERE UPPER(P.NAME)=UPPER(:NAME)"), {{"NAME", aName}});
  QString wert = aDefault;
  if (!qu.Eof() && !qu.FieldByName(QStringLiteral("NAME")).IsNull()) {
    const FbField w = qu.FieldByName(QStringLiteral("WERT"));
    wert = w.IsNull() ? QStringLiteral("") : w.AsString();
  }
  qu.Close();
  return wert;
}

int TdmOT::getPARAsInt(FbQuery& qu, const QString& aName, int aDefault) {
  // The empty default makes a missing row look like an empty value; alsInt turns both, and any
  // text that is no whole number, into aDefault.
  return alsInt(getPARAsString(qu, aName, QString()), aDefault);
}

bool TdmOT::getPARAsBoolean(FbQuery& qu, const QString& aName, bool aDefault) {
  return JaNeinDef(getPARAsString(qu, aName, QString()), aDefault);
}

TDateTime TdmOT::getPARAsDateTime(FbQuery& qu, const QString& aName, TDateTime aDefault) {
  const QString text = getPARAsString(qu, aName, QString());
  TDateTime wert = 0;
  // Empty text is sorted out before parsing, and `wert` is returned only after a successful parse.
  if (isLeer(text) || !TryStrToDateTime(text, wert))
    return aDefault;
  return wert;
}

// ---------------------------------------------------------------------------------------------
// Addresses

int TdmOT::InsertAdresse(FbQuery& qu, int aAdrArt, const QString& aAdrNr, const QString& aKurz) {
  // The ID is drawn before the insert and bound as a parameter, so it can be returned without
  // reading the row back.
  FbTransactionScope scope(transaktion(qu));
  QuSetSQL(qu, QStringLiteral("INSERT INTO RE_ADRESSEN ( ID, ADRNR, KURZ,  ART,  ERFASSTAM,  ERFASSTVON) VALUES  "
                              "(:ID, :ADRNR, :KURZ, :ART, :ERFASSTAM, :ERFASSTVON)"));
  const int id = Datenbank().NeueNummer(QStringLiteral("RE_ADRESSEN"));
  SetParamInt(qu, QStringLiteral("ID"), id);
  SetParamString(qu, QStringLiteral("ADRNR"), aAdrNr);
  SetParamString(qu, QStringLiteral("KURZ"), aKurz);
  SetParamInt(qu, QStringLiteral("ART"), aAdrArt);
  SetParamDatum(qu, QStringLiteral("ERFASSTAM"), SystemdatumUhrzeit());
  SetParamIntNull(qu, QStringLiteral("ERFASSTVON"), Datenbank().Bearbeiter_ID());
  QuExecParams(qu);
  scope.Leave();
  return id;
}

int TdmOT::ForceEineAdresseProArt(FbQuery& qu, int aAdrArt, const QString& aKurz) {
  FbTransactionScope scope(transaktion(qu));
  // Of several addresses of one kind the one with the highest ID is used; 0 means there is none
  // yet. The search and the possible insert share one scope, and aKurz then serves as both number
  // and short name.
  int id = int(QuGetInteger(qu, QStringLiteral("SELECT MAX(ID) FROM RE_ADRESSEN WHERE ART=:ART"), {{"ART", aAdrArt}}));
  if (id == 0)
    id = InsertAdresse(qu, aAdrArt, aKurz, aKurz);
  scope.Leave();
  return id;
}

int TdmOT::ForceEigeneAdresse(FbQuery& qu) {
  return ForceEineAdresseProArt(qu, 0, QStringLiteral("Eigene Adresse"));
}

int TdmOT::ForceStandardBearbeiter(FbQuery& qu) {
  return ForceEineAdresseProArt(qu, 1, QStringLiteral("Standardbearbeiter"));
}

// ---------------------------------------------------------------------------------------------
// Log book

int TdmOT::Logbuch(FbQuery& aQu, TDateTime aDatumZeit, TLogBuchModus aLogBuchmodus, const QString& aMeldung,
                   int aArt_ID, const QStringList* aSL) {
  const QString meldung = ZeichenLinks(aMeldung, 255);
  FbTransactionScope scope(transaktion(aQu));
  const QString bedingung = QStringLiteral("KATEGORIE=:KATEGORIE AND (ART_ID=:ART_ID OR ART_ID IS NULL)");
  int id = 0;
  if (aArt_ID != 0)
    id = int(QuGetInteger(aQu, QStringLiteral("SELECT ID FROM RE_LOGBUCH WHERE ") + bedingung,
                          {{"KATEGORIE", int(aLogBuchmodus)}, {"ART_ID", aArt_ID}}));
  if (id == 0) {
    QuSetSQL(aQu, QStringLiteral("INSERT INTO RE_LOGBUCH ( ID, KATEGORIE, HOSTNAME, USERNAME, ZEITPUNKT, MELDUNG, "
                                 "ART_ID, BEARBEITER_ID, BEM ) VALUES  (:ID,:KATEGORIE,:HOSTNAME,:USERNAME,:ZEITPUNKT,"
                                 ":MELDUNG,:ART_ID,:BEARBEITER_ID,:BEM )"));
    id = Datenbank().NeueNummer(QStringLiteral("RE_LOGBUCH"));
    SetParamInt(aQu, QStringLiteral("ID"), id);
  } else {
    QuSetSQL(aQu, QStringLiteral("UPDATE RE_LOGBUCH SET HOSTNAME=:HOSTNAME, USERNAME=:USERNAME, ZEITPUNKT=:ZEITPUNKT, "
                                 "MELDUNG=:MELDUNG, ART_ID=:ART_ID, BEM=:BEM, BEARBEITER_ID=:BEARBEITER_ID WHERE ") +
                      bedingung);
  }
  // From here the parameters are set for both statements, which is why INSERT and UPDATE use the
  // same names. ID is missing in the UPDATE and is therefore set only in the insert branch.
  // KATEGORIE and ART_ID serve the WHERE part too.
  SetParamInt(aQu, QStringLiteral("KATEGORIE"), int(aLogBuchmodus));
  // Both columns hold 60 characters; longer host or user names are cut rather than refused.
  SetParamString(aQu, QStringLiteral("HOSTNAME"), ZeichenLinks(Rechnername ? Rechnername() : QString(), 60));
  SetParamString(aQu, QStringLiteral("USERNAME"), ZeichenLinks(Benutzername ? Benutzername() : QString(), 60));
  SetParamDatum(aQu, QStringLiteral("ZEITPUNKT"), aDatumZeit);
  SetParamString(aQu, QStringLiteral("MELDUNG"), meldung);
  SetParamInt(aQu, QStringLiteral("ART_ID"), aArt_ID);
  // The lines are stored as one text, each closed by CR LF; without a list the column becomes
  // NULL, which also removes the text of an overwritten entry.
  if (aSL) {
    QString bem;
    for (const QString& zeile : *aSL)
      bem += zeile + QStringLiteral("\r\n");
    aQu.ParamByName(QStringLiteral("BEM")).SetString(bem);
  } else {
    aQu.ParamByName(QStringLiteral("BEM")).SetNull();
  }
  SetParamInt(aQu, QStringLiteral("BEARBEITER_ID"), Datenbank().Bearbeiter_ID());
  QuExecParams(aQu);
  scope.Leave();
  return id;
}

// ---------------------------------------------------------------------------------------------
// Numbers

QString TdmOT::NeueARNummer(FbQuery& qu, const QString& aVorsilbe, TARNummernModus aModus, QChar aTrenner) {
  const TDateTime heute = Systemdatum();
  QString praefix = aVorsilbe + aTrenner;
  if (aModus == arn_X_JJJJ_0001 || aModus == arn_X_JJJJ_MM_0001)
    praefix += QStringLiteral("%1").arg(Jahr(heute), 4, 10, QLatin1Char('0')) + aTrenner;
  if (aModus == arn_X_JJJJ_MM_0001)
    praefix += QStringLiteral("%1").arg(Monat(heute), 2, 10, QLatin1Char('0')) + aTrenner;
  const int nummer = naechsterZaehler(qu, QStringLiteral("RE_RECHNUNG"), QStringLiteral("RECHNR"), praefix, aTrenner);
  return nummerText(praefix, nummer);
}

QString TdmOT::NeueAngebotsNummer(FbQuery& qu) {
  // Offers and invoices share RE_RECHNUNG; the leading "A" or "R" keeps the two series apart.
  return NeueARNummer(qu, QStringLiteral("A"), dmFast().ANummernModus(), QLatin1Char('-'));
}

QString TdmOT::NeueRechnungsNummer(FbQuery& qu) {
  return NeueARNummer(qu, QStringLiteral("R"), dmFast().RNummernModus(), QLatin1Char('-'));
}

QString TdmOT::NeueKundenNummer(FbQuery& qu) {
  const QString praefix = QStringLiteral("K-");
  // Customer numbers carry no date, so this counter never restarts: "K-0001" up to "K-9999".
  const int nummer = naechsterZaehler(qu, QStringLiteral("RE_ADRESSEN"), QStringLiteral("ADRNR"), praefix, QLatin1Char('-'));
  return nummerText(praefix, nummer);
}

// ---------------------------------------------------------------------------------------------
// Dated parameters

int TdmOT::setParHisInt(FbQuery& aQu, int aArt, int aWert, TDateTime aVon) {
  // 0 means no start date was given; the entry then applies from the earliest day used here.
  if (aVon == 0)
    aVon = cErsterParHisTag;
  FbTransactionScope scope(transaktion(aQu));
  QuSetSQL(aQu, QStringLiteral("SELECT ID FROM RE_SET_PARHIS_INT(:AART,:AWERT,:AVON)"));
  SetParamIntNull(aQu, QStringLiteral("AART"), aArt);
  SetParamInt(aQu, QStringLiteral("AWERT"), aWert);
  aQu.ParamByName(QStringLiteral("AVON")).SetDateTime(aVon);
  QuExecParams(aQu);
  // The procedure is called through a SELECT and returns the ID as a row. It must be read before
  // Close(); no row or NULL gives 0.
  const int id = (aQu.Eof() || aQu.Field(0).IsNull()) ? 0 : aQu.Field(0).AsInteger();
  aQu.Close();
  scope.Leave();
  return id;
}

// ---------------------------------------------------------------------------------------------
// Template import

QString TdmOT::ProgrammDruckvorlagenDir() const {
  // A folder set in the member takes precedence over the search around the program directory.
  if (!m_programmDruckvorlagenDir.isEmpty())
    return MitBackslash(m_programmDruckvorlagenDir);
  return ProgrammDruckvorlagenDirZu(GetProgrammVerzeichnis());
}

// Looks beside the program first, then in the shared folder: for "/opt/q/bin" that is
// "/opt/q/bin/Druckvorlagen/" and then "/opt/q/share/quendrel/Druckvorlagen/". If neither exists
// the first path is returned all the same, so callers have to check it, as grundverzeichnis does.
QString TdmOT::ProgrammDruckvorlagenDirZu(const QString& programmDir) {
  const QString neben = MitBackslash(programmDir) + QStringLiteral("Druckvorlagen/");
  if (QFileInfo(neben).isDir())
    return neben;
  const QString installiert =
      QDir::cleanPath(MitBackslash(programmDir) + QStringLiteral("../share/quendrel/Druckvorlagen"));
  if (QFileInfo(installiert).isDir())
    return MitBackslash(installiert);
  return neben;
}

bool TdmOT::HatProgrammDruckvorlagen() const {
  return !grundverzeichnis(ProgrammDruckvorlagenDir()).isEmpty();
}

// Imports the templates in three stages: find the base folders, read the files into memory, then
// write all rows in one transaction. Returns the number of listed templates, 0 if there was
// nothing to import. aNurPfad limits the import to one subfolder. mitMeldung controls the notice
// that no templates were found and the final status list; the message about a missing base folder
// and the one about unreadable files appear regardless. A database error is shown and then thrown
// on.
int TdmOT::ImportDruckvorlagen(FbDataSet& adt, FbQuery& aQu, bool mitMeldung, const QString& aNurPfad) {
  m_importListe.clear();
  const QString pfadA = ProgrammDruckvorlagenDir();
  const QString pfadB = MitBackslash(dmFast().ImportPfadDruckvorlagen());

  // Each base folder once: the program's folder may well be the import folder.
  QStringList basen;
  // The program's folder comes first, so its files are handled before those of the import folder.
  for (const QString& pfad : {pfadA, pfadB}) {
    const QString dir = grundverzeichnis(pfad);
    if (dir.isEmpty())
      continue;
    // The canonical path resolves links, so two spellings of one folder are recognised as the
    // same.
    const QString kanonisch = QFileInfo(dir).canonicalFilePath();
    bool doppelt = false;
    for (const QString& b : basen)
      doppelt = doppelt || QFileInfo(b).canonicalFilePath() == kanonisch;
    if (!doppelt)
      basen << dir;
  }
  if (basen.isEmpty()) {
    InfoMeldung(QStringLiteral("Das Verzeichnis \r") + pfadB + QStringLiteral("\rist kein Grundverzeichnis für Druckvorlagen.") +
                QStringLiteral("\r") + QStringLiteral("\rBitte wählen Sie ein Verzeichnis aus, welches die Datei") +
                QStringLiteral("\r") + cMarkerDatei + QStringLiteral(" enthält."));
    return 0;
  }

  // A running bar while the folders are searched, then one step per file.
  ProgressRun tacho(0);

  struct Fund {
    QString basis;
    QString datei;
    QByteArray inhalt;
  };
  // File contents are collected before the transaction opens, so it does not stay open while the
  // disk is read. In exchange, the templates are all held in memory at once.
  std::vector<Fund> funde;
  QStringList unlesbar;
  // A mask has to match the whole name and each has its own extension, so no file is found twice.
  // Spreadsheets and PDF files count only with the "_qlx_" prefix.
  static const char* const masken[] = {"*.vor", "*.txt", "*.bmp", "*.jpg", "*.VorxFastReport", "_qlx_*.xls", "_qlx_*.pdf"};
  for (const QString& basis : basen) {
    for (const QString& unter : {QStringLiteral("Briefpapier"), QStringLiteral("Rechnungen")}) {
      // With aNurPfad "rechnungen" only "Rechnungen" is searched; an empty value takes both
      // folders.
      if (!isLeer(aNurPfad) && !SameText(TrimAll(aNurPfad), unter))
        continue;
      const QString gefunden = eintragOhneGrossKlein(basis, unter, QDir::Dirs);
      if (gefunden.isEmpty())
        continue;
      QStringList dateien;
      for (const char* maske : masken)
        vorlagenEintraege(basis + gefunden + QLatin1Char('/'), QString::fromLatin1(maske), dateien);
      for (const QString& d : dateien) {
        // A file that cannot be read is left out and named afterwards: one such file must not
        // stop the import, nor the start that runs it.
        QByteArray inhalt;
        if (vorlageLesen(d, inhalt))
          funde.push_back({basis, d, inhalt});
        else
          unlesbar << d;
      }
    }
  }
  // Shown once, after the import or when nothing was left to import.
  const auto unlesbareMelden = [&unlesbar] {
    if (unlesbar.isEmpty())
      return;
    MeldungsDialogKurz(QStringLiteral("Folgende Druckvorlagen können nicht gelesen werden und wurden nicht "
                                      "importiert:\r") +
                           unlesbar.join(QLatin1Char('\r')),
                       MsgKind::Warning, MsgButtons::Ok, MsgResult::Ok);
  };

  if (funde.empty()) {
    unlesbareMelden();
    if (mitMeldung)
      InfoMeldung(QStringLiteral("Im Verzeichnis \r") + pfadA + QStringLiteral("\r") + pfadB + QStringLiteral("\r") +
                  QStringLiteral(" wurden keine Druckvorlagen gefunden."));
    return 0;
  }

  QString sqlText;
  try {
    // Every row of the import or none: a failure undoes the whole import.
    FbTransactionScope scope(transaktion(aQu));
    sqlText = QStringLiteral("SELECT COUNT(*) FROM RE_DRUCKV");
    // Asked once before the loop, because the inserts below would make the table non-empty. If it
    // was empty at the start, write protection does not hold rows back.
    const bool leer = TabelleAnzahl(adt, QStringLiteral("RE_DRUCKV")) == 0;
    int importiert = 0;
    tacho.SetCount(int(funde.size()));
    for (const Fund& fund : funde) {
      // Example: base "/srv/Vorlagen/" and file "/srv/Vorlagen/Rechnungen/Brief.vor" give ordner
      // "Rechnungen", datei "Brief.vor", nameOhneExt "Brief" and art "V". The row is then searched
      // as "RECHNUNGEN" and "BRIEF.VOR".
      const QString relativ = fund.datei.mid(fund.basis.size());
      const QString ordner = relativ.section(QLatin1Char('/'), 0, -2);
      const QString datei = relativ.section(QLatin1Char('/'), -1);
      const QString nameOhneExt = DateinameOhneExt(datei);
      const QString art = druckvorlagenArt(datei);
      const bool istTest = SameText(nameOhneExt, QStringLiteral("_TEST"));

      QString schritt;
      // Names that begin with "_TEST" advance the bar without a text. This is wider than istTest,
      // which needs the exact name: "_TEST2.vor" shows no text but is listed as imported.
      if (!UpperCase(datei).startsWith(QLatin1String("_TEST"))) {
        if (art == QLatin1String("V"))
          schritt = QStringLiteral("Druckvorlage: ") + nameOhneExt;
        else if (art == QLatin1String("P"))
          schritt = QStringLiteral("PDF-Vorlage: ") + nameOhneExt;
      }
      // Stepped before the protected rows are skipped, so the bar reaches the count set above.
      tacho.Step(schritt);

      const QString pfad = gespeicherteForm(ordner);
      const QString dateiname = gespeicherteForm(datei);
      adt.ClearParams();
      adt.SetParam(QStringLiteral("ART"), art);
      adt.SetParam(QStringLiteral("PFAD"), pfad);
      adt.SetParam(QStringLiteral("DATEINAME"), dateiname);
      sqlText = QStringLiteral("SELECT * FROM RE_DRUCKV WHERE ART=:ART AND PFAD=:PFAD AND DATEINAME=:DATEINAME");
      DataSetOpenSQL(adt, sqlText, false);
      const bool vorhanden = !adt.IsEmpty();
      // ID and READONLY are taken before Close(), as the row is gone afterwards.
      const int vorhandeneID = vorhanden ? adt.FieldByName(QStringLiteral("ID"))->AsInteger() : 0;
      const bool schreibgeschuetzt = vorhanden && adt.FieldByName(QStringLiteral("READONLY"))->AsInteger() != 0;
      adt.Close();
      adt.ClearParams();
      // A write-protected row keeps its content, except in demo data, for "_TEST" or when the
      // table was empty at the start.
      if (schreibgeschuetzt && !leer && !Datenbank().DemodatenEnabled() && !istTest)
        continue;

      if (!vorhanden) {
        sqlText = QStringLiteral("INSERT INTO RE_DRUCKV ( ID,ART,PFAD,DATEINAME,FREIGEGEBEN,INHALT,BEZDATEI,BEZPFAD,"
                                 "BITMAP,READONLY) VALUES  (:ID,:ART,:PFAD,:DATEINAME,:FREIGEGEBEN,:INHALT,:BEZDATEI,"
                                 ":BEZPFAD,:BITMAP,:READONLY)");
        QuSetSQL(aQu, sqlText);
        SetParamInt(aQu, QStringLiteral("ID"), Datenbank().NeueNummer(QStringLiteral("RE_DRUCKV")));
        // Set only for new rows. The UPDATE names neither FREIGEGEBEN nor READONLY, so a release
        // or protection changed later survives a new import.
        SetParamInt(aQu, QStringLiteral("FREIGEGEBEN"), 1);
        SetParamInt(aQu, QStringLiteral("READONLY"), 0);
      } else {
        sqlText = QStringLiteral("UPDATE RE_DRUCKV SET  ART = :ART, PFAD = :PFAD, DATEINAME = :DATEINAME, INHALT = "
                                 ":INHALT, BEZDATEI = :BEZDATEI, BEZPFAD = :BEZPFAD,  BITMAP = :BITMAP  WHERE ID = :ID");
        QuSetSQL(aQu, sqlText);
        SetParamInt(aQu, QStringLiteral("ID"), vorhandeneID);
      }
      aQu.ParamByName(QStringLiteral("ART")).SetString(art);
      aQu.ParamByName(QStringLiteral("PFAD")).SetString(pfad);
      aQu.ParamByName(QStringLiteral("DATEINAME")).SetString(dateiname);
      SetParamString(aQu, QStringLiteral("BEZPFAD"), ZeichenLinks(ordner, 60));
      SetParamString(aQu, QStringLiteral("BEZDATEI"), ZeichenLinks(nameOhneExt, 60));
      // One column takes the content and the other is set to NULL, so an updated row does not keep
      // old content in the unused one.
      if (istTextArt(art)) {
        SetParamAusDateiInhalt(aQu, QStringLiteral("INHALT"), fund.inhalt);
        aQu.ParamByName(QStringLiteral("BITMAP")).SetNull();
      } else {
        aQu.ParamByName(QStringLiteral("INHALT")).SetNull();
        aQu.ParamByName(QStringLiteral("BITMAP")).SetBytes(fund.inhalt);
      }
      QuExecParams(aQu);

      // "_TEST" is written to the table but stays out of the list, the count and the log entry.
      if (istTest)
        continue;
      // Each entry has the form "Rechnungen;Brief.vor;V;". The list goes to the status display
      // and, as its remark, to the log entry.
      m_importListe << ordner + QLatin1Char(';') + datei + QLatin1Char(';') + art + QLatin1Char(';');
      ++importiert;
    }

    if (importiert >= 1) {
      // sqlText follows the work so that the catch block can show the statement that failed.
      // Logbuch builds its own SQL, so only its beginning is noted here.
      sqlText = QStringLiteral("INSERT INTO RE_LOGBUCH");
      Logbuch(aQu, SystemdatumUhrzeit(), lbm_Druckvorlagen,
              QString::number(importiert) + QStringLiteral(" Druckvorlagen importiert."), 0, &m_importListe);
    }
    // The log entry is written before this, so it is kept or undone together with the templates.
    scope.Leave();
  } catch (const std::exception& e) {
    DBFehlerMeldung(e, sqlText);
    throw;
  }
  // Shown after the transaction has ended, so a waiting message box does not hold it open.
  unlesbareMelden();
  if (mitMeldung && Statusanzeige)
    Statusanzeige(QStringLiteral("Importierte Druckvorlagen"), m_importListe);
  return int(m_importListe.size());
}

// ---------------------------------------------------------------------------------------------

TdmOT& dmOT() {
  // The lambda makes the object when the register needs one. It has no QObject parent, so the
  // unique_ptr is its only owner.
  return Modul<TdmOT>([] { return std::make_unique<TdmOT>(); });
}

void ResetdmOT() {
  ModulFreigeben<TdmOT>();
}

} // namespace quendrel::app

#include "app/data/common/DruckvorlagenImport.h"

#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/Exceptions.h"
#include "base/core/Progress.h"
#include "base/core/TextCase.h"
#include "base/core/UiServices.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace quendrel::app_data {

using namespace quendrel::base;

namespace {

const QString cMarkerDatei = QStringLiteral("rd_manu.dat");

// The entry of `verzeichnis` named `name` without regard to case (the exact name first); empty
// when there is none.
QString eintragOhneGrossKlein(const QString& verzeichnis, const QString& name, QDir::Filters filter) {
  QDir dir(verzeichnis);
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
  const QString sauber = QDir::cleanPath(QDir(TrimAll(pfad).replace(QLatin1Char('\\'), QLatin1Char('/'))).absolutePath());
  if (QFileInfo(sauber).isDir())
    return MitBackslash(sauber);
  QString aktuell = QStringLiteral("/");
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

QString ProgrammDruckvorlagenDirZu(const QString& programmDir) {
  const QString neben = MitBackslash(programmDir) + QStringLiteral("Druckvorlagen/");
  if (QFileInfo(neben).isDir())
    return neben;
  const QString installiert =
      QDir::cleanPath(MitBackslash(programmDir) + QStringLiteral("../share/quendrel/Druckvorlagen"));
  if (QFileInfo(installiert).isDir())
    return MitBackslash(installiert);
  return neben;
}

bool IstDruckvorlagenGrundverzeichnis(const QString& aPfad) {
  return !grundverzeichnis(aPfad).isEmpty();
}

int DruckvorlagenImportieren(FbDataSet& adt, FbQuery& aQu, bool mitMeldung, const QString& aNurPfad,
                             const QString& aProgrammDir, const TLogbuchVerfasser& aVerfasser, QStringList& aListe) {
  aListe.clear();
  const QString pfadA = aProgrammDir;
  const QString pfadB = MitBackslash(dmFast().ImportPfadDruckvorlagen());

  // Each base folder once: the program's folder may well be the import folder.
  QStringList basen;
  for (const QString& pfad : {pfadA, pfadB}) {
    const QString dir = grundverzeichnis(pfad);
    if (dir.isEmpty())
      continue;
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
  std::vector<Fund> funde;
  QStringList unlesbar;
  static const char* const masken[] = {"*.vor", "*.txt", "*.bmp", "*.jpg", "*.VorxFastReport", "_qlx_*.xls", "_qlx_*.pdf"};
  for (const QString& basis : basen) {
    for (const QString& unter : {QStringLiteral("Briefpapier"), QStringLiteral("Rechnungen")}) {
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
    FbTransactionScope scope(QuTransaktion(aQu));
    sqlText = QStringLiteral("SELECT COUNT(*) FROM RE_DRUCKV");
    const bool leer = TabelleAnzahl(adt, QStringLiteral("RE_DRUCKV")) == 0;
    int importiert = 0;
    tacho.SetCount(int(funde.size()));
    for (const Fund& fund : funde) {
      const QString relativ = fund.datei.mid(fund.basis.size());
      const QString ordner = relativ.section(QLatin1Char('/'), 0, -2);
      const QString datei = relativ.section(QLatin1Char('/'), -1);
      const QString nameOhneExt = DateinameOhneExt(datei);
      const QString art = druckvorlagenArt(datei);
      const bool istTest = SameText(nameOhneExt, QStringLiteral("_TEST"));

      QString schritt;
      if (!UpperCase(datei).startsWith(QLatin1String("_TEST"))) {
        if (art == QLatin1String("V"))
          schritt = QStringLiteral("Druckvorlage: ") + nameOhneExt;
        else if (art == QLatin1String("P"))
          schritt = QStringLiteral("PDF-Vorlage: ") + nameOhneExt;
      }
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
      const int vorhandeneID = vorhanden ? adt.FieldByName(QStringLiteral("ID"))->AsInteger() : 0;
      const bool schreibgeschuetzt = vorhanden && adt.FieldByName(QStringLiteral("READONLY"))->AsInteger() != 0;
      adt.Close();
      adt.ClearParams();
      if (schreibgeschuetzt && !leer && !Datenbank().DemodatenEnabled() && !istTest)
        continue;

      if (!vorhanden) {
        sqlText = QStringLiteral("INSERT INTO RE_DRUCKV ( ID,ART,PFAD,DATEINAME,FREIGEGEBEN,INHALT,BEZDATEI,BEZPFAD,"
                                 "BITMAP,READONLY) VALUES  (:ID,:ART,:PFAD,:DATEINAME,:FREIGEGEBEN,:INHALT,:BEZDATEI,"
                                 ":BEZPFAD,:BITMAP,:READONLY)");
        QuSetSQL(aQu, sqlText);
        SetParamInt(aQu, QStringLiteral("ID"), Datenbank().NeueNummer(QStringLiteral("RE_DRUCKV")));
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
      if (istTextArt(art)) {
        SetParamAusDateiInhalt(aQu, QStringLiteral("INHALT"), fund.inhalt);
        aQu.ParamByName(QStringLiteral("BITMAP")).SetNull();
      } else {
        aQu.ParamByName(QStringLiteral("INHALT")).SetNull();
        aQu.ParamByName(QStringLiteral("BITMAP")).SetBytes(fund.inhalt);
      }
      QuExecParams(aQu);

      if (istTest)
        continue;
      aListe << ordner + QLatin1Char(';') + datei + QLatin1Char(';') + art + QLatin1Char(';');
      ++importiert;
    }

    if (importiert >= 1) {
      sqlText = QStringLiteral("INSERT INTO RE_LOGBUCH");
      LogbuchSchreiben(aQu, SystemdatumUhrzeit(), lbm_Druckvorlagen,
                       QString::number(importiert) + QStringLiteral(" Druckvorlagen importiert."), 0, &aListe,
                       aVerfasser);
    }
    scope.Leave();
  } catch (const std::exception& e) {
    DBFehlerMeldung(e, sqlText);
    throw;
  }
  unlesbareMelden();
  return int(aListe.size());
}

} // namespace quendrel::app_data

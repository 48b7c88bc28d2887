/*
 * Runs a print job from templates kept in the table RE_DRUCKV. Ausfuehren starts the page writer
 * RP once per copy; its handlers fetch the project template into a temporary file, let the engine
 * Vorlage print it and pass the recorded pages to a window, a printer or a PDF file. While
 * printing, the engine calls back for further templates, bitmaps, records and variable values, and
 * the virtual hooks at the end supply what a particular document adds. The handlers communicate
 * through members (template name, temporary paths, error and cancel flags), so one object handles
 * one run at a time.
 */
#include "app/data/printing/DruckLauf.h"

#include "app/data/common/dm_Get.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/database/re_const.h"
#include "app/data/printing/EmailSenden.h"
#include "app/data/printing/dm_DruckV.h"

#include "documents/pages/RPTools.h"

#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/core/Progress.h"
#include "base/core/TextCase.h"
#include "base/core/UiServices.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>

namespace quendrel::app_data {

// The folder DruckvorlageSuchen looks in before the document's own.
const QString TDruckLauf::Briefpapier = QStringLiteral("BRIEFPAPIER");

namespace {

// One choice shared by all print runs. The local static is built on first use, so it may be set
// before any run object exists.
TDruckerWahl& DruckerWahl() {
  static TDruckerWahl wahl;
  return wahl;
}

// Clearing the name makes a second call do nothing. The guards of RPPrint, RPAfterPrint and
// Ausfuehren depend on that, as they can meet the same member one after another.
void DateiEntfernen(QString& datei) {
  if (!datei.isEmpty())
    QFile::remove(datei);
  datei.clear();
}

// A template's name as the user knows it: without leading "_" and extension ("_Rechnung.vor"
// gives "Rechnung").
QString VorlagenName(const QString& aVorlage) {
  // Only the last extension goes: "__Brief.alt.vor" gives "Brief.alt". A name such as "_.vor"
  // becomes empty, which callers have to handle.
  QString name = QFileInfo(aVorlage).completeBaseName();
  while (name.startsWith(QLatin1Char('_')))
    name.remove(0, 1);
  return name;
}

} // namespace

// Replaces the earlier choice for every later run; an empty function switches it off, since
// RPBeforePrint tests it before the call.
void SetDruckerWahl(TDruckerWahl aWahl) { DruckerWahl() = std::move(aWahl); }

// Wires data set, engine and page writer to this object. The lambdas reach the virtual hooks only
// when a run calls them, after construction, so overrides of derived classes take effect.
TDruckLauf::TDruckLauf(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("DruckLauf"));
  db = &Datenbank().db();
  Tr = new base::FbTransaction(db, this);
  Tr->setObjectName(QStringLiteral("tr"));
  dt_DruckV = new base::FbDataSet(this);
  dt_DruckV->setObjectName(QStringLiteral("dt_DruckV"));
  dt_DruckV->SetConnection(db);
  dt_DruckV->SetTransaction(Tr);

  Vorlage.BaseReport = &RP;
  Vorlage.Spaltentrenner = QLatin1Char('#');
  Vorlage.setPunktbefehl(QLatin1Char('.'));
  Vorlage.Variablenzeichen = QLatin1Char('&');
  Vorlage.OhneSchatten = false;
  Vorlage.DesignerModus = false;
  Vorlage.OnVariable = [this](documents::TqlxTXTVorlage&, const QString& name, QString& wert) {
    VorlageVariable(name, wert);
  };
  Vorlage.OnNextRecord = [this](documents::TqlxTXTVorlage&, const QString& kennung, bool first, bool& ende) {
    VorlageNextRecord(kennung, first, ende);
  };
  Vorlage.AfterLastRecord = [this](documents::TqlxTXTVorlage&, const QString& kennung) {
    NachLetztemDatensatz(RP, kennung);
  };
  // The engine passes a template's name and gets back the path of a file with its content. For a
  // missing template that path names no file, because ZeileSchreiben has deleted the previous one;
  // the name is noted once for the message in RPBeforePrint.
  Vorlage.OnNextVorlage = [this](documents::TqlxTXTVorlage&, QString& datei) {
    if (VorlageSchreiben(datei, tmpVorlage))
      ++m_gefundeneVorlagen;
    else if (!m_fehlendeVorlagen.contains(datei))
      m_fehlendeVorlagen << datei;
    // Overwritten last, as the lines above still need the name.
    datei = tmpVorlage;
  };
  // The same exchange for pictures, but a missing one is not noted.
  Vorlage.OnNextBmp = [this](documents::TqlxTXTVorlage&, QString& datei) {
    BitmapSchreiben(datei, tmpBMP);
    datei = tmpBMP;
  };

  RP.setName(QStringLiteral("RP"));
  RP.setOrientation(documents::Orientation::Portrait);
  RP.setTitle(QStringLiteral("Rave Report"));
  RP.setBeforePrintHandler([this] { RPBeforePrint(); });
  RP.setPrintHandler([this] { RPPrint(); });
  RP.setAfterPrintHandler([this] { RPAfterPrint(); });
  RP.setNewPageHandler([this] { BeiNeuerSeite(RP); });
}

TDruckLauf::~TDruckLauf() {
  // An exception leaving a destructor would end the program, so none may pass.
  try {
    dt_DruckV->Close();
    if (Tr->InTransaction())
      Tr->Rollback();
  } catch (...) {
    // The connection may be gone already; nothing is left to undo then.
  }
}

base::IProgress& TDruckLauf::Fortschritt() const {
  return m_fortschritt ? *m_fortschritt : base::Progress();
}

// Two sources count: the flag m_abbruch, which VorDruck resets, and the cancel state of the
// progress display.
bool TDruckLauf::Abbruch() const {
  return m_abbruch || Fortschritt().Cancelled();
}

// --- runs ----------------------------------------------------------------------------------------

void TDruckLauf::Ausfuehren(TDruckModus aModus, int aKopien, const std::function<void(int, int)>& aVorKopie) {
  // A refusal ends the run silently: no hook is called and no exception tells the caller.
  if (!DruckErlaubt())
    return;
  // Shared with VorlageVariable, which may already have shown an error with the variable's name;
  // the handler below then stays quiet.
  m_fehlerGezeigt = false;
  base::SanduhrEin();
  base::ProgressRun fortschritt(Fortschritt(), 0);
  // Declared after fortschritt, so it runs first: the files are gone before the progress run
  // closes.
  auto ende = qScopeGuard([this] {
    // Whatever a run left behind goes, also after an exception.
    DateiEntfernen(tmpProjekt);
    DateiEntfernen(tmpVorlage);
    DateiEntfernen(tmpBMP);
    DateiEntfernen(m_druckTmpname);
    base::SanduhrAus();
  });
  m_modus = aModus;
  try {
    // Must precede the loop, whose condition reads the cancel flag reset here.
    VorDruck();
    // Zero or negative counts still print once. With 3 copies aVorKopie gets (1,3), (2,3), (3,3);
    // with one copy it is not called.
    const int n = std::max(1, aKopien);
    for (int i = 1; i <= n && !Abbruch(); ++i) {
      if (n > 1 && aVorKopie)
        aVorKopie(i, n);
      // Each copy is a complete pass: the handlers create new temporary files and read the
      // templates again.
      RP.execute();
    }
    // Also reached after a cancel, but not after an exception.
    NachDruck();
  } catch (const std::exception& e) {
    if (!m_fehlerGezeigt) {
      m_fehlerGezeigt = true;
      base::DBFehlerMeldung(e, QString());
    }
    // Passed on although shown, so that callers such as SofortEmail know the run failed.
    throw;
  }
}

// The handlers take no arguments, so the values travel in members, which keep them after the run.
void TDruckLauf::PDFSpeichern(const QString& aVerzeichnis, const QString& aDruckVorlage,
                              const QString& aPDFDateiname) {
  m_verzeichnis = aVerzeichnis;
  m_druckVorlage = aDruckVorlage;
  m_pdfDateiname = aPDFDateiname;
  Ausfuehren(TDruckModus::PDF);
}

// Creates the PDF first and mails it only when a non-empty file exists; otherwise false. The
// result of a completed run is that of EmailSenden.
bool TDruckLauf::SofortEmail(const QString& aVerzeichnis, const QString& aDruckVorlage,
                             const QString& aEmailAdresse, const QString& aSubject, const QString& aBodyText,
                             const QString& aPDFDateiVerzeichnis) {
  base::VerzeichnisErzeugen(aPDFDateiVerzeichnis, false);
  // Without a job name the file is named by the template and the program date.
  QString name = base::MakeDateiname(m_druckjobname);
  if (name.isEmpty()) {
    QString vorlage = VorlagenName(aDruckVorlage);
    // A template name that is empty or only underscores before its extension leaves nothing to
    // name the file by.
    if (vorlage.isEmpty())
      vorlage = QStringLiteral("Druck");
    name = base::MakeDateiname(vorlage + QLatin1Char('_') +
                               base::ToQDate(base::Systemdatum()).toString(QStringLiteral("yyyy-MM-dd")));
  }
  // A free name: an earlier e-mail copy (or an archived file) of the same name stays as it is.
  const QString datei = base::FreierDateiname(base::MitBackslash(aPDFDateiVerzeichnis) + name + QStringLiteral(".pdf"));
  try {
    PDFSpeichern(aVerzeichnis, aDruckVorlage, datei);
  } catch (...) {
    // Shown by the run already; no mail without its document.
    return false;
  }
  // A run can end without an exception and still produce nothing, for example when DruckErlaubt
  // refuses or the template is missing.
  const QFileInfo info(datei);
  if (!info.isFile() || info.size() == 0) {
    QFile::remove(datei);
    base::FehlerMeldung(QStringLiteral("Die PDF-Datei\r") + datei +
                        QStringLiteral("\rwurde nicht erstellt. Die E-Mail wird nicht gesendet."));
    return false;
  }
  return EmailSenden(datei, aSubject, aBodyText, aEmailAdresse);
}

double TDruckLauf::Druckbreite(const documents::PageWriter& aReport) {
  return documents::RPDruckBreite(aReport);
}

// --- the page writer's job -----------------------------------------------------------------------

void TDruckLauf::RPBeforePrint() {
  // Without a choice m_qlxPrinterName stays as it was.
  if (DruckerWahl())
    DruckerWahl()(m_qlxPrinterName);
  m_druckTmpname = base::GetTempDatei(QStringLiteral(".qlxReport"));
  RP.setOutputFile(m_druckTmpname);
  // The fallback is stored, since RPPrint reads m_druckVorlage again for a further project.
  if (m_druckVorlage.isEmpty())
    m_druckVorlage = m_auswahlKey;
  // A provisional title; BeimDruckBeginn below replaces it with the job name unless overridden.
  RP.setTitle(base::MakeDateiname(m_auswahlKey.isEmpty() ? m_druckVorlage : m_auswahlText));

  // DruckVorbereiten
  RP.setUnits(documents::Units::Millimetres);
  RP.setLineHeightMethod(documents::LineHeightMethod::Font);
  tmpProjekt = base::GetTempDatei(QStringLiteral(".vor"));
  tmpVorlage = base::GetTempDatei(QStringLiteral(".txt"));
  tmpBMP = base::GetTempDatei(QStringLiteral(".bmp"));
  // Reset before BeforeDruckeProjekt, during which OnNextVorlage fills both; they are evaluated
  // right after it.
  m_fehlendeVorlagen.clear();
  m_gefundeneVorlagen = 0;
  if (!VorlageSchreiben(m_druckVorlage, tmpProjekt)) {
    // Named as the user knows it, not by the temporary file the engine would report.
    base::FehlerMeldung(QStringLiteral("Die Druckvorlage \"") + m_druckVorlage +
                        QStringLiteral("\" ist im Ordner \"") + m_verzeichnis +
                        QStringLiteral("\" nicht vorhanden. Es wird nichts gedruckt."));
    // Aborting does not leave this function: BeimDruckBeginn is still called below.
    RP.abort();
  } else {
    const QFileInfo projekt(tmpProjekt);
    // A project without templates or a cancelled input leaves nothing to print: no job then. A
    // project none of whose templates exists says which ones are missing.
    if (!Vorlage.BeforeDruckeProjekt(projekt.absolutePath(), projekt.fileName())) {
      // One template found is enough to suppress the message: of three with two missing, the count
      // is 1 and nothing is shown. Missing "Kopf" and "Fuss" with none found are both named.
      if (m_gefundeneVorlagen == 0 && !m_fehlendeVorlagen.isEmpty())
        base::FehlerMeldung(QStringLiteral("Die Druckvorlage \"") + m_fehlendeVorlagen.join(QStringLiteral("\", \"")) +
                            QStringLiteral("\" aus \"") + m_druckVorlage + QStringLiteral("\" ist im Ordner \"") +
                            m_verzeichnis + QStringLiteral("\" nicht vorhanden. Es wird nichts gedruckt."));
      RP.abort();
    }
  }
  // Until NaechsterDatensatz has answered, WENN_LETZTER_DATENSATZ yields "Ja".
  m_isLetzterDatensatz = true;
  BeimDruckBeginn(RP);
}

void TDruckLauf::RPPrint() {
  // The template files go when printing ends, also by an exception; only the recorded pages are
  // needed afterwards.
  auto loeschen = qScopeGuard([this] {
    DateiEntfernen(tmpProjekt);
    DateiEntfernen(tmpVorlage);
    DateiEntfernen(tmpBMP);
  });
  const QFileInfo projekt(tmpProjekt);
  for (;;) {
    if (!RP.aborted())
      Vorlage.DruckeProjekt(projekt.absolutePath(), projekt.fileName());
    // WeiteresProjekt stands first, so it is asked even after an abort. The page break follows the
    // test, so no blank page trails the last project.
    if (!WeiteresProjekt() || RP.aborted() || Abbruch())
      break;
    RP.newPage();
    // Written to the same path, so projekt stays valid; an override of WeiteresProjekt may have
    // changed m_druckVorlage.
    VorlageSchreiben(m_druckVorlage, tmpProjekt);
  }
}

void TDruckLauf::RPAfterPrint() {
  // The page file is deleted on return, so m_seitenAusgabe must have finished with it, or copied
  // it, before it returns.
  auto loeschen = qScopeGuard([this] { DateiEntfernen(m_druckTmpname); });
  // Called before the output, so a title set in this hook still reaches the PDF.
  BeimDruckEnde(RP);
  switch (m_modus) {
  case TDruckModus::Vorschau:
  case TDruckModus::Drucker:
    // Without a window to show or print them, the pages are recorded only.
    if (m_seitenAusgabe)
      m_seitenAusgabe(m_modus, m_druckTmpname, RP);
    break;
  case TDruckModus::PDF:
    documents::RPNdrToPdf(m_druckTmpname, m_pdfDateiname, RP.title());
    break;
  }
}

// --- template files ------------------------------------------------------------------------------

bool TDruckLauf::DruckvorlageSuchen(const QString& aName) {
  const QString name = base::UpperCase(aName.trimmed());
  // The first hit wins: a template in BRIEFPAPIER hides one of the same name in the document's
  // folder. On success the data set stays open on the row, for the caller to read and close.
  for (const QString& pfad : {Briefpapier, base::UpperCase(m_verzeichnis)}) {
    dt_DruckV->Close();
    dt_DruckV->ClearParams();
    dt_DruckV->SetParam(QStringLiteral("PFAD"), pfad);
    dt_DruckV->SetParam(QStringLiteral("DATEINAME"), name);
    base::DataSetOpenSQL(*dt_DruckV,
                         QStringLiteral("SELECT * FROM RE_DRUCKV WHERE PFAD=:PFAD AND DATEINAME=:DATEINAME"), false);
    if (!dt_DruckV->Eof())
      return true;
  }
  return false;
}

bool TDruckLauf::ZeileSchreiben(const QString& aName, const QString& aDatei,
                                const std::function<void()>& aSchreiben) {
  // Deleted before the search, because the path is reused: after a miss the engine would otherwise
  // print the previous template again.
  QFile::remove(aDatei);
  base::FbReadScope lesen(*Tr);
  // Declared after the read scope, so the data set closes before that scope ends, on every way
  // out.
  auto schliessen = qScopeGuard([this] { dt_DruckV->Close(); });
  if (!DruckvorlageSuchen(aName))
    return false;
  aSchreiben();
  return true;
}

bool TDruckLauf::VorlageSchreiben(const QString& aName, const QString& aDatei) {
  return ZeileSchreiben(aName, aDatei, [&] { base::FeldInDatei(*dt_DruckV, QStringLiteral("INHALT"), aDatei); });
}

bool TDruckLauf::BitmapSchreiben(const QString& aName, const QString& aDatei) {
  return ZeileSchreiben(aName, aDatei, [&] {
    QFile datei(aDatei);
    // Both a failed open and a write result of -1 end in the exception. The file object closes on
    // leaving the lambda, so the content is complete before the engine gets the path.
    if (!datei.open(QIODevice::WriteOnly) ||
        datei.write(dt_DruckV->FieldByName(QStringLiteral("BITMAP"))->AsBytes()) < 0)
      throw base::Exception(QStringLiteral("Die Datei ") + aDatei + QStringLiteral(" kann nicht geschrieben werden."));
  });
}

// --- records and variables -----------------------------------------------------------------------

void TDruckLauf::VorlageNextRecord(const QString& aKennung, bool aFirst, bool& aEnde) {
  // Ende true makes the pass that is starting the loop's last one; it still prints.
  if (Abbruch()) {
    aEnde = true;
    return;
  }
  base::IProgress& fortschritt = Fortschritt();
  // Set before the hook, so an override can replace it with the real number of records.
  if (aFirst)
    fortschritt.SetCount(1);
  // Preset to true: an override that leaves it untouched ends the loop after this pass.
  bool ende = true;
  NaechsterDatensatz(RP, aKennung, ende, aFirst);
  fortschritt.Step();
  // Kept for the WENN_ variables. The loops share this one flag, so it reflects the loop asked
  // last.
  m_isLetzterDatensatz = ende;
  aEnde = ende;
}

void TDruckLauf::VorlageVariable(const QString& aName, QString& aWert) {
  const QString NAME = base::UpperCase(aName);
  QString prefix, feld;
  if (const qsizetype punkt = NAME.indexOf(QLatin1Char('.')); punkt >= 0) {
    prefix = NAME.left(punkt);
    // Only the part up to the next dot counts: "Stamm.Ort.X" gives prefix "STAMM" and field "ORT".
    feld = NAME.mid(punkt + 1).section(QLatin1Char('.'), 0, 0);
  }
  // The preset is the variable's own name, so one that no hook fills prints as its name;
  // VariablenAuflisten recognises undefined variables by this.
  aWert = NAME;
  // Blanks are removed from a copy, so "ST AMM" matches too while the hooks get the prefix
  // unchanged. This and the fixed names below are tested before the hooks, so an override cannot
  // redefine them.
  if (QString(prefix).remove(QLatin1Char(' ')) == QLatin1String("STAMM")) {
    aWert = dmget().StammFBN(feld.trimmed(), true, aName);
  } else if (NAME == QLatin1String("PROGNAME")) {
    aWert = ProgName;
  } else if (NAME == QLatin1String("PROGVERSION")) {
    aWert = ProgVersion();
  } else if (NAME == QLatin1String("PROGNAMEVERSIONBUILD")) {
    aWert = ProgNameVersionBuild();
  } else if (NAME == QLatin1String("DRUCKDATUM")) {
    aWert = base::DateToStr(base::Systemdatum());
  } else if (NAME == QLatin1String("DRUCKZEIT")) {
    aWert = base::TimeToStr(base::Jetzt());
  } else if (NAME == QLatin1String("WENN_NICHT_LETZTER_DATENSATZ")) {
    aWert = m_isLetzterDatensatz ? QStringLiteral("Nein") : QStringLiteral("Ja");
  } else if (NAME == QLatin1String("WENN_LETZTER_DATENSATZ")) {
    aWert = m_isLetzterDatensatz ? QStringLiteral("Ja") : QStringLiteral("Nein");
  } else if (NAME.contains(QLatin1String("_TABELLENANFANG"))) {
    // Handed back in the template's own spelling, not in upper case.
    aWert = aName;
  } else {
    try {
      if (!prefix.isEmpty())
        VariableMitPunkt(RP, NAME, aWert, feld, prefix);
      else
        VariableOhnePunkt(RP, NAME, aWert);
    } catch (const std::exception& e) {
      // Shown here with the variable's name; the run and the action do not show it again.
      if (!m_fehlerGezeigt) {
        m_fehlerGezeigt = true;
        base::DBFehlerMeldung(e, QStringLiteral("Druckvariable: ") + aName);
      }
      throw;
    }
  }
}

QString TDruckLauf::VariablenWert(const QString& aName) {
  QString wert;
  VorlageVariable(aName, wert);
  return wert;
}

QStringList TDruckLauf::VariablenAuflisten(bool aNurUndefinierte) {
  // Reset here because this path does not go through Ausfuehren.
  m_fehlerGezeigt = false;
  QStringList namen;
  if (dmDruckV().VerwendeteVariablenToSL(&namen, m_verzeichnis) <= 0)
    return {};
  QStringList zeilen;
  // The hooks run as in a print, so that overrides can prepare and release their data, but RP is
  // not executed.
  BeimDruckBeginn(RP);
  for (const QString& name : namen) {
    const QString wert = VariablenWert(name);
    if (aNurUndefinierte) {
      const QString n = base::UpperCase(name.trimmed());
      // A value equal to its name counts as undefined: "Foo.Bar" comes back as "FOO.BAR". Table
      // starts return their name by design and are therefore exempt, as are OP_LISTE and LFDNR.
      const bool undefiniert = !n.contains(QLatin1String("_TABELLENANFANG")) && !n.contains(QLatin1String("OP_LISTE")) &&
                               n != QLatin1String("LFDNR") &&
                               QString::compare(wert.trimmed(), name.trimmed(), Qt::CaseInsensitive) == 0;
      if (!undefiniert)
        continue;
    }
    // Names longer than 30 characters are not cut; they only shift the equals sign.
    zeilen << name.leftJustified(30, QLatin1Char(' ')) + QStringLiteral(" = ") + wert;
  }
  BeimDruckEnde(RP);
  return zeilen;
}

// --- hooks ---------------------------------------------------------------------------------------

bool TDruckLauf::DruckErlaubt() {
  return true;
}

// Only an empty job name is filled: first from m_auswahlText, then from the template,
// "_Rechnung.vor" giving "Rechnung".
void TDruckLauf::VorDruck() {
  if (m_druckjobname.isEmpty())
    m_druckjobname = m_auswahlText;
  // Without a dialog no template is chosen: the template's name stands.
  if (m_druckjobname.isEmpty()) {
    const QString name = VorlagenName(m_druckVorlage);
    m_druckjobname = name.isEmpty() ? m_druckVorlage : name;
  }
  // An override that skips this base version keeps the flag of a cancelled run, and the copy loop
  // would not start.
  m_abbruch = false;
}

void TDruckLauf::NachDruck() {}

void TDruckLauf::BeimDruckBeginn(documents::PageWriter& aReport) {
  aReport.setTitle(base::MakeDateiname(m_druckjobname));
}

void TDruckLauf::BeiNeuerSeite(documents::PageWriter& aReport) {
  (void)aReport;
}

void TDruckLauf::BeimDruckEnde(documents::PageWriter& aReport) {
  (void)aReport;
}

void TDruckLauf::VariableOhnePunkt(documents::PageWriter& aReport, const QString& aName, QString& aWert) {
  (void)aReport;
  // Returning the name marks the variable as undefined for VariablenAuflisten.
  aWert = aName;
}

void TDruckLauf::VariableMitPunkt(documents::PageWriter& aReport, const QString& aName, QString& aWert,
                                  const QString& aFeld, const QString& aPrefix) {
  (void)aReport;
  (void)aFeld;
  (void)aPrefix;
  aWert = aName;
}

void TDruckLauf::NaechsterDatensatz(documents::PageWriter& aReport, const QString& aSchleife, bool& Ende,
                                    bool First) {
  (void)aReport;
  (void)aSchleife;
  (void)First;
  // Without an override a loop prints exactly one pass.
  Ende = true;
}

void TDruckLauf::NachLetztemDatensatz(documents::PageWriter& aReport, const QString& aSchleife) {
  (void)aReport;
  (void)aSchleife;
}

// False ends RPPrint after one project. An override returning true must eventually return false,
// or printing goes on until aborted or cancelled.
bool TDruckLauf::WeiteresProjekt() {
  return false;
}

// Presets only subject and file name; the other values stay as the caller passed them. The file
// name carries no extension here, unlike in the save dialog below.
void TDruckLauf::VorschauDlgInitEMail(QObject* sender, QString& aEmpfaenger, QString& aEmail, QString& aSubject,
                                      QString& aText, QString& aDateiName) {
  (void)sender;
  (void)aEmpfaenger;
  (void)aEmail;
  (void)aText;
  aSubject = m_druckjobname;
  aDateiName = base::MakeDateiname(m_druckjobname);
}

void TDruckLauf::VorschauDlgInitSaveDlg(QObject* sender, base::FileDialogRequest& aSaveDlg) {
  (void)sender;
  aSaveDlg.folder = Datenbank().EigeneDateienDir();
  aSaveDlg.fileName = base::MakeDateiname(m_druckjobname) + QStringLiteral(".pdf");
}

} // namespace quendrel::app_data

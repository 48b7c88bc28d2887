#pragma once

// TDruckLauf: one print of a template of the store RE_DRUCKV, without any window. The templates
// of one folder (PFAD) are written into temporary files, the template engine runs inside the page
// writer RP, which records into a temporary page stream, and the engine's questions for
// variables, records and files are answered here. The recorded pages then go into a PDF file, or
// (preview and printer) to the page output a window installs. Progress is reported through
// base::IProgress: one run per output, one step per record of a loop; its cancel question stops
// the run as "Abbrechen" does.
//
// It is a base class: descendants supply the document's data through the virtual hooks. The
// settings keep their values between runs, so callers set folder, template and job name each
// time. Exceptions of a run are shown once in the database error box and travel on.
//
// Headless: the printer a run lays its pages out for is chosen through SetDruckerWahl, which the
// window library fills with the printer's selection.

#include "documents/pages/PageWriter.h"
#include "documents/templates/ql7_TXTVorlage.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace quendrel::base {
class FbConnection;
class FbDataSet;
class FbTransaction;
class IProgress;
struct FileDialogRequest;
} // namespace quendrel::base

namespace quendrel::app_data {

// Chooses the printer whose paper the pages of every run are laid out for (empty: the system's
// default printer); a run calls it before it records. The window library installs the printer's
// selection (documents::SelectPrinter); without a choice installed the paper source stays as it
// is. An empty function removes it.
using TDruckerWahl = std::function<void(const QString& aDrucker)>;
void SetDruckerWahl(TDruckerWahl aWahl);

// The output of a run: 0 preview, 1 printer, 3 PDF file.
enum class TDruckModus : int { Vorschau = 0, Drucker = 1, PDF = 3 };

class TDruckLauf : public QObject {
  Q_OBJECT
public:
  // The folder of the letter-paper templates; a name found there wins over the folder's own.
  static const QString Briefpapier;

  // Shows or prints the recorded pages of modes Vorschau and Drucker: the page stream file
  // (removed after the call) and the writer that recorded it (title, orientation).
  using TSeitenAusgabe = std::function<void(TDruckModus aModus, const QString& aSeitenDatei,
                                            const documents::PageWriter& aReport)>;

  // The template store is read on the program's main connection.
  explicit TDruckLauf(QObject* parent = nullptr);
  ~TDruckLauf() override;

  // --- settings ----------------------------------------------------------------------------------
  void SetVerzeichnis(const QString& aVerzeichnis) { m_verzeichnis = aVerzeichnis; }
  QString Verzeichnis() const { return m_verzeichnis; }
  void SetDruckVorlage(const QString& aVorlage) { m_druckVorlage = aVorlage; }
  QString DruckVorlage() const { return m_druckVorlage; }
  void SetDruckjobname(const QString& aName) { m_druckjobname = aName; }
  QString Druckjobname() const { return m_druckjobname; }
  // The printer of mode Drucker; empty: the system's default printer.
  void SetDrucker(const QString& aName) { m_qlxPrinterName = aName; }
  QString Drucker() const { return m_qlxPrinterName; }
  // The template chosen in a dialog: its key and shown text; both empty without a dialog. An
  // empty template and an empty job name are taken from it.
  void SetAuswahl(const QString& aKey, const QString& aText) {
    m_auswahlKey = aKey;
    m_auswahlText = aText;
  }
  // The progress the runs report to (not owned); nullptr: base::Progress(). Returns the previous one.
  base::IProgress* SetFortschritt(base::IProgress* aProgress) { return std::exchange(m_fortschritt, aProgress); }
  base::IProgress& Fortschritt() const;
  void SetSeitenAusgabe(TSeitenAusgabe aAusgabe) { m_seitenAusgabe = std::move(aAusgabe); }

  // --- runs --------------------------------------------------------------------------------------
  // One output of the template in aModus, aKopien times (at least once); aVorKopie runs before
  // copy i of n when n > 1. "Abbrechen" or the progress's cancel question stops before the next
  // copy and ends the running loop.
  void Ausfuehren(TDruckModus aModus, int aKopien = 1, const std::function<void(int, int)>& aVorKopie = {});
  // Writes the template's pages into aPDFDateiname.
  void PDFSpeichern(const QString& aVerzeichnis, const QString& aDruckVorlage, const QString& aPDFDateiname);
  // Writes a PDF of the template into a free file of aPDFDateiVerzeichnis (named by the job name,
  // else by template and date) and hands it to the mail program with recipient, subject and body.
  // False, after a German message, when no PDF (or an empty one) was made or the hand-over failed.
  bool SofortEmail(const QString& aVerzeichnis, const QString& aDruckVorlage, const QString& aEmailAdresse,
                   const QString& aSubject, const QString& aBodyText, const QString& aPDFDateiVerzeichnis);
  // The running output stops at its next check.
  void Abbrechen() { m_abbruch = true; }
  bool isAbbruch() const { return m_abbruch; }
  bool Laeuft() const { return RP.printing(); }
  TDruckModus Modus() const { return m_modus; }
  // True when the error that left the last run (or variable list) was shown already;
  // FehlerVergessen clears it before work whose errors the caller shows.
  bool FehlerGezeigt() const { return m_fehlerGezeigt; }
  void FehlerVergessen() { m_fehlerGezeigt = false; }

  // The lines of "Anzeige Variablen" (all) and "Check Variablen" (only undefined ones); empty when
  // the folder's templates use no variables.
  QStringList VariablenAuflisten(bool aNurUndefinierte);
  // The engine's answer for one variable name (as written in the template).
  QString VariablenWert(const QString& aName);
  // The printable width of the report's page in millimetres.
  static double Druckbreite(const documents::PageWriter& aReport);

  // --- hooks of the preview window (called by the window that shows the pages) ----------------
  // The preview's e-mail: subject the job name, file the job name made file-name safe.
  virtual void VorschauDlgInitEMail(QObject* sender, QString& aEmpfaenger, QString& aEmail, QString& aSubject,
                                    QString& aText, QString& aDateiName);
  // The preview's PDF save dialog: the user's documents folder and the safe job name + ".pdf".
  virtual void VorschauDlgInitSaveDlg(QObject* sender, base::FileDialogRequest& aSaveDlg);

protected:
  // --- hooks for descendants, in this order --------------------------------------------------
  // Whether an output may start; true.
  virtual bool DruckErlaubt();
  // Before a run: an empty job name takes the chosen template's text, without a dialog the
  // template's name; no abort.
  virtual void VorDruck();
  virtual void NachDruck();
  // The report's title becomes the job name made file-name safe.
  virtual void BeimDruckBeginn(documents::PageWriter& aReport);
  virtual void BeiNeuerSeite(documents::PageWriter& aReport);
  virtual void BeimDruckEnde(documents::PageWriter& aReport);
  // aName upper-cased; aWert enters as aName and leaves as the value.
  virtual void VariableOhnePunkt(documents::PageWriter& aReport, const QString& aName, QString& aWert);
  // aName "PREFIX.FELD..." upper-cased; aFeld the part after the first ".", up to the next.
  virtual void VariableMitPunkt(documents::PageWriter& aReport, const QString& aName, QString& aWert,
                                const QString& aFeld, const QString& aPrefix);
  // One call per pass of the loop aSchleife; Ende true makes this pass the last. The base runs
  // every loop once. On the first pass the progress counts one step; SetCount sets more.
  virtual void NaechsterDatensatz(documents::PageWriter& aReport, const QString& aSchleife, bool& Ende, bool First);
  virtual void NachLetztemDatensatz(documents::PageWriter& aReport, const QString& aSchleife);
  // True prints the project once more on a new page; false.
  virtual bool WeiteresProjekt();

  // --- for descendants ---------------------------------------------------------------------------
  documents::TqlxTXTVorlage Vorlage;  // the template engine; its report is RP
  documents::PageWriter RP;           // the page writer of every run
  base::FbConnection* db;             // the main connection
  base::FbTransaction* Tr;            // read-only reads of the template rows, on db
  base::FbDataSet* dt_DruckV;         // on Tr, the template rows

  QString m_verzeichnis;      // the template folder (PFAD)
  QString m_druckVorlage;     // the template (project) to print
  QString m_druckjobname;     // names the report, the e-mail subject and the PDF file
  QString m_pdfDateiname;     // the target of mode PDF
  TDruckModus m_modus = TDruckModus::Vorschau;
  QString m_druckTmpname;     // the page stream of the running job (".qlxReport")
  QString tmpProjekt, tmpVorlage, tmpBMP;  // ".vor", ".txt", ".bmp" while the pages are recorded
  QString m_qlxPrinterName;   // the printer of mode Drucker; empty: the default printer
  bool m_abbruch = false;
  bool m_isLetzterDatensatz = true;  // the record just output is the last of its loop

  // Writes the template (or its bitmap) aName of the folder into aDatei, the letter-paper row
  // first; a name that is not stored leaves aDatei absent. True when a row was found.
  bool VorlageSchreiben(const QString& aName, const QString& aDatei);
  bool BitmapSchreiben(const QString& aName, const QString& aDatei);

private:
  bool DruckvorlageSuchen(const QString& aName);
  // The frame of VorlageSchreiben and BitmapSchreiben: aSchreiben writes the found row's field.
  bool ZeileSchreiben(const QString& aName, const QString& aDatei, const std::function<void()>& aSchreiben);
  bool Abbruch() const;

  void RPBeforePrint();
  void RPPrint();
  void RPAfterPrint();
  void VorlageVariable(const QString& aName, QString& aWert);
  void VorlageNextRecord(const QString& aKennung, bool aFirst, bool& aEnde);

  QString m_auswahlKey, m_auswahlText;
  base::IProgress* m_fortschritt = nullptr;
  TSeitenAusgabe m_seitenAusgabe;
  bool m_fehlerGezeigt = false;  // the running output's exception was shown already
  // The templates of the project being prepared that were found, and the names that were not.
  int m_gefundeneVorlagen = 0;
  QStringList m_fehlendeVorlagen;
};

} // namespace quendrel::app_data

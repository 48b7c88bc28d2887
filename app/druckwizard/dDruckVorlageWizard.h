#pragma once

// Td_DruckVorlageWizard: prints a template of the store RE_DRUCKV. The templates of one folder
// (PFAD) are written into temporary files, the template engine runs inside the form's page writer
// RP, which records into a temporary page stream, and the engine's questions for variables,
// records and files are answered here. The pages are then shown in the preview, printed or
// rendered into a PDF file. The form runs as a dialog (template, printer and copies chosen by the
// user, kept between runs) or without one for an immediate preview, PDF file or e-mail.
//
// It is a base class: descendants supply the document's data through the virtual hooks. The
// fields keep their values between runs, so callers set folder, template and job name each time.

#include "controls/forms/KqvForm.h"
#include "documents/pages/PageWriter.h"
#include "documents/templates/ql7_TXTVorlage.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QGroupBox;
class QMenu;
class QProgressBar;
class QToolButton;
class QSpinBox;

namespace quendrel::base {
class FbConnection;
class FbDataSet;
class FbQuery;
class FbTransaction;
struct FileDialogRequest;
} // namespace quendrel::base

namespace quendrel::controls {
class TkqvWizard;
class TkqvWizardPage;
class TqlxKeyComboBox;
class TqlxParameter;
} // namespace quendrel::controls

namespace quendrel::documents {
class TVorschauDlg;
} // namespace quendrel::documents

namespace quendrel::app {

// The output of a run: 0 preview, 1 printer, 3 PDF file.
enum class TDruckModus : int { Vorschau = 0, Drucker = 1, PDF = 3 };

class Td_DruckVorlageWizard : public controls::TKqvForm {
  Q_OBJECT
public:
  // The folder of the letter-paper templates; a name found there wins over the folder's own.
  static const QString Briefpapier;

  // The template store is read on the program's main connection.
  explicit Td_DruckVorlageWizard(QWidget* parent = nullptr);
  ~Td_DruckVorlageWizard() override;

  // --- entry points ------------------------------------------------------------------------------
  // An exception of a run has been shown in the database error box when it leaves Vorschau or
  // PDFSpeichern; callers do not show it again.
  // Shows the form as a modal dialog on page aPageIndex (0 empty, 1 the print page) with the
  // templates of aVerzeichnis and aVorlage chosen; the choices are saved afterwards.
  void Execute(const QString& aVerzeichnis, const QString& aVorlage, int aPageIndex);
  // Runs "Vorschau" for the template at once, without the dialog.
  void Vorschau(const QString& aVerzeichnis, const QString& aDruckVorlage);
  // Writes the template's pages into aPDFDateiname, without the dialog.
  void PDFSpeichern(const QString& aVerzeichnis, const QString& aDruckVorlage, const QString& aPDFDateiname);
  // Writes a PDF of the template into a free file of aPDFDateiVerzeichnis (named by the job name,
  // else by template and date) and hands it to the mail program with recipient, subject and body.
  // False, after a German message, when no PDF (or an empty one) was made or the hand-over failed.
  bool SofortEmail(const QString& aVerzeichnis, const QString& aDruckVorlage, const QString& aEmailAdresse,
                   const QString& aSubject, const QString& aBodyText, const QString& aPDFDateiVerzeichnis);
  void SetDruckjobname(const QString& aName) { FDruckjobname = aName; }
  QString Druckjobname() const { return FDruckjobname; }
  // The printable width of the report's page in millimetres.
  static double Druckbreite(const documents::PageWriter& aReport);

  // --- the actions -------------------------------------------------------------------------------
  // Each runs as its action does; an exception is shown in the database error box and raised again.
  void DruckenAusfuehren();  // "Drucken": every copy on the chosen printer
  void VorschauAusfuehren(); // "Vorschau"
  void Abbrechen();          // "Abbruch": the running output stops at its next check
  // "Anzeige Variablen" (all) and "Check Variablen" (only undefined ones): the lines shown in the
  // text-list window; empty when the folder's templates use no variables.
  QStringList VariablenAuflisten(bool aNurUndefinierte);
  // The engine's answer for one variable name (as written in the template).
  QString VariablenWert(const QString& aName);

  // --- components --------------------------------------------------------------------------------
  controls::TkqvWizard* wz;
  controls::TkqvWizardPage* wz_1;
  controls::TkqvWizardPage* wz_RPV;
  QGroupBox* gb_Auswahl;                  // "Druckvorlage"
  controls::TqlxKeyComboBox* cb_Auswahl;  // key DATEINAME; Tag 99
  QGroupBox* gb_Drucker;                  // "Drucker"
  controls::TqlxKeyComboBox* cb_Drucker;  // key the printer's name, empty for the default; Tag 99
  QGroupBox* gb_Kopien;                   // "Anzahl der Kopien"
  QSpinBox* ed_KopieAnz;                  // Tag 99
  QToolButton* btn_Vorschau;
  QToolButton* btn_Drucken;
  QAction* ax_Drucken;         // F2
  QAction* ax_Abbruch;
  QAction* ax_Vorschau;
  QAction* ax_CheckVariablen;  // visible in admin mode only
  QAction* ax_AnzeigeVariablen;
  QMenu* pu;
  documents::TVorschauDlg* VorschauDlg;
  controls::TqlxParameter* PAR;

  // The state of the current (or last) run, for callers and tests.
  TDruckModus Modus() const { return fModus; }
  QString Verzeichnis() const { return fVerzeichnis; }
  QString DruckVorlage() const { return FDruckVorlage; }
  bool isAbbruch() const { return FAbbruch; }

protected:
  // --- hooks for descendants, in this order --------------------------------------------------
  // Whether an output may start; true.
  virtual bool DruckErlaubt();
  // Before a run: an empty job name takes the chosen template's text, without a dialog the
  // template's name; progress 0; no abort.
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
  // every loop once.
  virtual void NaechsterDatensatz(documents::PageWriter& aReport, const QString& aSchleife, bool& Ende, bool First);
  virtual void NachLetztemDatensatz(documents::PageWriter& aReport, const QString& aSchleife);
  // True prints the project once more on a new page; false.
  virtual bool WeiteresProjekt();
  // The preview's e-mail: subject the job name, file the job name made file-name safe.
  virtual void VorschauDlgInitEMail(QObject* sender, QString& aEmpfaenger, QString& aEmail, QString& aSubject,
                                    QString& aText, QString& aDateiName);
  // The preview's PDF save dialog: the user's documents folder and the safe job name + ".pdf".
  virtual void VorschauDlgInitSaveDlg(QObject* sender, base::FileDialogRequest& aSaveDlg);

  // --- for descendants ---------------------------------------------------------------------------
  documents::TqlxTXTVorlage Vorlage;  // the template engine; its report is RP
  documents::PageWriter RP;           // the page writer of every run
  base::FbConnection* db;             // the main connection
  base::FbTransaction* Tr;            // "tr" of the form (the name tr is QObject::tr here), on db
  base::FbQuery* qu;                  // on Tr
  base::FbDataSet* dt_DruckV;         // on Tr, the template rows
  QProgressBar* tacho;

  QString fVerzeichnis;      // the template folder (PFAD)
  QString FDruckVorlage;     // the template (project) to print
  QString FDruckjobname;     // names the report, the e-mail subject and the PDF file
  QString FPDFDateiname;     // the target of mode PDF
  TDruckModus fModus = TDruckModus::Vorschau;
  QString fDruckTmpname;     // the page stream of the running job (".qlxReport")
  QString tmpProjekt, tmpVorlage, tmpBMP;  // ".vor", ".txt", ".bmp" while the pages are recorded
  QString FqlxPrinterName;   // the printer of "Drucken"; empty: the default printer
  bool FAbbruch = false;
  bool fisLetzterDatensatz = true;  // the record just output is the last of its loop

  // Writes the template (or its bitmap) aName of the folder into aDatei, the letter-paper row
  // first; a name that is not stored leaves aDatei absent. True when a row was found.
  bool VorlageSchreiben(const QString& aName, const QString& aDatei);
  bool BitmapSchreiben(const QString& aName, const QString& aDatei);
  // Refreshes the enabled state of "Drucken" and "Vorschau".
  void AktionenAktualisieren();

private:
  void DialogZeigen(const QString& aVerzeichnis, const QString& aVorlage, int aPageIndex);
  // The common frame of an output run; aLauf executes the report once or per copy.
  void Ausgabe(TDruckModus aModus, const std::function<void()>& aLauf);
  // Runs an action body; an exception is shown once and does not leave the slot.
  void Aktion(const std::function<void()>& aKoerper);
  bool DruckvorlageSuchen(const QString& aName);
  void DruckerListeAufbauen();
  void VariablenZeigen(bool aNurUndefinierte);

  void RPBeforePrint();
  void RPPrint();
  void RPAfterPrint();
  void RPNewPage();
  void VorlageVariable(const QString& aName, QString& aWert);
  void VorlageNextRecord(const QString& aKennung, bool aFirst, bool& aEnde);

  bool m_fehlerGezeigt = false;  // the running output's exception was shown already
  // The templates of the project being prepared that were found, and the names that were not.
  int m_gefundeneVorlagen = 0;
  QStringList m_fehlendeVorlagen;
};

} // namespace quendrel::app

#pragma once

// Tam_RechnungVorlage prints one offer or invoice as a print run (TDruckLauf): it loads the
// document head, names the print job after the document number, takes the standard template of
// the document's kind from the folder "Rechnungen", answers the document's variables (the
// customer's letter address BRIEFADR.*, the head RECHNUNG.*, the positions REX.*) and runs the
// position loop REX_LISTE. Five entry points: preview, print dialog, PDF into the archive, PDF to
// a given file, PDF by e-mail; each does nothing for the ID 0 and reloads the head first. The PDF
// files and the e-mail need no window; the preview and the print dialog show the print wizard
// over this run.
//
// The head and the positions are copied into memory tables by reads that end their transaction,
// so nothing stays open between two prints.

#include "app/data/common/BelegAusgabe.h"
#include "app/printing/DruckLauf.h"
#include "base/core/DateTime.h"

#include <QString>

#include <memory>

namespace quendrel::base {
class FbDataSet;
class TkqvMemTable;
} // namespace quendrel::base

namespace quendrel::app {

using namespace app_data;

class Td_DruckVorlageWizard;

class Tam_RechnungVorlage : public TDruckLauf {
  Q_OBJECT
public:
  // The template folder (PFAD) of offers and invoices.
  static const QString Verzeichnis;

  explicit Tam_RechnungVorlage(QObject* parent = nullptr);
  ~Tam_RechnungVorlage() override;

  // The pages with the standard template in the preview.
  void VorschauRechnung(int aRech_ID);
  // The wizard's dialog on its print page, where the user picks template, printer and copies.
  void Rechnung(int aRech_ID);
  // Archives the document as "<number>.pdf" in the archive folder of its kind. Refuses a document
  // without a number; asks before archiving a document a second time (then under a free name
  // beside the first file; an archive file is never overwritten).
  void PDFArchiv(int aRech_ID);
  // The pages with the standard template into aPDFDateiname; true when the file was written.
  bool PDFErzeugen(int aRech_ID, const QString& aPDFDateiname);
  // A PDF in the folder of sent PDF files, handed to the mail program with the customer's address,
  // the document's subject and body. Refuses a customer without an e-mail address (no PDF is
  // written). True when the mail program got the message.
  bool Email(int aRech_ID);

  // The loaded document (after any entry point).
  int Rech_ID() const { return fRech_ID; }
  int Rech_Art() const { return fRech_Art; }
  QString Rech_RechNr() const { return fRech_RechNr; }
  int Kunde_ID() const { return fKunde_ID; }
  // The standard template of the loaded document's kind.
  QString StandardVorlage() const;
  // The print wizard over this run ("Druck Angebote/Rechnungen"), made on first use.
  Td_DruckVorlageWizard& Wizard();

  void VorschauDlgInitEMail(QObject* sender, QString& aEmpfaenger, QString& aEmail, QString& aSubject, QString& aText,
                            QString& aDateiName) override;

protected:
  void VariableMitPunkt(documents::PageWriter& aReport, const QString& aName, QString& aWert, const QString& aFeld,
                        const QString& aPrefix) override;
  void NaechsterDatensatz(documents::PageWriter& aReport, const QString& aSchleife, bool& Ende, bool First) override;

private:
  // Loads the head of aRech_ID and takes kind, date, number and customer; the job name becomes
  // the number (empty: the wizard names the job after the template).
  void DokumentLaden(int aRech_ID);
  // The positions of the loaded document in LOS, POS order, with the article number.
  void PositionenOeffnen();
  // The whole position table at the current position, with its header repeated on every page.
  void PositionstabelleDrucken(documents::PageWriter& aReport);
  void TabsSetzen(documents::PageWriter& aReport, int aLinien);
  void KopfDrucken(documents::PageWriter& aReport);
  // A new page with the table header when the current line no longer fits.
  void PlatzSichern(documents::PageWriter& aReport);
  void laden(base::TkqvMemTable& aZiel, const QString& aSQL);

  std::unique_ptr<Td_DruckVorlageWizard> m_wizard;
  base::FbDataSet* dt_Lader;     // reads on the run's transaction
  base::TkqvMemTable* dt_Rech;   // the head row of RE_RECHNUNG
  base::TkqvMemTable* dt_Rex;    // the positions with A.ARTNR

  int fRech_ID = 0;
  int fRech_Art = 0;
  base::TDateTime fRech_Datum = 0;
  QString fRech_RechNr;
  int fKunde_ID = 0;
  int fListe_Anz = 0;
  int fListe_i = 0;
};

// The program's one print run of documents (with its wizard), created on first use and freed
// when the program ends (or by FreigebenRechnungVorlage, after which the next call makes a new one).
Tam_RechnungVorlage& am_RechnungVorlage();
void FreigebenRechnungVorlage();

// The output of offers and invoices for their screens (IBelegAusgabe) over am_RechnungVorlage.
// An exception of an entry point is shown (once) and does not leave it.
class TRechnungVorlageAusgabe : public IBelegAusgabe {
public:
  void VorschauRechnung(int aRech_ID) override;
  void Rechnung(int aRech_ID) override;
  void PDFArchiv(int aRech_ID) override;
  bool PDFErzeugen(int aRech_ID, const QString& aPDFDateiname) override;
  void Email(int aRech_ID) override;
};

// Installs TRechnungVorlageAusgabe as the program's BelegAusgabe().
void RechnungVorlageAusgabeInstallieren();
// Installs the address-print dialog (documents' d_DruckAnschrift) behind Tdmget::DruckAnschrift.
void DruckAnschriftDialogInstallieren();

} // namespace quendrel::app

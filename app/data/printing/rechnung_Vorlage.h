#pragma once

// Tam_RechnungVorlage prints one offer or invoice as a print run (TDruckLauf): it loads the
// document head, names the print job after the document number, takes the standard template of
// the document's kind from the folder "Rechnungen", answers the document's variables (the
// customer's letter address BRIEFADR.*, the head RECHNUNG.*, the positions REX.*) and runs the
// position loop REX_LISTE. The entry points here need no window: PDF into the archive, PDF to a
// given file, PDF by e-mail; each does nothing for the ID 0 and reloads the head first. The
// preview and the print dialog are the window library's (app/rechnungdruck/RechnungAusgabe.h):
// they load the document here and start the run from the print wizard.
//
// The head and the positions are copied into memory tables by reads that end their transaction,
// so nothing stays open between two prints.

#include "app/data/printing/DruckLauf.h"
#include "base/core/DateTime.h"

#include <QString>

namespace quendrel::base {
class FbDataSet;
class TkqvMemTable;
} // namespace quendrel::base

namespace quendrel::app_data {

class Tam_RechnungVorlage : public TDruckLauf {
  Q_OBJECT
public:
  // The template folder (PFAD) of offers and invoices.
  static const QString Verzeichnis;

  explicit Tam_RechnungVorlage(QObject* parent = nullptr);
  ~Tam_RechnungVorlage() override;

  // Loads the head of aRech_ID and takes kind, date, number and customer; the job name becomes
  // the number (empty: the run names the job after the template). A read error is shown in the
  // database error box and ends the caller quietly (EAbort).
  void DokumentLaden(int aRech_ID);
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

  void VorschauDlgInitEMail(QObject* sender, QString& aEmpfaenger, QString& aEmail, QString& aSubject, QString& aText,
                            QString& aDateiName) override;

protected:
  void VariableMitPunkt(documents::PageWriter& aReport, const QString& aName, QString& aWert, const QString& aFeld,
                        const QString& aPrefix) override;
  void NaechsterDatensatz(documents::PageWriter& aReport, const QString& aSchleife, bool& Ende, bool First) override;

private:
  // DokumentLaden without showing its error.
  void KopfLaden(int aRech_ID);
  // The positions of the loaded document in LOS, POS order, with the article number.
  void PositionenOeffnen();
  // The whole position table at the current position, with its header repeated on every page.
  void PositionstabelleDrucken(documents::PageWriter& aReport);
  void TabsSetzen(documents::PageWriter& aReport, int aLinien);
  void KopfDrucken(documents::PageWriter& aReport);
  // A new page with the table header when the current line no longer fits.
  void PlatzSichern(documents::PageWriter& aReport);
  void laden(base::TkqvMemTable& aZiel, const QString& aSQL);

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

} // namespace quendrel::app_data

#pragma once

// The printing of offers and invoices for the screens: the program's print run of documents
// (Tam_RechnungVorlage, headless, app/data/printing/rechnung_Vorlage.h) with its print wizard
// "Druck Angebote/Rechnungen". The preview and the print dialog load the document into the run
// and start it from the wizard; the PDF files and the e-mail are the run's own.

#include "app/data/common/BelegAusgabe.h"
#include "app/data/printing/rechnung_Vorlage.h"

#include <QObject>

#include <memory>

namespace quendrel::app {

using namespace app_data;

class Td_DruckVorlageWizard;

class TRechnungDruck : public QObject {
  Q_OBJECT
public:
  explicit TRechnungDruck(QObject* parent = nullptr);
  ~TRechnungDruck() override;

  Tam_RechnungVorlage& Lauf() { return m_lauf; }
  // The print wizard over the run ("Druck Angebote/Rechnungen"), made on first use.
  Td_DruckVorlageWizard& Wizard();

  // The pages with the standard template in the preview; nothing for the ID 0.
  void VorschauRechnung(int aRech_ID);
  // The wizard's dialog on its print page, where the user picks template, printer and copies;
  // nothing for the ID 0.
  void Rechnung(int aRech_ID);

private:
  Tam_RechnungVorlage m_lauf;
  std::unique_ptr<Td_DruckVorlageWizard> m_wizard;  // goes before the run it serves
};

// The program's one print run of documents with its wizard, created on first use and freed when
// the program ends (or by FreigebenRechnungVorlage, after which the next call makes a new one).
TRechnungDruck& am_RechnungVorlage();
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

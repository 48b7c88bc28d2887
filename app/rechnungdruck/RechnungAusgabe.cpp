/*
 * Lets the screens preview, print, archive and mail offers and invoices. One shared
 * TRechnungDruck, created on demand, holds the run m_lauf and the print wizard; preview and print
 * load the document into the run before they start the wizard on it. TRechnungVorlageAusgabe
 * forwards each call to this object and keeps ordinary exceptions away from the screens. The two
 * install functions register the output object and the address dialog for use elsewhere.
 */
#include "app/rechnungdruck/RechnungAusgabe.h"

#include "app/data/common/dm_Get.h"
#include "app/druckwizard/dDruckVorlageWizard.h"
#include "base/core/Exceptions.h"
#include "documents/printdialogs/dDruckAnschrift.h"

#include <QCoreApplication>
#include <QPointer>

namespace quendrel::app {

using namespace quendrel::base;

TRechnungDruck::TRechnungDruck(QObject* parent) : QObject(parent) {
  setObjectName(QStringLiteral("am_RechnungDruck"));
}

TRechnungDruck::~TRechnungDruck() = default;

Td_DruckVorlageWizard& TRechnungDruck::Wizard() {
  // The wizard is built once and given the address of m_lauf, which DokumentLaden fills for each
  // document.
  if (!m_wizard) {
    m_wizard = std::make_unique<Td_DruckVorlageWizard>(&m_lauf);
    m_wizard->setObjectName(QStringLiteral("am_RechnungVorlage"));
    m_wizard->setWindowTitle(QStringLiteral("Druck Angebote/Rechnungen"));
  }
  return *m_wizard;
}

void TRechnungDruck::VorschauRechnung(int aRech_ID) {
  if (aRech_ID == 0)
    return;
  // The load has to come first, because the next line asks the run for its standard template.
  m_lauf.DokumentLaden(aRech_ID);
  Wizard().Vorschau(Tam_RechnungVorlage::Verzeichnis, m_lauf.StandardVorlage());
}

void TRechnungDruck::Rechnung(int aRech_ID) {
  if (aRech_ID == 0)
    return;
  m_lauf.DokumentLaden(aRech_ID);
  Wizard().Execute(Tam_RechnungVorlage::Verzeichnis, QString(), 1);
}

// ---------------------------------------------------------------------------------------------

namespace {

QPointer<TRechnungDruck>& druckZeiger() {
  // A QPointer turns null when its object is deleted, so am_RechnungVorlage can create a new one
  // after FreigebenRechnungVorlage.
  static QPointer<TRechnungDruck> druck;
  return druck;
}

// Every error reached the user already (the document's load, or the run); none leaves the entry.
template <class F>
void ohneAusnahme(F&& f) {
  try {
    f();
  } catch (const EProgrammEnde&) {
    // The exception that ends the program is passed on; its handler stands first so that the
    // general one below cannot swallow it.
    throw;
  } catch (const std::exception&) {
  }
}

} // namespace

TRechnungDruck& am_RechnungVorlage() {
  QPointer<TRechnungDruck>& druck = druckZeiger();
  if (!druck) {
    druck = new TRechnungDruck(nullptr);
    // If the object was freed earlier, the guard is null and the delete at quit does nothing.
    QPointer<TRechnungDruck> guard(druck);
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, druck, [guard] { delete guard.data(); });
  }
  return *druck;
}

void FreigebenRechnungVorlage() {
  // Deleting a null pointer has no effect, so this may be called even if nothing was ever printed.
  delete druckZeiger().data();
}

// ---------------------------------------------------------------------------------------------
// The output for the screens

void TRechnungVorlageAusgabe::VorschauRechnung(int aRech_ID) {
  ohneAusnahme([&] { am_RechnungVorlage().VorschauRechnung(aRech_ID); });
}

void TRechnungVorlageAusgabe::Rechnung(int aRech_ID) {
  ohneAusnahme([&] { am_RechnungVorlage().Rechnung(aRech_ID); });
}

void TRechnungVorlageAusgabe::PDFArchiv(int aRech_ID) {
  ohneAusnahme([&] { am_RechnungVorlage().Lauf().PDFArchiv(aRech_ID); });
}

bool TRechnungVorlageAusgabe::PDFErzeugen(int aRech_ID, const QString& aPDFDateiname) {
  // Stays false when PDFErzeugen throws, so the caller sees the failure in the result.
  bool ok = false;
  ohneAusnahme([&] { ok = am_RechnungVorlage().Lauf().PDFErzeugen(aRech_ID, aPDFDateiname); });
  return ok;
}

void TRechnungVorlageAusgabe::Email(int aRech_ID) {
  ohneAusnahme([&] { am_RechnungVorlage().Lauf().Email(aRech_ID); });
}

void RechnungVorlageAusgabeInstallieren() {
  // Static because only its address is handed over, and the object has to outlive this call.
  static TRechnungVorlageAusgabe ausgabe;
  SetBelegAusgabe(&ausgabe);
}

void DruckAnschriftDialogInstallieren() {
  // The values are passed to the dialog's record by position, so their order must match its
  // fields.
  SetDruckAnschriftDialog([](const TDruckAnschriftZeilen& a) {
    return documents::d_DruckAnschrift()->Anschrift(documents::TDruckAnschrift_Record{a.AN1, a.AN2, a.AN3, a.STR,
                                                                                      a.PLZ, a.ORT});
  });
}

} // namespace quendrel::app

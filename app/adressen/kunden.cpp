/*
 * Narrows the address list to kind 3 and adds a page with the invoices of the current customer.
 * Each time the details are shown, DetailAnzeigen passes the current ID on to the invoices frame.
 */
#include "app/adressen/kunden.h"

#include "app/rechnungsteile/kunde_RechFrame.h"

#include "base/db/FbDataSet.h"

#include <QTabWidget>
#include <QVBoxLayout>

namespace quendrel::app {

Tam_Kunden::Tam_Kunden(QWidget* owner) : Tam_Adressen(owner) {
  setObjectName(QStringLiteral("am_Kunden"));
  pc_Rech = new QWidget(pc);
  pc_Rech->setObjectName(QStringLiteral("pc_Rech"));
  pc->addTab(pc_Rech, QStringLiteral("Rechnungen"));
}

Tam_Kunden::~Tam_Kunden() = default;

QString Tam_Kunden::qlxGetCaption() { return QStringLiteral("Kunden"); }

void Tam_Kunden::kqvFrameAfterCreate() {
  // The invoices frame comes before the base's first refresh, which shows the first customer.
  if (!frRechnungen) {
    frRechnungen = new Tam_KundeRechFrame(pc_Rech);
    frRechnungen->setObjectName(QStringLiteral("frRechnungen"));
    auto* layout = new QVBoxLayout(pc_Rech);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frRechnungen);
  }
  Tam_Adressen::kqvFrameAfterCreate();
}

void Tam_Kunden::DetailAnzeigen() {
  Tam_Adressen::DetailAnzeigen();
  // Details may be shown before the frame exists. With no current row the frame gets 0, so it
  // doesn't keep the previous customer's ID.
  if (frRechnungen)
    frRechnungen->SetKunden_ID(dt->Active() && !dt->IsEmpty() ? dt->FieldByName(QStringLiteral("ID"))->AsInteger()
                                                              : 0);
}

void Tam_Kunden::parBeforeLaden() {
  FAdressArt = 3;
  pc->setTabText(pc->indexOf(pc_Seite1), QStringLiteral("Kunde"));
}

} // namespace quendrel::app

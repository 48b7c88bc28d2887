#include "app/adressen/kunden.h"

#include <QTabWidget>

namespace quendrel::app {

Tam_Kunden::Tam_Kunden(QWidget* owner) : Tam_Adressen(owner) {
  setObjectName(QStringLiteral("am_Kunden"));
  // The customer's documents come here with their own frame.
  pc_Rech = new QWidget(pc);
  pc_Rech->setObjectName(QStringLiteral("pc_Rech"));
  pc->addTab(pc_Rech, QStringLiteral("Rechnungen"));
}

Tam_Kunden::~Tam_Kunden() = default;

QString Tam_Kunden::qlxGetCaption() { return QStringLiteral("Kunden"); }

void Tam_Kunden::parBeforeLaden() {
  FAdressArt = 3;
  pc->setTabText(pc->indexOf(pc_Seite1), QStringLiteral("Kunde"));
}

} // namespace quendrel::app

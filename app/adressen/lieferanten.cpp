/*
 * Narrows the address list to kind 2 and adds a button that starts the Datanorm import for the
 * current supplier. The import takes its prefix and folder from that supplier's row.
 */
#include "app/adressen/lieferanten.h"

#include "app/data/datanorm/dm_ImportDatanorm.h"
#include "controls/memo/ql7_Memo.h"
#include "base/db/FbDataSet.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

Tam_Lieferanten::Tam_Lieferanten(QWidget* owner) : Tam_Adressen(owner) {
  setObjectName(QStringLiteral("am_Lieferanten"));
  pa_Datanorm = new QWidget(pc_Seite1);
  pa_Datanorm->setObjectName(QStringLiteral("pa_Datanorm"));
  bb_Datanorm = new QPushButton(QStringLiteral("Datanorm"), pa_Datanorm);
  bb_Datanorm->setObjectName(QStringLiteral("bb_Datanorm"));
  auto* l = new QHBoxLayout(pa_Datanorm);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(bb_Datanorm);
  l->addStretch(1);
  // Between the address tool bar and the details.
  auto* seite = static_cast<QVBoxLayout*>(pc_Seite1->layout());
  // Inserting at the memo's own index moves the memo down: with the memo at 4, the panel takes 4
  // and the memo becomes 5.
  seite->insertWidget(seite->indexOf(me_Adresse), pa_Datanorm);
  connect(bb_Datanorm, &QPushButton::clicked, this, &Tam_Lieferanten::DatanormImportieren);
}

// Returns what the import returns, or 0 without starting it when there is no current row.
int Tam_Lieferanten::DatanormImportieren() {
  if (!dt->Active() || dt->IsEmpty())
    return 0;
  return dmImportDatanorm().ImportDatanorm(dt->FieldByName(QStringLiteral("DATANORMVORSILBE"))->AsString(),
                                           dt->FieldByName(QStringLiteral("DATANORMVERZEICHNIS"))->AsString());
}

Tam_Lieferanten::~Tam_Lieferanten() = default;

QString Tam_Lieferanten::qlxGetCaption() { return QStringLiteral("Lieferanten"); }

void Tam_Lieferanten::parBeforeLaden() {
  FAdressArt = 2;
  pc->setTabText(pc->indexOf(pc_Seite1), QStringLiteral("Lieferant"));
}

} // namespace quendrel::app

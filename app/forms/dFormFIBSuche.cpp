#include "app/forms/dFormFIBSuche.h"

#include "app/database/dm_Datenbank.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"

#include <QAction>
#include <QVBoxLayout>

namespace quendrel::app {

Td_FormFIBSuche::Td_FormFIBSuche(QWidget* parent) : controls::Td_FormF2(parent) {
  setObjectName(QStringLiteral("d_FormFIBSuche"));
  setWindowTitle(QStringLiteral("d_FormFIBSuche"));
  ax_OK->setText(QStringLiteral("OK"));

  base::FbConnection* db = &Datenbank().db();
  Tr = new base::FbTransaction(db, this); // created inactive
  Tr->setObjectName(QStringLiteral("tr"));
  dt = new base::FbDataSet(this);
  dt->setObjectName(QStringLiteral("dt"));
  dt->SetConnection(db);
  dt->SetTransaction(Tr);
  dt->DateTimeDisplayFormat = QStringLiteral("dd.mm.yyyy HH:mm");
  dt->TimeDisplayFormat = QStringLiteral("HH:mm");
  qu = new base::FbQuery(db, Tr);

  bp = new controls::TqlxBrowserCxPanel(pa_Client);
  bp->setObjectName(QStringLiteral("bp"));
  bp->SetBrowserPanelModus(controls::TqlxBrowserPanelModus::bp_RowSelect);
  bp->SetDataSource(dt);
  bp->qlxAutoRefresh = true;
  bp->SetOnDblClick([this](QObject*) { bpDblClick(); });
  ClientLayout()->addWidget(bp, 1);

  OnActivate = [this](QObject*) { bp->SetFocus(); };
}

Td_FormFIBSuche::~Td_FormFIBSuche() {
  bp->SetDataSource(nullptr);
  delete qu;
}

void Td_FormFIBSuche::bpDblClick() {
  if (dt->Active())
    ax_OK->trigger();
}

} // namespace quendrel::app

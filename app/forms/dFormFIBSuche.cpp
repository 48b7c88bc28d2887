/*
 * Builds the frame of a pick list around one FbDatenTrio, whose data set feeds the grid. The
 * constructor only wires things up; reading starts with ListeOeffnen and stops with
 * ListeSchliessen.
 */
#include "app/forms/dFormFIBSuche.h"

#include "app/data/database/dm_Datenbank.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/db/FbDataSet.h"
#include "base/db/FbDatenTrio.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"

#include <QAction>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

Td_FormFIBSuche::Td_FormFIBSuche(QWidget* parent) : controls::Td_FormF2(parent) {
  setObjectName(QStringLiteral("d_FormFIBSuche"));
  // The dialogs name what they look for; the base only says that it searches.
  setWindowTitle(QStringLiteral("Suchen"));
  ax_OK->setText(QStringLiteral("OK"));

  // m_daten keeps ownership: Tr, dt and qu are borrowed from it, so they must not be deleted here
  // and are valid only as long as it lives.
  m_daten = std::make_unique<base::FbDatenTrio>(this, &Datenbank().db());
  Tr = m_daten->Tr();
  dt = m_daten->dt();
  qu = m_daten->qu();
  dt->DateTimeDisplayFormat = QStringLiteral("dd.mm.yyyy HH:mm");
  dt->TimeDisplayFormat = QStringLiteral("HH:mm");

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
  // Members are destroyed before the base class deletes the child widgets, so bp outlives m_daten;
  // detached here, it holds no pointer to a dead dt.
  bp->SetDataSource(nullptr);
}

void Td_FormFIBSuche::ListeOeffnen() {
  m_daten->OeffnenLesend();
}

void Td_FormFIBSuche::ListeSchliessen() {
  m_daten->Schliessen();
}

void Td_FormFIBSuche::bpDblClick() {
  if (dt->Active())
    ax_OK->trigger();
}

} // namespace quendrel::app

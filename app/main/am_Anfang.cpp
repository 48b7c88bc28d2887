/*
 * Builds the start page: a status view on the left and a column with two buttons on the right. The
 * constructor makes the actions, panels and buttons, while the status view follows in
 * kqvFrameAfterCreate. The view gets its content through a callback to StatusAnzeige, so a refresh
 * of the page means asking the view to refresh. The commands for reloading and for the own address
 * both end in qlxRefresh, which also ends the frame's own transaction if one is open.
 */
#include "app/main/am_Anfang.h"

#include "app/adressen/adressen_Eingabe.h"
#include "app/data/common/dm_Get.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/main/am_Main.h"
#include "app/data/settings/dm_Par.h"
#include "base/sys/ql7_sys.h"
#include "controls/textview/rv_Minimal.h"

#include <QAction>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

// Tr is declared before qu and is therefore constructed first, which qu needs because it takes
// Tr's address. The connection module must exist before the frame is made, as both take its
// database.
Tam_AnfangFrame::Tam_AnfangFrame(QWidget* owner)
    : controls::TdFrame(owner), Tr(&Datenbank().db()), qu(&Datenbank().db(), &Tr) {
  setObjectName(QStringLiteral("am_AnfangFrame"));

  ax_Refrexh = ax->Add(QStringLiteral("ax_Refrexh"), QStringLiteral("Aktualisieren"), {},
                       [this] { ax_RefrexhExecute(); });
  ax_EigeneAdresse = ax->Add(QStringLiteral("ax_EigeneAdresse"), QStringLiteral("Eigene Adresse"), {},
                             [this] { ax_EigeneAdresseExecute(); });
  ax_Backup = ax->Add(QStringLiteral("ax_Backup"), QStringLiteral("Datensicherung"), {},
                      [this] { ax_BackupExecute(); });
  ax_SucheNameStrasse = ax->Add(QStringLiteral("ax_SucheNameStrasse"), QStringLiteral("Fall suchen"),
                                QKeySequence(Qt::CTRL | Qt::Key_F));
  ax_SucheNameStrasse->setProperty("Category", QStringLiteral("Navigation"));

  pa_Status = new QWidget(this);
  pa_Status->setObjectName(QStringLiteral("pa_Status"));
  pa_R = new QWidget(this);
  pa_R->setObjectName(QStringLiteral("pa_R"));

  // The button takes its caption from the action, so the actions have to be created before the
  // buttons.
  bb_EigeneAdresse = new QPushButton(ax_EigeneAdresse->text(), pa_R);
  bb_EigeneAdresse->setObjectName(QStringLiteral("bb_EigeneAdresse"));
  // The click goes through the action, so a disabled action ignores it.
  connect(bb_EigeneAdresse, &QPushButton::clicked, ax_EigeneAdresse, &QAction::trigger);
  bb_Backup = new QPushButton(ax_Backup->text(), pa_R);
  bb_Backup->setObjectName(QStringLiteral("bb_Backup"));
  connect(bb_Backup, &QPushButton::clicked, ax_Backup, &QAction::trigger);

  auto* rechts = new QVBoxLayout(pa_R);
  rechts->addWidget(bb_EigeneAdresse);
  rechts->addStretch(1);
  rechts->addWidget(bb_Backup);

  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pa_Status, 1);
  layout->addWidget(pa_R);
}

Tam_AnfangFrame::~Tam_AnfangFrame() = default;

// StatusAnzeige dereferences frvStatus, so the pointer has to be set before the view is asked for
// content; that is why the first refresh comes last. The view's width argument leaves 290 pixels
// of the panel free: a panel of 1000 gives 710.
void Tam_AnfangFrame::kqvFrameAfterCreate() {
  controls::TdFrame::kqvFrameAfterCreate();
  // The view fills the status panel, which has its size by now.
  frvStatus = new controls::Tam_rvMinimal(
      pa_Status, [this] { StatusAnzeige(); }, 160, pa_Status->width() - 290, 120);
  frvStatus->setObjectName(QStringLiteral("frvStatus"));
  frvStatus->show();
  qlxRefresh();
}

QString Tam_AnfangFrame::qlxGetCaption() {
  return QStringLiteral("Anfang");
}

void Tam_AnfangFrame::qlxRefresh() {
  controls::TdFrame::qlxRefresh();
  bAufbau = false;
  // The view does not exist until kqvFrameAfterCreate has run, and a refresh before that must do
  // no harm.
  if (frvStatus)
    frvStatus->qlxRefresh();
  // Nothing on this page is saved through Tr, so an open transaction is rolled back rather than
  // left standing until the next refresh.
  if (Tr.InTransaction())
    Tr.Rollback();
}

void Tam_AnfangFrame::StatusAnzeige() {
  controls::Tam_rvMinimal& v = *frvStatus;
  v.Druckjobname = qlxGetCaption();
  v.Spalte2H1H1(QStringLiteral("Firma"), dmget().StammFBN(QStringLiteral("FIRMA_1")));
  // The empty label puts the second and third name lines under the first without repeating
  // "Firma".
  v.Spalte2(QString(), dmget().StammFBN(QStringLiteral("FIRMA_2")));
  v.Spalte2(QString(), dmget().StammFBN(QStringLiteral("FIRMA_3")));
  v.HR(1, 2);
  v.Spalte2H1Text(QStringLiteral("Verbunden mit"), Datenbank().VerbundenMit());
  v.Spalte2(QStringLiteral("Programmversion"), base::GetVersionsInfo(QCoreApplication::applicationFilePath()));
  v.HR(0, 2);
  v.Spalte2(QStringLiteral("Datenbanktools"), QStringLiteral("FIB"));
  v.HR(0, 2);
  v.AddLogoTarlowObenRechts();
}

void Tam_AnfangFrame::ax_RefrexhExecute() {
  ax_Refrexh->setEnabled(false);
  // The destructor enables the action again on every way out, including an exception from one of
  // the refreshes.
  struct Wieder {
    QAction* a;
    ~Wieder() { a->setEnabled(true); }
  } wieder{ax_Refrexh};
  // The cached settings come first, so that the page is rebuilt after they are renewed.
  dmFast().qlxRefresh();
  qlxRefresh();
}

void Tam_AnfangFrame::ax_EigeneAdresseExecute() {
  am_AdressenEingabe().EigeneAdresse();
  qlxRefresh();
}

void Tam_AnfangFrame::ax_BackupExecute() {
  MainDialoge().Datensicherung();
}

} // namespace quendrel::app

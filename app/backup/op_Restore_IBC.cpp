/*
 * Lets the user pick a backup file and restores the database from it while the dialog is still
 * open. Execute and ExecuteNachDefekt differ in where the proposed file name comes from and in
 * fBeimStart, which RestoreAusfuehren hands to the run. OK reaches done, and the window closes
 * only if RestoreAusfuehren returns true. The lines and the error count of the run stay in
 * sl_Meldung and fFehlerAnz for the caller.
 */
#include "app/backup/op_Restore_IBC.h"

#include "app/backup/FormSLProtokoll.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/ParNamen.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/Exceptions.h"
#include "base/core/UiServices.h"
#include "base/db/kqvIBConfigFile.h"
#include "base/sys/ql7_sys.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

Tam_Restore_IBC::Tam_Restore_IBC(QWidget* parent) : Td_FormF2(parent) {
  setObjectName(QStringLiteral("am_Restore_IBC"));
  setWindowTitle(QStringLiteral("Rücksichern der Datenbank (Restore)"));
  ax_OK->setText(QStringLiteral("Rücksichern"));
  resize(560, 130);

  ax_Select = new QAction(QStringLiteral("..."), this);
  ax_Select->setObjectName(QStringLiteral("ax_Select"));
  // A tool button shows the icon text, which Qt derives from the text without a trailing "...".
  ax_Select->setIconText(ax_Select->text());
  ax_Select->setToolTip(QStringLiteral("Datei auswählen"));
  // The action drives the tool button through setDefaultAction below, so a click on sb_Select ends
  // in ax_SelectExecute.
  connect(ax_Select, &QAction::triggered, this, [this] { ax_SelectExecute(); });

  auto* zeile = new QWidget(pa_Client);
  auto* layout = new QHBoxLayout(zeile);
  lb_Restore = new QLabel(QStringLiteral("Rücksichern von"), zeile);
  ed_Restore = new QLineEdit(zeile);
  ed_Restore->setObjectName(QStringLiteral("ed_Restore"));
  sb_Select = new QToolButton(zeile);
  sb_Select->setObjectName(QStringLiteral("sb_Select"));
  sb_Select->setDefaultAction(ax_Select);
  layout->addWidget(lb_Restore);
  layout->addWidget(ed_Restore, 1);
  layout->addWidget(sb_Select);
  ClientLayout()->addWidget(zeile);
  ClientLayout()->addStretch(1);
  bAufbau = false;
}

Tam_Restore_IBC::~Tam_Restore_IBC() = default;

bool Tam_Restore_IBC::Execute() {
  TDatenbank& datenbank = Datenbank();
  const QString conf = datenbank.GetIBConfName();
  if (!QFile::exists(conf)) {
    base::FehlerMeldung(QStringLiteral("Datei\r") + conf + QStringLiteral("\rnicht vorhanden."));
    base::Abort();
  }
  base::ReadTextLines(conf, sl);
  fKonfig = TDatensicherungKonfig::AusZeilen(sl);
  // Set on each call because the dialog object is reused and ExecuteNachDefekt turns the flag on.
  fBeimStart = false;
  // The lambda lets RestoreVorschlag ask for the stored target with a default of its own; here it
  // reads the settings, which needs the main connection.
  ed_Restore->setText(RestoreVorschlag(
      conf, fKonfig, [](const QString& vorgabe) { return dmPar().getString(cParDatensicherungZiel, vorgabe); },
      TGemerkteSicherung::Lesen(conf).Restore));
  return ShowModal() == QDialog::Accepted;
}

bool Tam_Restore_IBC::ExecuteNachDefekt() {
  const QString conf = Datenbank().GetIBConfName();
  base::ReadTextLines(conf, sl);
  fKonfig = TDatensicherungKonfig::AusZeilen(sl);
  // Must be set before ShowModal, since the restore runs inside it and reads the flag there. It is
  // cleared again once the dialog has closed.
  fBeimStart = true;
  // Without a connection the settings cannot be read: the backup this workstation remembers,
  // else the default name.
  ed_Restore->setText(RestoreVorschlag(
      conf, fKonfig, [](const QString& vorgabe) { return vorgabe; }, TGemerkteSicherung::Lesen(conf).Restore));
  const bool wiederhergestellt = ShowModal() == QDialog::Accepted;
  fBeimStart = false;
  return wiederhergestellt;
}

void Tam_Restore_IBC::ax_SelectExecute() {
  base::FileDialogRequest r;
  r.caption = QStringLiteral("Gewünschte Datensicherung auswählen");
  // The current entry is split for the file dialog: "/sicherung/db.gbk" gives the folder
  // "/sicherung" and the file name "db.gbk".
  const QFileInfo aktuell(ed_Restore->text().trimmed());
  r.folder = aktuell.path();
  r.fileName = aktuell.fileName();
  r.filter = QStringLiteral("Datensicherungen (*.gbk)");
  QString datei;
  // When the file dialog is cancelled, the edit keeps its text.
  if (base::Ui().OpenFileDialog(r, datei))
    ed_Restore->setText(datei);
}

// Returning without the base call is what keeps the window open: during a run, and after a restore
// that failed, so the user can choose another file and try again.
void Tam_Restore_IBC::done(int result) {
  if (fLaeuft)
    return;
  if (result == QDialog::Accepted && !RestoreAusfuehren())
    return;
  Td_FormF2::done(result);
}

bool Tam_Restore_IBC::RestoreAusfuehren() {
  fLaeuft = true;
  bb_OK->setEnabled(false);
  bb_Cancel->setEnabled(false);
  // The destructor lifts the lock on each way out, including the rethrow below, so the dialog can
  // be used again after a failure.
  struct Zurueck {
    Tam_Restore_IBC* f;
    ~Zurueck() {
      f->fLaeuft = false;
      f->bb_OK->setEnabled(true);
      f->bb_Cancel->setEnabled(true);
    }
  } zurueck{this};

  TFormSLProtokoll protokoll;
  TRestoreLauf lauf(fKonfig, protokoll);
  TDatenbank& datenbank = Datenbank();
  lauf.IBConfName = datenbank.GetIBConfName();
  lauf.DBName = datenbank.GetDBName();
  lauf.ClientLibrary = datenbank.GetLibraryName();
  lauf.BackupDatei = ed_Restore->text();
  lauf.BeimStart = fBeimStart;
  // Starts as false, so an exception swallowed below counts as a failed restore and done() leaves
  // the dialog open.
  bool ok = false;
  try {
    ok = lauf.Ruecksichern();
  } catch (const base::EProgrammEnde&) {
    // EProgrammEnde is caught ahead of the general handler so that it travels on to the caller and
    // is not taken for an ordinary restore error.
    throw;
  } catch (const std::exception&) {
    // Already shown in the connection error box; the dialog stays open.
  }
  // Copied after the try block, so the protocol of a run that ended in a swallowed exception is
  // kept as well. lauf is declared outside the block for this reason.
  sl_Meldung = lauf.Meldungen();
  fFehlerAnz = lauf.FehlerAnz();
  return ok;
}

Tam_Restore_IBC& am_Restore_IBC() {
  return *controls::TKqvForm::AutoCreate<Tam_Restore_IBC>();
}

bool WiederherstellenMitDialog() {
  return am_Restore_IBC().Execute();
}

bool WiederherstellenNachDefekt() {
  return am_Restore_IBC().ExecuteNachDefekt();
}

} // namespace quendrel::app

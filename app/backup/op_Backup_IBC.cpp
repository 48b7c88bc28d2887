/*
 * Asks for the target folder and naming mode of a backup, runs it inside the modal dialog and
 * stores the choices after a good run. Execute fills the fields from config file and settings and
 * then blocks in ShowModal. Pressing OK leads to done, which calls BackupAusfuehren before the
 * window closes. That method leaves allesOK and fLetzterDateiname behind, and Execute reads both
 * once ShowModal has returned.
 */
#include "app/backup/op_Backup_IBC.h"

#include "app/backup/FormSLProtokoll.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/ParNamen.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/Exceptions.h"
#include "base/date/ql7_Datum.h"
#include "base/db/kqvIBConfigFile.h"
#include "base/sys/ql7_sys.h"
#include "controls/forms/ql7_Groupbox.h"

#include <QAction>
#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace quendrel::app {

using namespace app_data;

Tam_Backup_IBC::Tam_Backup_IBC(QWidget* parent) : Td_FormF2(parent) {
  setObjectName(QStringLiteral("am_Backup_IBC"));
  setWindowTitle(QStringLiteral("Datensicherung (Backup IBC)"));
  ax_OK->setText(QStringLiteral("Sichern"));
  resize(560, 300);

  auto* inhalt = new QWidget;
  auto* zielLayout = new QVBoxLayout(inhalt);
  zielLayout->setContentsMargins(0, 0, 0, 0);
  ed_Ziel = new QLineEdit(inhalt);
  ed_Ziel->setObjectName(QStringLiteral("ed_Ziel"));
  lb_Ziel = new QLabel(QStringLiteral("Das Ziel der Datensicherung, muss in einem Verzeichnis liegen, in das der "
                                      "Datenbankserver schreiben darf."),
                       inhalt);
  lb_Ziel->setWordWrap(true);
  zielLayout->addWidget(ed_Ziel);
  zielLayout->addWidget(lb_Ziel);
  GroupBox1 = controls::Gruppe(
      pa_Client, QStringLiteral("GroupBox1"),
      QStringLiteral("Zielverzeichnis der Sicherung (Der Dateiname wird aus dem Namen der Datenbank gebildet)"), inhalt);
  GroupBox1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  ClientLayout()->addWidget(GroupBox1);

  rg_Modus = new QGroupBox(QStringLiteral("Wie soll gesichert werden?"), pa_Client);
  rg_Modus->setObjectName(QStringLiteral("rg_Modus"));
  bg_Modus = new QButtonGroup(rg_Modus);
  auto* modusLayout = new QVBoxLayout(rg_Modus);
  const QStringList texte{
      QStringLiteral("eine Datei mit Namen der Datenbank"), QStringLiteral("eine Datei mit Namen der Datenbank plus Datum"),
      QStringLiteral("vier Dateien 1-Name der Datenbank 2- plus Jahr 3 plus Kalenderwoche 4- plus Wochentag")};
  // The button id is the index in texte and also the mode number that Modus() returns and
  // SetModus() looks up, so reordering the texts would change what a stored mode means.
  for (int i = 0; i < texte.size(); ++i) {
    auto* b = new QRadioButton(texte[i], rg_Modus);
    b->setObjectName(QStringLiteral("rb_Modus%1").arg(i));
    bg_Modus->addButton(b, i);
    modusLayout->addWidget(b);
  }
  ClientLayout()->addWidget(rg_Modus);
  ClientLayout()->addStretch(1);
  bAufbau = false;
}

Tam_Backup_IBC::~Tam_Backup_IBC() = default;

int Tam_Backup_IBC::Modus() const {
  // checkedId() is -1 while no button is checked; that counts as mode 0.
  return std::max(0, bg_Modus->checkedId());
}

void Tam_Backup_IBC::SetModus(int aModus) {
  // A mode without a button, such as a stored 7 with ids 0 to 2, falls back to bm_Einzeln, so one
  // button ends up checked.
  QAbstractButton* b = bg_Modus->button(aModus);
  if (!b)
    b = bg_Modus->button(bm_Einzeln);
  b->setChecked(true);
}

bool Tam_Backup_IBC::Execute(const std::function<void()>& aBeforeBackup, const QString& aDateinameOhnePfadundErweiterung) {
  Q_UNUSED(aDateinameOhnePfadundErweiterung);
  fBeforeBackup = aBeforeBackup;
  // The dialog object is reused, so the results of the previous run are cleared first; otherwise a
  // cancelled dialog would still report the last backup as good through AllesOK().
  fLetzterDateiname.clear();
  allesOK = false;
  TDatenbank& datenbank = Datenbank();
  const QString conf = datenbank.GetIBConfName();
  if (!QFile::exists(conf)) {
    base::FehlerMeldung(QStringLiteral("Datei\r") + conf + QStringLiteral("\rnicht vorhanden."));
    base::Abort();
  }
  TdmPar& par = dmPar();
  fmitZipKopie = par.getBoolean(cParDatensicherungKopieEnabled, false);
  fZipKopieNach = par.getString(cParDatensicherungKopie, datenbank.EigeneDateienDir());
  base::ReadTextLines(conf, sl);
  fKonfig = TDatensicherungKonfig::AusZeilen(sl);
  ed_Ziel->setText(BackupZielVorschlag(
      fKonfig, datenbank.EigeneDateienDir(),
      [&par](const QString& vorgabe) { return par.getString(cParDatensicherungZiel, vorgabe); },
      TGemerkteSicherung::Lesen(conf).Ziel));
  SetModus(par.getInt(cParDatensicherungModus, bm_Einzeln));

  // By the time this returns, done() has already run the backup. The settings are written only if
  // OK was pressed and the run succeeded.
  const bool ok = ShowModal() == QDialog::Accepted;
  if (ok && allesOK)
    BackupEinstellungenSchreiben(fLetzterDateiname, Modus());
  return ok;
}

// fLaeuft is set while BackupAusfuehren works, so a second close request arriving during the run
// ends here. An exception that leaves BackupAusfuehren skips the base call, and the window then
// stays open.
void Tam_Backup_IBC::done(int result) {
  if (fLaeuft)
    return;
  if (result == QDialog::Accepted) {
    BackupAusfuehren();
    // The window closes once the backup has run, whatever its outcome.
  }
  Td_FormF2::done(result);
}

void Tam_Backup_IBC::BackupAusfuehren() {
  ed_Ziel->setText(ed_Ziel->text().trimmed());
  if (ed_Ziel->text().isEmpty())
    base::InternerFehlerAbort(QStringLiteral("op_Backup_IBC"), QStringLiteral("Der Pfad zur Datensicherung darf nicht leer sein."));
  // The caller's hook runs before the dialog is locked and before the run object exists; it is
  // optional.
  if (fBeforeBackup)
    fBeforeBackup();
  base::SanduhrEin();
  fLaeuft = true;
  bb_OK->setEnabled(false);
  bb_Cancel->setEnabled(false);
  // Undoes the lock in its destructor, so an exception during the run also frees the buttons and
  // the wait cursor. Being declared before protokoll and lauf, it is destroyed after them.
  struct Zurueck {
    Tam_Backup_IBC* f;
    ~Zurueck() {
      f->fLaeuft = false;
      f->bb_OK->setEnabled(true);
      f->bb_Cancel->setEnabled(true);
      base::SanduhrAus();
    }
  } zurueck{this};

  TFormSLProtokoll protokoll;
  TBackupLauf lauf(fKonfig, protokoll);
  TDatenbank& datenbank = Datenbank();
  lauf.DBName = datenbank.GetDBName();
  lauf.ClientLibrary = datenbank.GetLibraryName();
  lauf.MitZipKopie = fmitZipKopie;
  lauf.ZipKopieNach = fZipKopieNach;
  // The time is taken once and handed in, so the whole run works with a single moment.
  allesOK = lauf.Sichern(ed_Ziel->text(), Modus(), base::SystemdatumUhrzeit());
  fLetzterDateiname = lauf.LetzterDateiname();
}

Tam_Backup_IBC& am_Backup_IBC() {
  return *controls::TKqvForm::AutoCreate<Tam_Backup_IBC>();
}

bool DatensicherungMitDialog() {
  Tam_Backup_IBC& dialog = am_Backup_IBC();
  // Execute() is also true after a failed backup, so AllesOK() has to be asked as well.
  return dialog.Execute() && dialog.AllesOK();
}

} // namespace quendrel::app

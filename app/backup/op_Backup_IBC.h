#pragma once

// The backup dialog: the server writes backup files of the database into a folder it may write
// to, under one of three naming modes, with an optional ZIP copy of the newest file. The work
// itself is TBackupLauf (Datensicherung.h); the dialog reads the config file and the settings,
// lets the user choose folder and mode, runs the backup on "Sichern" and records a good one.

#include "app/data/backup/Datensicherung.h"
#include "controls/dialogs/dFormF2.h"

#include <QStringList>

#include <functional>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace quendrel::app {

using namespace app_data;

class Tam_Backup_IBC : public controls::Td_FormF2 {
  Q_OBJECT
public:
  explicit Tam_Backup_IBC(QWidget* parent = nullptr);
  ~Tam_Backup_IBC() override;

  // Reads the config file (a missing one: error box, then the silent abort) and the settings,
  // shows the dialog, and after a good backup writes the four settings. True when the dialog was
  // closed with "Sichern" (also after a failed backup: see AllesOK). aDateinameOhnePfadundErweiterung
  // is not used.
  bool Execute(const std::function<void()>& aBeforeBackup = {}, const QString& aDateinameOhnePfadundErweiterung = {});
  // The last run wrote every file without error.
  bool AllesOK() const { return allesOK; }
  const QString& LetzterDateiname() const { return fLetzterDateiname; }

  int Modus() const;
  void SetModus(int aModus);

  QGroupBox* GroupBox1;
  QLineEdit* ed_Ziel;
  QLabel* lb_Ziel;
  QGroupBox* rg_Modus;
  QButtonGroup* bg_Modus;

  QStringList sl; // the lines of the config file

  // OK runs the backup before the window closes; Cancel closes at once. While the backup runs,
  // nothing closes the dialog (Esc, the window's close button).
  void done(int result) override;

private:
  void BackupAusfuehren();

  TDatensicherungKonfig fKonfig;
  QString fLetzterDateiname;
  bool fmitZipKopie = false;
  QString fZipKopieNach;
  bool allesOK = false;
  std::function<void()> fBeforeBackup;
  bool fLaeuft = false;
};

// The dialog, created on first use and kept until the application quits.
Tam_Backup_IBC& am_Backup_IBC();

// The main window's "Datensicherung": the dialog; true when a backup was made.
bool DatensicherungMitDialog();

} // namespace quendrel::app

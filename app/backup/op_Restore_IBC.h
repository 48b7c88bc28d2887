#pragma once

// The restore dialog: replaces the database with the content of a backup file through the
// server's restore service (TRestoreLauf, Datensicherung.h). After a good restore the program
// must end; a failed one leaves the data as they were and keeps the dialog open.

#include "app/data/backup/Datensicherung.h"
#include "controls/dialogs/dFormF2.h"

#include <QStringList>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;

namespace quendrel::app {

using namespace app_data;

class Tam_Restore_IBC : public controls::Td_FormF2 {
  Q_OBJECT
public:
  explicit Tam_Restore_IBC(QWidget* parent = nullptr);
  ~Tam_Restore_IBC() override;

  // Reads the config file (a missing one: error box, then the silent abort), proposes the backup
  // file and shows the dialog. True when it closed with "Rücksichern", which it does only after a
  // restore without error.
  bool Execute();
  // The same for a start refused because its database is damaged: there is no main connection
  // yet, so the proposal comes from the config file and the remembered backup, the damaged file
  // is kept beside it before the restore replaces it (TRestoreLauf::BeimStart), and the start
  // goes on after a good restore. True when the database was restored.
  bool ExecuteNachDefekt();

  // The open-file dialog for the backup file, starting from the edit's file.
  void ax_SelectExecute();

  QLabel* lb_Restore;
  QLineEdit* ed_Restore;
  QAction* ax_Select;
  QToolButton* sb_Select;

  QStringList sl;         // the lines of the config file
  QStringList sl_Meldung; // the protocol lines of the last restore
  int fFehlerAnz = 0;     // error lines of the last restore

  // OK runs the restore and closes only when it succeeded; Cancel closes at once. While a restore
  // runs, nothing closes the dialog (Esc, the window's close button): it keeps the main window
  // blocked while the main connection is closed.
  void done(int result) override;

private:
  bool RestoreAusfuehren();

  bool fLaeuft = false;
  bool fBeimStart = false;

  TDatensicherungKonfig fKonfig;
};

// The dialog, created on first use and kept until the application quits.
Tam_Restore_IBC& am_Restore_IBC();

// The main window's "Wiederherstellen": the dialog; true when the database was restored (the
// main window then closes).
bool WiederherstellenMitDialog();
// The way out of a start refused for a damaged database (TDatenbank::SetWiederherstellung).
bool WiederherstellenNachDefekt();

} // namespace quendrel::app

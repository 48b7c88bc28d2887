#pragma once

// The start page: a summary of the own firm, the connection and the program version, with
// buttons for the own address and a backup.

#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "controls/frames/d_Frame.h"

class QAction;
class QPushButton;
class QWidget;

namespace quendrel::controls {
class Tam_rvMinimal;
}

namespace quendrel::app {

class Tam_AnfangFrame : public controls::TdFrame {
  Q_OBJECT
public:
  explicit Tam_AnfangFrame(QWidget* owner = nullptr);
  ~Tam_AnfangFrame() override;

  QWidget* pa_Status;
  QWidget* pa_R;
  QPushButton* bb_EigeneAdresse;
  QPushButton* bb_Backup;
  QAction* ax_Refrexh;          // "Aktualisieren"
  QAction* ax_EigeneAdresse;    // "Eigene Adresse"
  QAction* ax_Backup;           // "Datensicherung"
  QAction* ax_SucheNameStrasse; // "Fall suchen", Ctrl+F: does nothing
  base::FbTransaction Tr; // "Tr": QObject::tr is taken
  base::FbQuery qu;

  // The status view, created once the frame is first shown.
  controls::Tam_rvMinimal* frvStatus = nullptr;

  QString qlxGetCaption() override;
  // Rebuilds the status view from the database.
  void qlxRefresh() override;

  // Reloads the cached settings and the page; the action is disabled meanwhile.
  void ax_RefrexhExecute();
  // The own address in the address dialog, then the page anew.
  void ax_EigeneAdresseExecute();
  // The backup dialog, without disconnecting the other screens.
  void ax_BackupExecute();

protected:
  void kqvFrameAfterCreate() override;

private:
  // The content of the status view.
  void StatusAnzeige();
};

} // namespace quendrel::app

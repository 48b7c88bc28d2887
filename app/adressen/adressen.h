#pragma once

// The address list of one kind (FAdressArt) with its details memo and the tool bar
// "Druck Anschrift". Tam_Kunden and Tam_Lieferanten set the kind.

#include "controls/listframes/d_BrowserFrame.h"

class QToolBar;
class QToolButton;

namespace quendrel::controls {
class TqlxMemo;
}

namespace quendrel::app {

class Tam_Adressen : public controls::TdBrowserFrame {
  Q_OBJECT
public:
  explicit Tam_Adressen(QWidget* owner = nullptr);
  ~Tam_Adressen() override;

  void qlxRefresh() override;
  QString qlxGetCaption() override;

  controls::TqlxMemo* me_Adresse;
  QToolBar* tb_Adresse;
  QAction* ax_DruckAnschrift;

  int AdressArt() const { return FAdressArt; }

protected:
  void DetailAnzeigen() override;
  void DatenHolen() override;
  // Sets the kind and the details page's caption before the settings load.
  virtual void parBeforeLaden() {}

  void AdresseAnzeigen();
  // Reloads the list; a non-zero ID is located afterwards. The focus ends on the grid.
  void NachAenderung(int aID);

  int FAdressArt = 0;
};

} // namespace quendrel::app

#pragma once

// Stand-ins for the offer and invoice lists in the main window until those lists exist: an empty
// page with the list's caption. One class per kind, as the frame container tells frames apart by
// their class.

#include "controls/frames/d_Frame.h"

namespace quendrel::app {

class Tam_BelegePlatzhalter : public controls::TdFrame {
  Q_OBJECT
public:
  // aArt: 1 offers, 2 invoices.
  Tam_BelegePlatzhalter(QWidget* owner, int aArt);
  int Art() const { return m_art; }
  QString qlxGetCaption() override;

private:
  int m_art;
};

class Tam_AngebotePlatzhalter : public Tam_BelegePlatzhalter {
  Q_OBJECT
public:
  explicit Tam_AngebotePlatzhalter(QWidget* owner = nullptr) : Tam_BelegePlatzhalter(owner, 1) {}
};

class Tam_RechnungenPlatzhalter : public Tam_BelegePlatzhalter {
  Q_OBJECT
public:
  explicit Tam_RechnungenPlatzhalter(QWidget* owner = nullptr) : Tam_BelegePlatzhalter(owner, 2) {}
};

} // namespace quendrel::app

#pragma once

// The customer list (ART 3) with the page "Rechnungen", which lists the current customer's
// invoices.

#include "app/adressen/adressen.h"

namespace quendrel::app {

class Tam_KundeRechFrame;

class Tam_Kunden : public Tam_Adressen {
  Q_OBJECT
public:
  explicit Tam_Kunden(QWidget* owner = nullptr);
  ~Tam_Kunden() override;

  QString qlxGetCaption() override;

  QWidget* pc_Rech; // "Rechnungen"
  // Made on "Rechnungen" once the list is built; nullptr before.
  Tam_KundeRechFrame* frRechnungen = nullptr;

protected:
  void kqvFrameAfterCreate() override;
  void DetailAnzeigen() override;
  void parBeforeLaden() override;
};

} // namespace quendrel::app

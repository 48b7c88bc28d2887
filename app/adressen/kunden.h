#pragma once

// The customer list (ART 3) with the page "Rechnungen".

#include "app/adressen/adressen.h"

namespace quendrel::app {

class Tam_Kunden : public Tam_Adressen {
  Q_OBJECT
public:
  explicit Tam_Kunden(QWidget* owner = nullptr);
  ~Tam_Kunden() override;

  QString qlxGetCaption() override;

  QWidget* pc_Rech; // "Rechnungen"

protected:
  void parBeforeLaden() override;
};

} // namespace quendrel::app

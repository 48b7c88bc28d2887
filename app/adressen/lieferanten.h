#pragma once

// The supplier list (ART 2) with the button "Datanorm" on the details page, which starts the
// Datanorm import for the selected supplier.

#include "app/adressen/adressen.h"

class QPushButton;

namespace quendrel::app {

class Tam_Lieferanten : public Tam_Adressen {
  Q_OBJECT
public:
  explicit Tam_Lieferanten(QWidget* owner = nullptr);
  ~Tam_Lieferanten() override;

  QString qlxGetCaption() override;

  QWidget* pa_Datanorm;
  QPushButton* bb_Datanorm;

  // "Datanorm": the Datanorm import with the selected supplier's prefix and folder; the number
  // of lines read (0 without a supplier).
  int DatanormImportieren();

protected:
  void parBeforeLaden() override;
};

} // namespace quendrel::app

#pragma once

// The supplier list (ART 2) with the button "Datanorm" on the details page.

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

protected:
  void parBeforeLaden() override;
};

} // namespace quendrel::app

#pragma once

// The invoice list (kind 2) of the main window.

#include "app/rechnungsliste/angebote_rechnungen.h"

namespace quendrel::app {

class Tam_Rechnungen : public Tam_AngeboteRechnungen {
  Q_OBJECT
public:
  explicit Tam_Rechnungen(QWidget* owner = nullptr);
  ~Tam_Rechnungen() override;

protected:
  void parBeforeLaden() override;
};

} // namespace quendrel::app

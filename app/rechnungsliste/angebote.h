#pragma once

// The offer list (kind 1) of the main window.

#include "app/rechnungsliste/angebote_rechnungen.h"

namespace quendrel::app {

class Tam_Angebote : public Tam_AngeboteRechnungen {
  Q_OBJECT
public:
  explicit Tam_Angebote(QWidget* owner = nullptr);
  ~Tam_Angebote() override;

protected:
  void parBeforeLaden() override;
};

} // namespace quendrel::app

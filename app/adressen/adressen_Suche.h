#pragma once

// The address pick list: addresses of one kind whose number, short name, town, street or
// telephone contains a text.

#include "app/forms/dFormFIBSuche.h"

namespace quendrel::app {

class Tam_Adressen_Suche : public Td_FormFIBSuche {
  Q_OBJECT
public:
  explicit Tam_Adressen_Suche(QWidget* parent = nullptr);
  ~Tam_Adressen_Suche() override;

  // Shows the addresses of kind aAdrArt containing aContaining (Firebird's CONTAINING, no case)
  // modally, captioned "Kunden suchen", "Lieferanten suchen" or "Adressen suchen" by the kind; the
  // picked row's ID, 0 on "Abbruch".
  int Suche(const QString& aContaining, int aAdrArt);
};

// The one dialog, created on first use; cleared when it is destroyed.
Tam_Adressen_Suche& am_Adressen_Suche();

} // namespace quendrel::app

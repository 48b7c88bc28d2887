#include "app/rechnungsliste/rechnungen.h"

namespace quendrel::app {

Tam_Rechnungen::Tam_Rechnungen(QWidget* owner) : Tam_AngeboteRechnungen(owner) {
  setObjectName(QStringLiteral("am_Rechnungen"));
  SetArt(2); // also before the first showing, for the main window's caption
}

Tam_Rechnungen::~Tam_Rechnungen() = default;

void Tam_Rechnungen::parBeforeLaden() {
  Tam_AngeboteRechnungen::parBeforeLaden();
  SetArt(2);
}

} // namespace quendrel::app

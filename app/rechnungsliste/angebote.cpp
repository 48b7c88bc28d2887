#include "app/rechnungsliste/angebote.h"

namespace quendrel::app {

Tam_Angebote::Tam_Angebote(QWidget* owner) : Tam_AngeboteRechnungen(owner) {
  setObjectName(QStringLiteral("am_Angebote"));
  SetArt(1); // also before the first showing, for the main window's caption
}

Tam_Angebote::~Tam_Angebote() = default;

void Tam_Angebote::parBeforeLaden() {
  Tam_AngeboteRechnungen::parBeforeLaden();
  SetArt(1);
}

} // namespace quendrel::app

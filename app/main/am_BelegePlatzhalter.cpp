/*
 * An otherwise empty frame whose kind number picks its object name and caption: 1 means offers,
 * any other value invoices.
 */
#include "app/main/am_BelegePlatzhalter.h"

namespace quendrel::app {

Tam_BelegePlatzhalter::Tam_BelegePlatzhalter(QWidget* owner, int aArt) : controls::TdFrame(owner), m_art(aArt) {
  setObjectName(aArt == 1 ? QStringLiteral("am_Angebote") : QStringLiteral("am_Rechnungen"));
}

QString Tam_BelegePlatzhalter::qlxGetCaption() {
  return m_art == 1 ? QStringLiteral("Angebote") : QStringLiteral("Rechnungen");
}

} // namespace quendrel::app

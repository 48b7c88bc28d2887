#include "controls/services/DeutscheQtTexte.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace quendrel::controls {

bool DeutscheQtTexteLaden() {
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  QCoreApplication* app = QCoreApplication::instance();
  if (!app)
    return false;
  // The translator lives as long as the application that holds it.
  static QPointer<QTranslator> geladen;
  if (geladen && geladen->parent() == app)
    return true;
  auto* uebersetzung = new QTranslator(app);
  // "qt_de" gathers the German catalogues of every Qt module.
  if (!uebersetzung->load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete uebersetzung;
    return false;
  }
  QCoreApplication::installTranslator(uebersetzung);
  geladen = uebersetzung;
  return true;
}

} // namespace quendrel::controls

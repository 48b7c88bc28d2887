/*
 * Puts one address on paper through the print run inherited from the text dialog. The constructor
 * hangs the page content into RP's print handler, and Anschrift stores the record before the modal
 * loop starts, so the handler reads it from m_anschrift for each job.
 */
#include "documents/printdialogs/dDruckAnschrift.h"

#include "documents/pages/RPTools.h"

#include <QCoreApplication>
#include <QPointer>

namespace quendrel::documents {

Td_DruckAnschrift::Td_DruckAnschrift(QWidget* parent) : Td_DruckText(parent) {
  setObjectName(QStringLiteral("d_DruckAnschrift"));
  setWindowTitle(QStringLiteral("Anschrift drucken"));
  RP.setPrintHandler([this] { RPPrint(); });
}

bool Td_DruckAnschrift::Anschrift(const TDruckAnschrift_Record& aAnschrift) {
  m_anschrift = aAnschrift;
  return exec() == QDialog::Accepted;
}

void Td_DruckAnschrift::VorDemDruck() {
  // The base class switches the writer to millimetres, so it has to run before the page area is
  // set up.
  Td_DruckText::VorDemDruck();
  PageSetupDruckbereich(RP);
}

void Td_DruckAnschrift::RPPrint() {
  RP.setY(RP.topWaste());
  RP.setFontName(QStringLiteral("Arial"));
  RP.setFontSize(12);
  RP.setFontColor(0x000000);
  RP.setBold(false);
  RP.adjustLine();
  RP.crlf();
  for (const QString& zeile : {m_anschrift.AN1, m_anschrift.AN2, m_anschrift.AN3, m_anschrift.STR})
    RP.println(zeile);
  RP.setBold(true);
  RP.print(m_anschrift.PLZ + QLatin1Char(' ') + m_anschrift.ORT);
  RP.setBold(false);
}

Td_DruckAnschrift* d_DruckAnschrift() {
  static QPointer<Td_DruckAnschrift> dialog;
  if (!dialog) {
    dialog = new Td_DruckAnschrift(nullptr);
    QPointer<Td_DruckAnschrift> guard(dialog);
    // The dialog has no parent to free it. The guard turns null if the dialog is already gone.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, dialog, [guard] { delete guard.data(); });
  }
  return dialog;
}

} // namespace quendrel::documents

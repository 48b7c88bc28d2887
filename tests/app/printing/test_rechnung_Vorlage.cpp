// The invoice's print run without any window: the program links only the headless library
// (quendrel::app_data) and runs under a QGuiApplication on the offscreen platform. An invoice of 30
// positions goes through the shipped standard template into a PDF file, read back with pdftotext:
// every position with its amounts, and the totals to the cent.

#include "app/data/printing/rechnung_Vorlage.h"

#include "app/data/common/dm_OT.h"
#include "app/data/printing/dm_DruckV.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace quendrel;
using namespace quendrel::app_data;

namespace {

// The PDF's text with its layout, each run of blanks made one blank, split into trimmed lines.
QStringList pdfZeilen(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(60000)) {
    ADD_FAILURE() << "pdftotext did not end";
    return {};
  }
  QStringList zeilen;
  for (QString z : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    z = z.replace(QRegularExpression(QStringLiteral("[ \\t]+")), QStringLiteral(" ")).trimmed();
    if (!z.isEmpty())
      zeilen << z;
  }
  return zeilen;
}

TEST(Tam_RechnungVorlage, InvoiceWith30PositionsPrintsToPdfWithoutAWidgetApplication) {
  ASSERT_FALSE(QCoreApplication::instance()->inherits("QApplication"));
  test::AppTestDatenbank fx;
  test::RecordingUi ui;
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, STR, PLZ, ORT) "
                         "VALUES (1, 'F-1', 'Sommer', 0, 'Malerbetrieb Sommer GmbH', 'Lindenweg 12', '04109', 'Leipzig')"));
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, STR, PLZ, ORT) "
                         "VALUES (10, 'K-0010', 'Krause', 3, 'Bauherrengemeinschaft Krause', 'Am Anger 5', '01067', "
                         "'Dresden')"));
  fx.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, STATUS) VALUES (1, 'A-1', 'Anstrich', 0)"));
  // Position i: 2 x (12,34 + i) EUR. Net 1.670,40; 19 % VAT 317,376 rounds to 317,38; gross 1.987,78.
  fx.Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST, NETTO, BRUTTO) "
                         "VALUES (1, 2, 'R-2021-0030', 10, 'Fassade', '15.06.2021', 0.19, 1670.40, 1987.78)"));
  for (int i = 1; i <= 30; ++i)
    fx.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, KURZ, EVP, ANZAHL, EINHEIT, NETTO) "
                           "VALUES (%1, 1, 1, %1, 1, 'Position %2', %3, 2, 'Stk', %4)")
                .arg(i)
                .arg(i, 2, 10, QLatin1Char('0'))
                .arg(12.34 + i, 0, 'f', 2)
                .arg(2 * (12.34 + i), 0, 'f', 2));
  dmOT().SetProgrammDruckvorlagenDir(QStringLiteral(QUENDREL_DRUCKVORLAGEN));
  ASSERT_EQ(5, dmDruckV().ImportDruckvorlagen(false));

  QTemporaryDir tmp;
  const QString pdf = tmp.filePath(QStringLiteral("rechnung.pdf"));
  Tam_RechnungVorlage lauf;
  ASSERT_TRUE(lauf.PDFErzeugen(1, pdf)) << ui.lastText().toStdString();
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();

  const QStringList zeilen = pdfZeilen(pdf);
  const QString alles = zeilen.join(QLatin1Char('\n'));
  const auto betrag = [](double euro) { return QStringLiteral("%1").arg(euro, 0, 'f', 2).replace('.', ','); };
  for (int i = 1; i <= 30; ++i) {
    const QString zeile = QStringLiteral("%1 2 Stk Position %2 %3 € %4 €")
                              .arg(i)
                              .arg(i, 2, 10, QLatin1Char('0'))
                              .arg(betrag(12.34 + i), betrag(2 * (12.34 + i)));
    EXPECT_TRUE(zeilen.contains(zeile)) << zeile.toStdString() << "\n" << alles.toStdString();
  }
  for (const char* summe : {"Nettobetrag 1.670,40 €", "zzgl. 19 % MwSt. 317,38 €", "Gesamtbetrag 1.987,78 €"})
    EXPECT_TRUE(alles.contains(QString::fromUtf8(summe))) << summe << "\n" << alles.toStdString();
  EXPECT_TRUE(alles.contains(QStringLiteral("Rechnung Nr. R-2021-0030"))) << alles.toStdString();
}

} // namespace

// The purchase price of the article dialog shows as the position dialog shows amounts: two
// decimals and thousands separators once the field is left or loaded, the plain number while it
// is edited; what is stored is the amount typed, to the cent.

#include "app/artikel/artikel_Eingabe.h"

#include "tests/app/artikel/ArtikelTest.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QTest>

using namespace quendrel;
using namespace quendrel::app;
using quendrel::test::ArtikelZeile;

namespace {

class ArtikelEingabe : public test::ArtikelTest {
protected:
  Tam_ArtikelEingabe& d = am_ArtikelEingabe();

  // The edit in the dialog's group with that caption.
  QLineEdit* Feld(const QString& caption) {
    for (QGroupBox* g : d.findChildren<QGroupBox*>())
      if (g->title() == caption)
        if (auto* edit = g->findChild<QLineEdit*>())
          return edit;
    ADD_FAILURE() << "no edit in the group " << caption.toStdString();
    return nullptr;
  }
  // Replaces the edit's text the way a user does: select everything, type.
  static void Tippen(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_End, Qt::ShiftModifier);
    KeysTippen(edit, text);
  }
};

TEST_F(ArtikelEingabe, ThePurchasePriceShowsTwoDecimalsAndThousandsSeparatorsAfterLeavingTheField) {
  struct Fall {
    QString getippt;
    QString nachVerlassen;
    QString gespeichertInCent;
  };
  const Fall faelle[] = {
      {QStringLiteral("3,8"), QStringLiteral("3,80"), QStringLiteral("380")},
      {QStringLiteral("1234,5"), QStringLiteral("1.234,50"), QStringLiteral("123450")},
      {QStringLiteral("1234567"), QStringLiteral("1.234.567,00"), QStringLiteral("123456700")},
      {QStringLiteral("0,05"), QStringLiteral("0,05"), QStringLiteral("5")},
      {QStringLiteral("-1000"), QStringLiteral("-1.000,00"), QStringLiteral("-100000")},
  };
  int nr = 0;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.getippt.toStdString());
    ++nr;
    QString verlassen, danach, wiederImFeld;
    WennSichtbar(&d, [&] {
      Tippen(Feld(QStringLiteral("Artikelnummer")), QStringLiteral("P-%1").arg(nr));
      Tippen(Feld(QStringLiteral("Kurbezeichnung")), QStringLiteral("Preis %1").arg(nr));
      QLineEdit* preis = Feld(QStringLiteral("Einkaufspreis"));
      Tippen(preis, f.getippt);
      QTest::keyClick(preis, Qt::Key_Tab);
      verlassen = preis->text();
      // Another input changes the row: the price keeps its display.
      Tippen(Feld(QStringLiteral("Einheit")), QStringLiteral("Stück"));
      danach = preis->text();
      // Entering it again gives the plain number to edit.
      preis->setFocus(Qt::TabFocusReason);
      wiederImFeld = preis->text();
      QTest::keyClick(preis, Qt::Key_F2);
    });
    const int id = d.Neu();
    ASSERT_TRUE(gesehen);
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(f.nachVerlassen, verlassen);
    EXPECT_EQ(f.nachVerlassen, danach);
    EXPECT_EQ(QString(f.nachVerlassen).remove(QLatin1Char('.')), wiederImFeld);
    EXPECT_EQ(f.gespeichertInCent, Wert(QStringLiteral("SELECT CAST(EKP*100 AS INTEGER) FROM RE_ARTIKEL WHERE ID=%1").arg(id)));
  }
}

// A stored price opens in the same display; saved without touching it, it stays the same amount.
TEST_F(ArtikelEingabe, AStoredPriceOpensWithTwoDecimalsAndThousandsSeparators) {
  Artikel({1, QStringLiteral("G-1"), QStringLiteral("Gerüst"), QStringLiteral("1234.5")});
  QString geoeffnet;
  WennSichtbar(&d, [&] {
    geoeffnet = Feld(QStringLiteral("Einkaufspreis"))->text();
    Tippen(Feld(QStringLiteral("Kurbezeichnung")), QStringLiteral("Gerüst lang"));
    QTest::keyClick(Feld(QStringLiteral("Kurbezeichnung")), Qt::Key_F2);
  });
  EXPECT_TRUE(d.Bearbeiten(1));
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  EXPECT_EQ(QStringLiteral("1.234,50"), geoeffnet);
  EXPECT_EQ(QStringLiteral("123450"), Wert(QStringLiteral("SELECT CAST(EKP*100 AS INTEGER) FROM RE_ARTIKEL WHERE ID=1")));
}

} // namespace

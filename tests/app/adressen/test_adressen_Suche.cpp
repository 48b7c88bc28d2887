// The address pick list: only the asked kind, matched on number, short name, town, street and
// telephone without regard to case, with quotes in the search text taken literally.

#include "app/adressen/adressen_Suche.h"

#include "controls/grid/cxGridView.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/app/adressen/AdressenTest.h"

#include "base/db/FbDataSet.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

using namespace quendrel;
using namespace quendrel::app;

namespace {

class AdressenSuche : public test::AdressenTest {
protected:
  AdressenSuche() {
    Adresse(1, 3, QStringLiteral("K-0001"), QStringLiteral("Weinberg"));             // short name
    Adresse(2, 3, QStringLiteral("K-0002"), QStringLiteral("Ahrens"), QStringLiteral("Bergen"));  // town
    Adresse(3, 3, QStringLiteral("K-0003"), QStringLiteral("Claas"), QString(), QStringLiteral("Am BERG 3")); // street
    Adresse(4, 3, QStringLiteral("BERG-4"), QStringLiteral("Dorn"));                 // number
    Adresse(5, 3, QStringLiteral("K-0005"), QStringLiteral("Ernst"), QString(), QString(), QStringLiteral("berg 123"));
    Adresse(6, 3, QStringLiteral("K-0006"), QStringLiteral("Fink"), QStringLiteral("Kiel"), QString(), QString(),
            QStringLiteral("Berg in den Bemerkungen")); // a remark is not searched here
    Adresse(7, 2, QStringLiteral("L-0001"), QStringLiteral("Bergbau AG"));           // a supplier
    Adresse(8, 3, QStringLiteral("K-0008"), QStringLiteral("Zum \"Anker\" O'Brien"));
  }

  // Runs the search; the IDs it lists in their order, and what it returns after `ende`.
  int Suche(const QString& text, int art, QList<int>& ids, const std::function<void(Tam_Adressen_Suche&)>& ende) {
    Tam_Adressen_Suche s;
    test::ImDialog(s, [&] {
      ids.clear();
      for (int i = 0; i < s.dt->RecordCount(); ++i)
        ids << s.dt->ValueAt(i, s.dt->FieldByName(QStringLiteral("ID"))->Index()).toInt();
      ende(s);
    });
    return s.Suche(text, art);
  }
};

TEST_F(AdressenSuche, FindsTheTextInFiveColumnsOfTheAskedKindOnly) {
  QList<int> ids;
  QStringList sichtbar;
  const int id = Suche(QStringLiteral("Berg"), 3, ids, [&](Tam_Adressen_Suche& s) {
    controls::TcxGridDBTableView* gv = s.bp->GridView();
    for (int i = 0; i < gv->ColumnCount(); ++i)
      if (gv->Columns(i)->Visible())
        sichtbar << gv->Columns(i)->FieldName();
    s.dt->Locate(QStringLiteral("ID"), {3});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  });
  EXPECT_EQ((QList<int>{4, 1, 2, 3, 5}), ids); // by number, then short name
  EXPECT_EQ((QStringList{QStringLiteral("ADRNR"), QStringLiteral("KURZ"), QStringLiteral("ORT"), QStringLiteral("STR"),
                         QStringLiteral("TEL")}),
            sichtbar);
  EXPECT_EQ(3, id);

  EXPECT_EQ(0, Suche(QStringLiteral("Berg"), 2, ids, [](Tam_Adressen_Suche& s) {
              QTest::mouseClick(s.bb_Cancel, Qt::LeftButton);
            }));
  EXPECT_EQ(QList<int>{7}, ids);
}

TEST_F(AdressenSuche, QuotesInTheSearchTextAreTakenLiterally) {
  for (const QString& text : {QStringLiteral("\"anker\" o'"), QStringLiteral("O'Brien"), QStringLiteral("\"")}) {
    SCOPED_TRACE(text.toStdString());
    QList<int> ids;
    const int id = Suche(text, 3, ids, [](Tam_Adressen_Suche& s) { QTest::mouseClick(s.bb_OK, Qt::LeftButton); });
    EXPECT_EQ(QList<int>{8}, ids);
    EXPECT_EQ(8, id);
  }
  QList<int> ids;
  EXPECT_EQ(0, Suche(QStringLiteral("' OR ''='"), 3, ids, [](Tam_Adressen_Suche& s) {
              QTest::mouseClick(s.bb_OK, Qt::LeftButton); // OK on an empty list picks nothing
            }));
  EXPECT_TRUE(ids.isEmpty());
}

// The columns searched here hold at most 60 characters; a longer text finds nothing, and no
// length brings up a box.
TEST_F(AdressenSuche, ASearchTextOfAnyLengthFindsItsRowWithoutABox) {
  const QString kurz = QStringLiteral("Farbe+Raum: Malerbetrieb Sommer GmbH & Co. KG, Wangen/Allgäu");
  ASSERT_EQ(60, kurz.size());
  Adresse(20, 3, QStringLiteral("K-0020"), kurz, QStringLiteral("Wangen"));
  struct Fall {
    const char* was;
    QString text;
    QList<int> ids;
  };
  const Fall faelle[] = {
      {"29 characters", kurz.left(29), {20}},
      {"30 characters, the number's length", kurz.left(30), {20}},
      {"31 characters", kurz.left(31), {20}},
      {"the short name of the issue, 33 characters", QStringLiteral("Malerbetrieb Sommer GmbH & Co. KG"), {20}},
      {"60 characters, the short name's length", kurz, {20}},
      {"61 characters", kurz + QLatin1Char('x'), {}},
      {"255 characters", kurz.repeated(5).left(255), {}},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.was);
    QList<int> ids;
    const int id = Suche(c.text, 3, ids, [](Tam_Adressen_Suche& s) { QTest::mouseClick(s.bb_OK, Qt::LeftButton); });
    EXPECT_EQ(c.ids, ids);
    EXPECT_EQ(c.ids.value(0), id);
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  }
}

} // namespace

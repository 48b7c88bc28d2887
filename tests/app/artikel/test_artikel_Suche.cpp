// The article search dialog: typing a number finds the exact active article directly even when
// a longer number sorts before it, a fragment of a number opens the dialog, inactive articles are
// never found by number but listed (in the "Info" style) by the search, the first-100 switch,
// and loading one article by ID.

#include "app/artikel/artikel_Suche.h"

#include "app/data/database/ModulRegister.h"
#include "app/forms/EinFenster.h"
#include "base/db/FbDataSet.h"
#include "controls/forms/ql7_Parameter.h"
#include "base/db/FbTransaction.h"
#include "controls/grid/cxGridView.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/app/artikel/ArtikelTest.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using quendrel::test::ArtikelZeile;

namespace {

class ArtikelSuche : public test::ArtikelTest {
protected:
  ArtikelSuche() {
    Artikel({1, QStringLiteral("14711"), QStringLiteral("Schraube lang")});
    Artikel({2, QStringLiteral("4711"), QStringLiteral("Schraube"), QStringLiteral("12.50"), QStringLiteral("NULL"),
             QStringLiteral("'Stück'"), QStringLiteral("'Zeile'")});
    Artikel({3, QStringLiteral("9999"), QStringLiteral("Altware"), QStringLiteral("NULL"), QStringLiteral("1")});
    Artikel({4, QStringLiteral("ab-7"), QStringLiteral("Dübel")});
    QCoreApplication::processEvents(); // the after-create step loads the kept settings
    s.cb_Erste100->setChecked(true);
  }

  // The ARTNR of every listed row, in order.
  QStringList Liste() {
    QStringList out;
    s.dt->FetchAll();
    for (int i = 0; i < s.dt->RecordCount(); ++i)
      out << s.dt->TextAt(i, s.dt->FieldByName(QStringLiteral("ARTNR"))->Index());
    return out;
  }

  Tam_ArtikelSuche& s = am_ArtikelSuche();
};

TEST_F(ArtikelSuche, AnExactActiveNumberIsFoundWithoutTheDialog) {
  struct Case {
    QString getippt;
    int id;
  };
  // 14711 stands before 4711 in the list by number.
  const Case cases[] = {{QStringLiteral("4711"), 2}, {QStringLiteral(" 4711 "), 2}, {QStringLiteral("AB-7"), 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.getippt.toStdString());
    WennSichtbar(&s, [this] { QTest::mouseClick(s.bb_Cancel, Qt::LeftButton); });
    EXPECT_EQ(c.id, s.SucheARTNR(c.getippt));
    EXPECT_FALSE(gesehen);
    EXPECT_EQ(c.getippt.trimmed().toUpper(), s.GefundenArtNr().toUpper());
    EXPECT_FALSE(s.Tr->InTransaction());
  }
}

TEST_F(ArtikelSuche, PartOfANumberOpensTheDialogWithTheActiveMatches) {
  QStringList liste;
  WennSichtbar(&s, [&] {
    liste = Liste();
    // A click on the second row, then F2.
    controls::TcxGridDBTableView* gv = s.bp->GridView();
    const int spalte = gv->GetColumnByFieldName(QStringLiteral("KURZ"))->Index();
    QTest::mouseClick(gv->viewport(), Qt::LeftButton, {}, gv->visualRect(gv->model()->index(1, spalte)).center());
    QTest::keyClick(gv, Qt::Key_F2);
  });
  EXPECT_EQ(2, s.SucheARTNR(QStringLiteral("471")));
  EXPECT_TRUE(gesehen);
  EXPECT_EQ((QStringList{QStringLiteral("14711"), QStringLiteral("4711")}), liste);
  EXPECT_EQ(QStringLiteral("4711"), s.GefundenArtNr());
  EXPECT_EQ(QStringLiteral("Schraube"), s.GefundenKurz());
  EXPECT_EQ(QStringLiteral("Stück"), s.GefundenEinheit());
  EXPECT_EQ(base::Currency::FromCents(1250), s.GefundenEKP());
  EXPECT_FALSE(s.Tr->InTransaction());
}

TEST_F(ArtikelSuche, AnInactiveArticleIsNeverFoundByNumberButListedAsInfoBySearch) {
  QStringList liste;
  WennSichtbar(&s, [&] {
    liste = Liste();
    QTest::mouseClick(s.bb_Cancel, Qt::LeftButton);
  });
  EXPECT_EQ(0, s.SucheARTNR(QStringLiteral("9999")));
  EXPECT_TRUE(gesehen);
  EXPECT_TRUE(liste.isEmpty()) << liste.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(QString(), s.GefundenArtNr());

  std::vector<controls::TcxStyle*> stile;
  WennSichtbar(&s, [&] {
    liste = Liste();
    controls::TcxGridDBTableView* gv = s.bp->GridView();
    for (int row = 0; row < s.dt->RecordCount(); ++row)
      stile.push_back(gv->ContentStyle(row, gv->GetColumnByFieldName(QStringLiteral("KURZ"))));
    EXPECT_FALSE(gv->GetColumnByFieldName(QStringLiteral("ID"))->Visible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
  });
  // Only the inactive 9999 holds "99".
  EXPECT_EQ(3, s.Suche(QStringLiteral("99")));
  EXPECT_EQ(QStringList{QStringLiteral("9999")}, liste);
  EXPECT_EQ(std::vector<controls::TcxStyle*>{s.bp->GetcxStyle_Info()}, stile);

  WennSichtbar(&s, [&] {
    controls::TcxGridDBTableView* gv = s.bp->GridView();
    stile.clear();
    liste = Liste();
    for (int row = 0; row < s.dt->RecordCount(); ++row)
      stile.push_back(gv->ContentStyle(row, gv->GetColumnByFieldName(QStringLiteral("ARTNR"))));
    QTest::mouseClick(s.bb_Cancel, Qt::LeftButton);
  });
  EXPECT_EQ(0, s.Suche(QStringLiteral("")));
  EXPECT_EQ((QStringList{QStringLiteral("14711"), QStringLiteral("4711"), QStringLiteral("9999"), QStringLiteral("ab-7")}),
            liste);
  controls::TcxStyle* normal = s.bp->GetcxStyle_Normal();
  EXPECT_EQ((std::vector<controls::TcxStyle*>{normal, normal, s.bp->GetcxStyle_Info(), normal}), stile);
}

TEST_F(ArtikelSuche, UntickingTheFirstHundredListsEveryMatchFromTheNextSearchOnAndIsKept) {
  for (int i = 0; i < 105; ++i)
    Artikel({100 + i, QStringLiteral("M-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Massen %1").arg(i)});
  int zeilen = -1;
  WennSichtbar(&s, [&] {
    zeilen = int(Liste().size());
    // On the box's mark: the middle of the stretched box lies outside its label.
    QTest::mouseClick(s.cb_Erste100, Qt::LeftButton, {}, QPoint(6, s.cb_Erste100->height() / 2));
    QTest::mouseClick(s.bb_Cancel, Qt::LeftButton);
  });
  EXPECT_EQ(0, s.Suche(QStringLiteral("Massen")));
  EXPECT_EQ(100, zeilen);
  EXPECT_FALSE(s.cb_Erste100->isChecked());

  WennSichtbar(&s, [&] {
    zeilen = int(Liste().size());
    QTest::mouseClick(s.bb_Cancel, Qt::LeftButton);
  });
  EXPECT_EQ(0, s.Suche(QStringLiteral("Massen")));
  EXPECT_EQ(105, zeilen);

  // A new dialog takes the unticked box from the settings.
  FensterFreigeben<Tam_ArtikelSuche>();
  Tam_ArtikelSuche& neu = am_ArtikelSuche();
  QCoreApplication::processEvents();
  EXPECT_FALSE(neu.cb_Erste100->isChecked());
  neu.cb_Erste100->setChecked(true);
  neu.PAR->Speichern();
}

TEST_F(ArtikelSuche, Suche_IDLoadsExactlyThatArticle) {
  WennSichtbar(&s, [] { ADD_FAILURE() << "Suche_ID shows no dialog"; });
  EXPECT_TRUE(s.Suche_ID(2));
  EXPECT_EQ(QStringLiteral("4711"), s.GefundenArtNr());
  EXPECT_EQ(QStringLiteral("Zeile"), s.GefundenText());
  EXPECT_EQ(base::Currency::FromCents(1250), s.GefundenEKP());
  EXPECT_TRUE(s.Suche_ID(3)); // inactive ones too
  for (int id : {0, 99}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(s.Suche_ID(id));
    EXPECT_EQ(QString(), s.GefundenArtNr());
  }
  EXPECT_FALSE(gesehen);
  EXPECT_FALSE(s.Tr->InTransaction());
}

// Number (30 characters) and short text (60) are searched; a text longer than both finds
// nothing, and no length brings up a box. By number, a text longer than any number opens the
// dialog with nothing in it.
TEST_F(ArtikelSuche, ASearchTextOfAnyLengthFindsItsArticleWithoutABox) {
  const QString kurz = QStringLiteral("Farbe+Raum: Malerbetrieb Sommer GmbH & Co. KG, Wangen/Allgäu");
  ASSERT_EQ(60, kurz.size());
  Artikel({20, kurz.left(30), kurz});
  struct Fall {
    const char* was;
    bool nachNummer;
    QString text;
    QStringList liste; // the numbers the dialog lists
    int id;
  };
  const Fall faelle[] = {
      {"29 characters", false, kurz.left(29), {kurz.left(30)}, 20},
      {"30 characters, the number's length", false, kurz.left(30), {kurz.left(30)}, 20},
      {"31 characters, in the short text", false, kurz.left(31), {kurz.left(30)}, 20},
      {"60 characters", false, kurz, {kurz.left(30)}, 20},
      {"255 characters", false, kurz.repeated(5).left(255), {}, 0},
      {"31 characters by number", true, kurz.left(31), {}, 0},
      {"longer than any VARCHAR, by number", true, kurz.repeated(150), {}, 0},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.was);
    QStringList liste;
    WennSichtbar(&s, [&] {
      liste = Liste();
      QTest::mouseClick(c.liste.isEmpty() ? s.bb_Cancel : s.bb_OK, Qt::LeftButton);
    });
    EXPECT_EQ(c.id, c.nachNummer ? s.SucheARTNR(c.text) : s.Suche(c.text));
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(c.liste, liste);
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  }
  // The whole number of 30 characters is found by number without the dialog.
  WennSichtbar(&s, [this] { QTest::mouseClick(s.bb_Cancel, Qt::LeftButton); });
  EXPECT_EQ(20, s.SucheARTNR(kurz.left(30)));
  EXPECT_FALSE(gesehen);
}

} // namespace

// The list reads in a transaction of its own that ends once every row is fetched: a short list
// holds none while the dialog is open, a long one only until the grid has fetched its last row.
TEST_F(ArtikelSuche, TheOpenDialogHoldsATransactionOnlyWhileRowsRemainToBeFetched) {
  db.Exec(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 350) DO BEGIN "
                         "INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, KENNUNG) VALUES (:I, 'L' || :I, 'Lang', 1); "
                         "I = I + 1; END END"));
  const struct {
    const char* name;
    QString text;
    bool erste100;
    bool offenBeimZeigen;
  } faelle[] = {
      {"short list", QStringLiteral("Schraube"), true, false},
      {"first 100 of many", QStringLiteral("Lang"), true, false},
      {"all of many", QStringLiteral("Lang"), false, true},
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.name);
    s.cb_Erste100->setChecked(f.erste100);
    bool offen = !f.offenBeimZeigen, nachDemHolen = true;
    WennSichtbar(&s, [&] {
      offen = s.Tr->InTransaction();
      Liste(); // fetches the rest
      nachDemHolen = s.Tr->InTransaction();
      QTest::mouseClick(s.bb_Cancel, Qt::LeftButton);
    });
    EXPECT_EQ(0, s.Suche(f.text));
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(f.offenBeimZeigen, offen);
    EXPECT_FALSE(nachDemHolen);
    EXPECT_FALSE(s.Tr->InTransaction());
  }
}

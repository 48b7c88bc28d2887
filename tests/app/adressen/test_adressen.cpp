// The customer and supplier lists: their kind, statement, columns and count footer, the search
// text, the details memo, and the actions.

#include "app/adressen/adressen_Eingabe.h"
#include "app/adressen/kunden.h"
#include "app/adressen/lieferanten.h"
#include "app/data/common/dm_Get.h"
#include "app/rechnungsteile/kunde_RechFrame.h"

#include "controls/grid/cxGridView.h"
#include "controls/memo/ql7_Memo.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/app/adressen/AdressenTest.h"

#include "base/db/FbDataSet.h"
#include "base/sys/Kqv_ini.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/EigeneEinstellungen.h"
#include "tests/support/Soon.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

#include <memory>
#include <vector>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

namespace {

const QString cNichtUnterstuetzt =
    QStringLiteral("Die ausgewählte Funktion\rwird in dieser Programmversion nicht unterstützt.");

class AdressenListe : public test::AdressenTest {
protected:
  // The IDs do not follow the numbers, so a list sorted by ADRNR cannot be mistaken for one in ID
  // order: the customers come out as 6, 2, 1, 3. Kind 3 fills the customer list, kind 2 the
  // supplier list, and the row of kind 0 belongs in neither.
  AdressenListe() {
    Adresse(1, 3, QStringLiteral("K-0002"), QStringLiteral("Weinberg"), QStringLiteral("Bergen"));
    Adresse(2, 3, QStringLiteral("K-0001"), QStringLiteral("Ahrens"), QStringLiteral("Kiel"), QString(),
            QStringLiteral("0431 1"), QStringLiteral("kennt Bergleute"));
    Adresse(3, 3, QStringLiteral("K-0003"), QStringLiteral("Claas"), QStringLiteral("Bergheim"));
    Adresse(4, 2, QStringLiteral("L-0001"), QStringLiteral("Bergbau AG"));
    Adresse(5, 0, QStringLiteral("E-1"), QStringLiteral("Wir"));
    // The double quote sorts before the digits, which puts this row ahead of K-0001; its two kinds
    // of quote also test the search text.
    Adresse(6, 3, QStringLiteral("K-\"7'"), QStringLiteral("Quote"));
  }
  // This body runs before the base class destroys db, so the dialog is gone while its connection
  // still exists.
  ~AdressenListe() override {
    // The one edit dialog lives on the connection of this test's database.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (qobject_cast<Tam_AdressenEingabe*>(w))
        delete w;
  }

  // The caller owns the frame. The check for an active data set matters because Ids and AktuelleId
  // read the fields straight away; a failed expectation is only recorded, and the frame is
  // returned all the same.
  template <class T>
  std::unique_ptr<T> Liste() {
    auto f = std::make_unique<T>();
    f->resize(900, 500);
    f->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(f.get()));
    EXPECT_SOON(f->dt->Active());
    return f;
  }
  // Gives the IDs in the order of the data set, read by row index rather than with First and Next.
  // Tests compare the whole list, so a wrong order fails just as a wrong row does.
  static QList<int> Ids(controls::TdBrowserFrame& f) {
    QList<int> ids;
    const int feld = f.dt->FieldByName(QStringLiteral("ID"))->Index();
    for (int i = 0; i < f.dt->RecordCount(); ++i)
      ids << f.dt->ValueAt(i, feld).toInt();
    return ids;
  }
  static int AktuelleId(controls::TdBrowserFrame& f) {
    return f.dt->FieldByName(QStringLiteral("ID"))->AsInteger();
  }
};

TEST_F(AdressenListe, EachListShowsItsKindByNumberWithThreeColumnsAndACount) {
  auto kunden = Liste<Tam_Kunden>();
  auto lieferanten = Liste<Tam_Lieferanten>();
  struct Fall {
    Tam_Adressen* f;
    QString caption;
    QStringList seiten;
    QList<int> ids;
  };
  const Fall faelle[] = {
      {kunden.get(), QStringLiteral("Kunden"), {QStringLiteral("Kunde"), QStringLiteral("Rechnungen")}, {6, 2, 1, 3}},
      {lieferanten.get(), QStringLiteral("Lieferanten"), {QStringLiteral("Lieferant")}, {4}},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.caption.toStdString());
    EXPECT_EQ(c.caption, c.f->qlxGetCaption());
    QStringList seiten;
    for (int i = 0; i < c.f->pc->count(); ++i)
      seiten << c.f->pc->tabText(i);
    EXPECT_EQ(c.seiten, seiten);
    EXPECT_EQ(c.ids, Ids(*c.f));
    controls::TcxGridDBTableView* gv = c.f->bp->GridView();
    QStringList sichtbar;
    for (int i = 0; i < gv->ColumnCount(); ++i)
      if (gv->Columns(i)->Visible())
        sichtbar << gv->Columns(i)->FieldName();
    EXPECT_EQ((QStringList{QStringLiteral("ADRNR"), QStringLiteral("KURZ"), QStringLiteral("TEL")}), sichtbar);
    // An assertion rather than an expectation, since the next line takes footer 0. Its value is a
    // double: 4 for the customers, 1 for the suppliers.
    ASSERT_EQ(1, gv->FooterSummaryCount());
    EXPECT_EQ(double(c.ids.size()), gv->SummaryValue(gv->FooterSummary(0)));
  }
  // A refresh keeps one count footer.
  kunden->BrowserRefresh();
  EXPECT_EQ(1, kunden->bp->GridView()->FooterSummaryCount());
}

TEST_F(AdressenListe, TheSearchTextLooksInNumberShortNameAndRemarkAndKeepsQuotes) {
  auto kunden = Liste<Tam_Kunden>();
  struct Fall {
    QString text;
    QList<int> ids;
  };
  // The same frame goes through all the cases, so each search replaces the one before. "berg" sits
  // in Weinberg and in the remark Bergleute of Ahrens, listed by number as 2 and 1; Claas in
  // Bergheim is not found.
  const Fall faelle[] = {
      {QStringLiteral("berg"), {2, 1}},          // remark and short name; the towns do not count
      {QStringLiteral("k-000"), {2, 1, 3}},      // number
      {QStringLiteral("\"7'"), {6}},             // quotes are text
      {QStringLiteral("bau"), {}},               // the supplier stays out
      {QString(), {6, 2, 1, 3}},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.text.toStdString());
    kunden->SetSuchstring(c.text);
    EXPECT_SOON_EQ(c.ids, Ids(*kunden));
  }
}

TEST_F(AdressenListe, TheDetailsShowTheCurrentCustomer) {
  db.Exec(QStringLiteral("UPDATE RE_ADRESSEN SET AN1='Weinberg & Sohn', AN2='z. Hd. Frau Weinberg', STR='Am Hang 4', "
                         "PLZ='24103', TEL='0431 77', HANDY='0170 1', FAX='0431 78', EMAIL='info@weinberg.de', "
                         "DATANORMVORSILBE='WB', DATANORMLIEFERANT='Weinberg Großhandel' WHERE ID=1"));
  // The only document dates from 10.03.2018 and the program date lies in 2021, which gives the "3
  // Jahre" expected below.
  db.Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST) VALUES "
                         "(1, 2, 'R-1', 1, 'Beleg', '10.03.2018', 0.19)"));
  auto kunden = Liste<Tam_Kunden>();
  kunden->dt->Locate(QStringLiteral("ID"), {1});
  EXPECT_SOON(kunden->me_Adresse->Lines().value(0).contains(QStringLiteral("K-0002")));
  const QStringList erwartet = {
      QStringLiteral("Nummer:              K-0002"),
      QStringLiteral("Kurz:                Weinberg"),
      QString(62, QLatin1Char('-')),
      QStringLiteral("Anschrift:           Weinberg & Sohn"),
      QStringLiteral("                     z. Hd. Frau Weinberg"),
      QStringLiteral(""),
      QStringLiteral("                     Am Hang 4"),
      QStringLiteral("               24103 Bergen"),
      QString(62, QLatin1Char('-')),
      QStringLiteral("Telefon:             0431 77"),
      QStringLiteral("Handy:               0170 1"),
      QStringLiteral("Fax:                 0431 78"),
      QStringLiteral("E-Mail:              info@weinberg.de"),
      QString(62, QLatin1Char('-')),
      QStringLiteral("Kunde seit: 10.03.2018 (3 Jahre)"),
      QString(62, QLatin1Char('-')),
      QStringLiteral("Artikelvorsilbe: WB"),
      QStringLiteral("Datanormfirma: Weinberg Großhandel"),
  };
  QStringList zeilen;
  // Blanks at a line's end are cut, so the comparison does not depend on padding; blanks at the
  // front stay and are checked, as in the indented lines of the address.
  for (const QString& z : kunden->me_Adresse->Lines())
    zeilen << QString(z).remove(QRegularExpression(QStringLiteral(" +$")));
  EXPECT_EQ(erwartet, zeilen);

  // Without documents and prefix those lines are left out.
  kunden->dt->Locate(QStringLiteral("ID"), {3});
  EXPECT_SOON(kunden->me_Adresse->Lines().value(0).contains(QStringLiteral("K-0003")));
  // Of the eighteen lines above, "Kunde seit", one rule and the two Datanorm lines are missing,
  // which leaves fourteen.
  EXPECT_EQ(14, kunden->me_Adresse->Lines().size());
}

TEST_F(AdressenListe, NeuOpensTheDialogForTheListsKindAndShowsTheNewRow) {
  auto lieferanten = Liste<Tam_Lieferanten>();
  Tam_AdressenEingabe& d = am_AdressenEingabe();
  // A value that is no kind, so the check below fails if the steps never ran.
  int art = -1;
  // The steps are queued before the action is triggered, because trigger returns only after the
  // modal dialog has closed.
  test::ImDialog(d, [&] {
    art = d.dt->FieldByName(QStringLiteral("ART"))->AsInteger();
    test::Tippe(d.ed_ADRNR, QStringLiteral("L-0000"));
    test::Tippe(d.ed_KURZ, QStringLiteral("Neuer Lieferant"));
    test::Tippe(d.ed_DATANORMVORSILBE, QStringLiteral("NL"));
    QTest::mouseClick(d.bb_OK, Qt::LeftButton);
  });
  lieferanten->ax_Neu->trigger();
  EXPECT_EQ(2, art);
  ASSERT_EQ(2, Ids(*lieferanten).size());
  EXPECT_EQ(QStringLiteral("L-0000"), lieferanten->dt->FieldByName(QStringLiteral("ADRNR"))->AsString());
  // The new number sorts ahead of L-0001, so the row the list moved to has index 0.
  EXPECT_EQ(0, Ids(*lieferanten).indexOf(AktuelleId(*lieferanten)));
  EXPECT_TRUE(lieferanten->bp->isAncestorOf(lieferanten->focusWidget())); // the grid has the frame's focus

  // A copy is located as well.
  test::ImDialog(d, [&] {
    // The copy arrives with the source's texts. The number is cleared first because Tippe appends;
    // the short name is meant to grow, from "Neuer Lieferant" to "Neuer Lieferant 2".
    test::Leeren(d.ed_ADRNR);
    test::Tippe(d.ed_ADRNR, QStringLiteral("L-0009"));
    test::Tippe(d.ed_KURZ, QStringLiteral(" 2"));
    QTest::mouseClick(d.bb_OK, Qt::LeftButton);
  });
  lieferanten->ax_Kopie->trigger();
  EXPECT_EQ(QStringLiteral("L-0009|Neuer Lieferant 2"),
            lieferanten->dt->FieldByName(QStringLiteral("ADRNR"))->AsString() + QLatin1Char('|') +
                lieferanten->dt->FieldByName(QStringLiteral("KURZ"))->AsString());
}

TEST_F(AdressenListe, BearbeitenReloadsTheChangedRowInPlace) {
  auto kunden = Liste<Tam_Kunden>();
  // Claas has no phone number, so the typed text is the whole new value. The row lies last in the
  // list, which shows whether the reload kept the position or jumped to the front.
  kunden->dt->Locate(QStringLiteral("ID"), {3});
  Tam_AdressenEingabe& d = am_AdressenEingabe();
  test::ImDialog(d, [&] {
    test::Tippe(d.ed_TEL, QStringLiteral("040 5"));
    QTest::mouseClick(d.bb_OK, Qt::LeftButton);
  });
  kunden->ax_Bearbeiten->trigger();
  EXPECT_EQ(3, AktuelleId(*kunden));
  // Read from the list's own data set rather than the database, which proves that the list itself
  // was reloaded.
  EXPECT_EQ(QStringLiteral("040 5"), kunden->dt->FieldByName(QStringLiteral("TEL"))->AsString());
}

TEST_F(AdressenListe, TheInvoicesPageFollowsTheCurrentCustomer) {
  // The program date is in 2021: the page's year period shows that year's invoices.
  db.Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST) VALUES "
                         "(1, 2, 'R-1', 1, 'Beleg', '10.03.2021', 0.19)"));
  db.Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST) VALUES "
                         "(2, 2, 'R-2', 3, 'Beleg', '11.03.2021', 0.19)"));
  auto kunden = Liste<Tam_Kunden>();
  Tam_KundeRechFrame* fr = kunden->frRechnungen;
  ASSERT_NE(nullptr, fr);
  EXPECT_EQ(kunden->pc_Rech, fr->parentWidget());
  EXPECT_EQ(QStringLiteral("Rechnungen"), kunden->pc->tabText(kunden->pc->indexOf(kunden->pc_Rech)));
  // A closed data set gives an empty list here, just like a customer with no invoices, and the
  // loop never asks it for rows.
  const auto rechnungen = [fr] {
    QStringList nummern;
    for (int i = 0; fr->dt->Active() && i < fr->dt->RecordCount(); ++i)
      nummern << fr->dt->ValueAt(i, fr->dt->FieldByName(QStringLiteral("RECHNR"))->Index()).toString();
    return nummern;
  };
  // Customer 3 comes first, then 1, so the page has to swap one invoice for another; customer 2
  // has none and must leave it empty.
  const struct {
    int kunde;
    QStringList nummern;
  } faelle[] = {{3, {QStringLiteral("R-2")}}, {1, {QStringLiteral("R-1")}}, {2, {}}};
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.kunde);
    kunden->dt->Locate(QStringLiteral("ID"), {f.kunde});
    // Kunden_ID is awaited first; the invoices are then compared without a wait, so they must
    // already belong to that customer.
    EXPECT_SOON_EQ(f.kunde, fr->Kunden_ID());
    EXPECT_EQ(f.nummern, rechnungen());
  }
}

// A search changed or cleared with the keys leaves the list on a row the user sees selected, and
// the details follow that row: the customer's invoices page shows that customer's invoices, the
// supplier's page that supplier.
TEST_F(AdressenListe, AfterASearchIsClearedTheCurrentRowIsSelectedAndTheDetailsFollowIt) {
  Adresse(7, 3, QStringLiteral("K-0004"), QStringLiteral("Suerland"), QStringLiteral("Soest"));
  Adresse(8, 2, QStringLiteral("L-0002"), QStringLiteral("Suedholz"), QStringLiteral("Soest"));
  int nr = 0;
  // Each customer gets one invoice whose number carries the customer's ID, so R-7 belongs to
  // customer 7. The row IDs count up separately: that invoice has ID 5.
  for (int kunde : {1, 2, 3, 6, 7})
    db.Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST) VALUES "
                           "(%1, 2, 'R-%2', %2, 'Beleg', '10.03.2021', 0.19)")
                .arg(++nr)
                .arg(kunde));
  auto kunden = Liste<Tam_Kunden>();
  auto lieferanten = Liste<Tam_Lieferanten>();
  struct Fall {
    Tam_Adressen* f;
    QString seite, such;
    QList<int> gefunden, alle;
  };
  // Two cases share the customer list and the rows expected after clearing, but "Suez" first
  // empties the list, so the current row has to be found again from nothing.
  const Fall faelle[] = {
      {kunden.get(), QStringLiteral("Rechnungen"), QStringLiteral("Sue"), {7}, {6, 2, 1, 3, 7}},
      {kunden.get(), QStringLiteral("Rechnungen"), QStringLiteral("Suez"), {}, {6, 2, 1, 3, 7}}, // finds none
      {lieferanten.get(), QStringLiteral("Lieferant"), QStringLiteral("Sue"), {8}, {4, 8}},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE((c.f->qlxGetCaption() + QLatin1Char(' ') + c.such).toStdString());
    // Two windows are open, so the one under test is activated before its search field gets the
    // focus.
    c.f->activateWindow();
    test::Seite(c.f, c.seite);
    auto* suche = c.f->bp->findChild<QLineEdit*>(QStringLiteral("SuchEdit"));
    ASSERT_TRUE(suche);
    suche->setFocus();
    QTest::keyClicks(suche, c.such);
    EXPECT_SOON_EQ(c.gefunden, Ids(*c.f));
    QTest::keyClick(suche, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(suche, Qt::Key_Backspace);
    EXPECT_SOON_EQ(c.alle, Ids(*c.f));
    controls::TcxGridDBTableView* gv = c.f->bp->GridView();
    // The current row is the data set's, and it shows selected: a selected cell of it lies in a
    // column the user sees.
    const auto sichtbarGewaehlt = [&] {
      // A selected cell counts only if it lies in the current record's row and its column is
      // shown; a selection in hidden columns alone would look like none to the user. RecNo is
      // compared with the view's row directly, so both have to count from the same start.
      for (const QModelIndex& i : gv->selectionModel()->selectedIndexes())
        if (i.row() == c.f->dt->RecNo() && !gv->isColumnHidden(i.column()))
          return true;
      return false;
    };
    EXPECT_SOON(sichtbarGewaehlt());
    EXPECT_EQ(c.f->dt->RecNo(), gv->currentIndex().row());
    const int id = AktuelleId(*c.f);
    ASSERT_TRUE(c.alle.contains(id));
    if (c.f == kunden.get()) {
      Tam_KundeRechFrame* fr = kunden->frRechnungen;
      EXPECT_SOON_EQ(id, fr->Kunden_ID());
      // The single row is awaited first, because RECHNR is read from the current record; each
      // customer in this test has exactly one invoice.
      EXPECT_SOON(fr->dt->Active() && fr->dt->RecordCount() == 1);
      EXPECT_EQ(QStringLiteral("R-%1").arg(id), fr->dt->FieldByName(QStringLiteral("RECHNR"))->AsString());
    } else {
      const QString nummer = c.f->dt->FieldByName(QStringLiteral("ADRNR"))->AsString();
      EXPECT_SOON(c.f->me_Adresse->Lines().value(0).contains(nummer));
    }
  }
}

TEST_F(AdressenListe, DeletingIsNotOfferedYet) {
  auto lieferanten = Liste<Tam_Lieferanten>();
  EXPECT_EQ(QStringLiteral("Datanorm"), lieferanten->bb_Datanorm->text());
  ui.boxes.clear();
  lieferanten->ax_Loeschen->trigger();
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(cNichtUnterstuetzt, ui.boxes[0].text);
  EXPECT_EQ(6, Anzahl());
}

TEST_F(AdressenListe, DruckAnschriftHandsTheRowsAddressToTheAddressPrint) {
  std::vector<TDruckAnschriftZeilen> gedruckt;
  // Takes the place of the print dialog: it keeps what the action hands over and returns true, so
  // the test can check the address itself.
  SetDruckAnschriftDialog([&](const TDruckAnschriftZeilen& z) {
    gedruckt.push_back(z);
    return true;
  });
  auto kunden = Liste<Tam_Kunden>();
  EXPECT_EQ(QStringLiteral("Druck Anschrift auf Brother QL-570"), kunden->ax_DruckAnschrift->toolTip());
  // Ahrens in Kiel.
  kunden->dt->First();
  // Ahrens is second in number order, after the row with the quotes. Eof ends the walk if the row
  // is missing, and the assertion then stops the test before it prints another address.
  while (AktuelleId(*kunden) != 2 && !kunden->dt->Eof())
    kunden->dt->Next();
  ASSERT_EQ(2, AktuelleId(*kunden));
  kunden->ax_DruckAnschrift->trigger();
  SetDruckAnschriftDialog({});
  ASSERT_EQ(1u, gedruckt.size());
  EXPECT_EQ(QStringLiteral("Kiel"), gedruckt[0].ORT);
  EXPECT_TRUE(ui.boxes.empty());
}

using test::EigeneEinstellungen;

// A short name of 60 characters, and a remark that begins with it and goes on to 324 characters
// without a blank after the short name, so every search below is its own length once trimmed.
const QString cLangKurz = QStringLiteral("Farbe+Raum: Malerbetrieb Sommer GmbH & Co. KG, Wangen/Allgäu");
// Twelve times 22 characters after the 60 of the short name make 324. cLangKurz has to be defined
// above, since constants of one file are initialized in the order of their definition.
const QString cLangBem = cLangKurz + QStringLiteral("/Fassade-Putz-Anstrich").repeated(12);

// Types into the search field key by key after clearing it; letters outside ASCII come as key
// events carrying their text, the way a keyboard layout sends them.
void SucheTippen(QLineEdit* suche, const QString& text) {
  test::Leeren(suche);
  for (QChar c : text) {
    if (c.unicode() < 128)
      QTest::keyClick(suche, char(c.unicode()));
    else
      QTest::sendKeyEvent(QTest::Click, suche, Qt::Key_unknown, QString(c), Qt::NoModifier);
  }
}

TEST_F(AdressenListe, ASearchTextOfAnyLengthFindsItsRowsWithoutABoxAndIsStoredForTheNextStart) {
  // Declared before the lists, so it is destroyed after them and is still there when a frame goes.
  EigeneEinstellungen einstellungen;
  Adresse(10, 3, QStringLiteral("K-0010"), cLangKurz, QString(), QString(), QString(), cLangBem);
  // Short names are unique: the supplier's is in capitals, which the search does not mind.
  Adresse(11, 2, QStringLiteral("L-0011"), cLangKurz.toUpper(), QString(), QString(), QString(), cLangBem.toUpper());
  struct Fall {
    const char* was;
    QString text;
    bool gefunden;
  };
  // The last text matches the remark for 254 characters and differs only in the 255th, so a search
  // cut short anywhere would wrongly find the row.
  const Fall faelle[] = {
      {"29 characters", cLangKurz.left(29), true},
      {"30 characters, the number's length", cLangKurz.left(30), true},
      {"31 characters", cLangKurz.left(31), true},
      {"the full short name of the issue, 33 characters", QStringLiteral("Malerbetrieb Sommer GmbH & Co. KG"), true},
      {"60 characters, the short name's length", cLangKurz, true},
      {"255 characters, only in the remark", cLangBem.left(255), true},
      {"31 characters nowhere", QString(31, QLatin1Char('y')), false},
      {"255 characters nowhere", cLangBem.left(254) + QLatin1Char('y'), false},
  };
  struct Liste_ {
    std::unique_ptr<Tam_Adressen> f;
    QList<int> alle;
    int id;
  };
  Liste_ listen[] = {{Liste<Tam_Kunden>(), {6, 2, 1, 3, 10}, 10}, {Liste<Tam_Lieferanten>(), {4, 11}, 11}};
  for (Liste_& l : listen) {
    SCOPED_TRACE(l.f->qlxGetCaption().toStdString());
    auto* suche = l.f->bp->findChild<QLineEdit*>(QStringLiteral("SuchEdit"));
    ASSERT_TRUE(suche);
    for (const Fall& c : faelle) {
      SCOPED_TRACE(c.was);
      ASSERT_EQ(c.text, c.text.trimmed());
      // Back to the full list before every search: successive cases expect the same single row,
      // and a result left from the one before would pass at once.
      SucheTippen(suche, QString());
      QTest::qWaitFor([&] { return Ids(*l.f) == l.alle; }); // the search timer refreshes the list
      EXPECT_EQ(l.alle, Ids(*l.f));
      SucheTippen(suche, c.text);
      const QList<int> erwartet = c.gefunden ? QList<int>{l.id} : QList<int>{};
      QTest::qWaitFor([&] { return Ids(*l.f) == erwartet; });
      EXPECT_EQ(erwartet, Ids(*l.f));
      EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
    }
  }

  // The customers' last search is kept, as the main window keeps it when it closes, and the
  // next customer list opens with it: the row, and no box.
  SucheTippen(listen[0].f->bp->findChild<QLineEdit*>(QStringLiteral("SuchEdit")), cLangBem.left(255));
  QTest::qWaitFor([&] { return Ids(*listen[0].f) == QList<int>{10}; });
  EXPECT_EQ(QList<int>{10}, Ids(*listen[0].f));
  listen[0].f->qlxParSpeichern();
  // The first list is gone before the new one is built, so the text has to come from what
  // qlxParSpeichern stored.
  listen[0].f.reset();
  auto neu = Liste<Tam_Kunden>();
  EXPECT_EQ(cLangBem.left(255), neu->GetSuchstring());
  QTest::qWaitFor([&] { return Ids(*neu) == QList<int>{10}; });
  EXPECT_EQ(QList<int>{10}, Ids(*neu));
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
}

} // namespace

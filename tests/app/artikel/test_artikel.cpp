// The article list on the main window: at most 100 articles by number, the filter boxes, the
// delete guard for articles in use and the delete after Yes, and the details beside the list.

#include "app/artikel/artikel.h"

#include "base/db/FbDataSet.h"
#include "base/db/FbTransaction.h"
#include "base/sys/Kqv_ini.h"
#include "controls/keycombo/ql7_KeyComboBox.h"
#include "controls/memo/ql7_Memo.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/app/artikel/ArtikelTest.h"
#include "tests/support/EigeneEinstellungen.h"
#include "tests/support/Soon.h"

#include <QAction>
#include <QCheckBox>
#include <QTabWidget>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

using namespace quendrel;
using namespace quendrel::app;
using quendrel::test::ArtikelZeile;

namespace {

// Drives the real article list frame against the test database. A test first stores its rows with
// Artikel() or db.Exec(), then calls Aufbauen(), because showing the frame is what loads the list.
// It then moves with Gehe(), clicks or triggers an action, and reads the outcome from three
// places: the listed numbers through Nummern(), the recorded message boxes, and the stored rows
// through Wert().
class ArtikelListe : public test::ArtikelTest {
protected:
  // Shows the frame (its after-create loads the list) with every filter box unticked.
  void Aufbauen() {
    // Has to happen before show(), so that the first load runs without filters. The tests tick a
    // box by clicking it, and a click only toggles, so they depend on this known start.
    for (QCheckBox* box : {f->cb_Preise, f->cb_Kurztext, f->cb_Langtext, f->cb_Aktiv})
      box->setChecked(false);
    f->show();
    // The dataset is waited for instead of being taken as open once show() returns. A timeout is
    // recorded as a failure but does not end the test.
    EXPECT_SOON(f->dt->Active());
  }

  // The ARTNR of every listed row, in order.
  QStringList Nummern() {
    QStringList out;
    // All rows are read before RecordCount() limits the loop, so the result covers the whole list
    // and not just the part fetched for display.
    f->dt->FetchAll();
    for (int i = 0; i < f->dt->RecordCount(); ++i)
      out << f->dt->TextAt(i, f->dt->FieldByName(QStringLiteral("ARTNR"))->Index());
    return out;
  }
  // Goes by ID, not by article number. ASSERT_TRUE leaves only this helper: if the row is missing,
  // the failure is recorded and the calling test runs on.
  void Gehe(int id) { ASSERT_TRUE(f->dt->Locate(QStringLiteral("ID"), {id})); }

  // Created after the base fixture is constructed and destroyed before it. It is a pointer so that
  // a test can put a second frame in its place, as the test of the stored search does.
  std::unique_ptr<Tam_Artikel> f = std::make_unique<Tam_Artikel>();
};

TEST_F(ArtikelListe, ShowsAtMostAHundredByNumber) {
  // Stores 105 rows, five more than the list shows, with the highest number first, so insertion
  // order cannot pass for sorting. The number is padded to three digits (i = 7 gives N-007), which
  // makes text order equal to numeric order.
  for (int i = 104; i >= 0; --i)
    Artikel({1 + i, QStringLiteral("N-%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("Teil %1").arg(i)});
  Aufbauen();
  const QStringList n = Nummern();
  // Must stop the test on a wrong size, because first() and last() need a list that is not empty.
  // N-100 to N-104 are the rows cut off.
  ASSERT_EQ(100, n.size());
  EXPECT_EQ(QStringLiteral("N-000"), n.first());
  EXPECT_EQ(QStringLiteral("N-099"), n.last());
  EXPECT_EQ(QStringLiteral("Artikel"), f->qlxGetCaption());
  EXPECT_EQ(QStringLiteral("Artikel"), f->pc->tabText(0));
}

TEST_F(ArtikelListe, EachFilterBoxAndThePrefixReloadTheList) {
  // The three rows differ in what the filters look at: AB-1 has a price and is active, AB-2 has
  // price 0 and status 1, CD-3 has price NULL, status 0 and "Mutter" in its long text only.
  Artikel({1, QStringLiteral("AB-1"), QStringLiteral("Schraube"), QStringLiteral("1.00")});
  Artikel({2, QStringLiteral("AB-2"), QStringLiteral("Mutter"), QStringLiteral("0"), QStringLiteral("1")});
  // The last values are SQL fragments, which is why the long text brings its own quotes while NULL
  // stands without them.
  Artikel({3, QStringLiteral("CD-3"), QStringLiteral("Scheibe"), QStringLiteral("NULL"), QStringLiteral("0"),
           QStringLiteral("NULL"), QStringLiteral("'passt zur Mutter'")});
  // Gives the prefix box a supplier to choose. The prefix AB matches the first two numbers and not
  // CD-3.
  db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, DATANORMVORSILBE) VALUES (50, 'L-1', 'Lieferant', 2, 'AB')"));
  Aufbauen();
  ASSERT_EQ((QStringList{QStringLiteral("AB-1"), QStringLiteral("AB-2"), QStringLiteral("CD-3")}), Nummern());

  struct Case {
    const char* name;
    // Changes the state left by the step before it. The cases therefore build on each other and
    // cannot be reordered or run alone.
    std::function<void()> schritt;
    QStringList nummern;
  };
  // The price filter drops both 0 and NULL, leaving AB-1. The later cases widen one search:
  // "Mutter" is in no number, then the short text adds AB-2, then the long text adds CD-3.
  const Case cases[] = {
      {"prices", [&] { QTest::mouseClick(f->cb_Preise, Qt::LeftButton); }, {QStringLiteral("AB-1")}},
      {"prices off, active", [&] {
         // This second click unticks the box again, so only the active filter is at work in this
         // case.
         QTest::mouseClick(f->cb_Preise, Qt::LeftButton);
         QTest::mouseClick(f->cb_Aktiv, Qt::LeftButton);
       },
       {QStringLiteral("AB-1"), QStringLiteral("CD-3")}},
      {"active off, prefix AB", [&] {
         QTest::mouseClick(f->cb_Aktiv, Qt::LeftButton);
         // The box needs the focus to receive the key. Down goes from the entry for all suppliers
         // to the one with AB, and the Up in the next case goes back.
         f->cb_Vorsilbe->setFocus();
         QTest::keyClick(f->cb_Vorsilbe, Qt::Key_Down);
       },
       {QStringLiteral("AB-1"), QStringLiteral("AB-2")}},
      {"all suppliers, search 'Mutter' in the number only", [&] {
         QTest::keyClick(f->cb_Vorsilbe, Qt::Key_Up);
         f->SetSuchstring(QStringLiteral("Mutter"));
         // The search text is set from code here, not typed, so the reload is requested
         // explicitly. The other steps reload through the control they operate.
         f->BrowserRefresh();
       },
       {}},
      {"and in the short text", [&] { QTest::mouseClick(f->cb_Kurztext, Qt::LeftButton); }, {QStringLiteral("AB-2")}},
      {"and in the long text", [&] { QTest::mouseClick(f->cb_Langtext, Qt::LeftButton); },
       {QStringLiteral("AB-2"), QStringLiteral("CD-3")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.schritt();
    // Read directly after the step without waiting, so each step must have finished its reload
    // when it returns.
    EXPECT_EQ(c.nummern, Nummern());
  }
}

TEST_F(ArtikelListe, AnArticleInUseIsNotDeletedAndTheMessageNamesItsUses) {
  Artikel({1, QStringLiteral("4711"), QStringLiteral("Schraube")});
  db.Beleg(10, QStringLiteral("R-2021-0001"));
  // arg() replaces both %1, so pos = 2 stores ID 2 and POS 2. Two positions of document 10 then
  // use article 1, which is the "2 mal" in the message.
  for (int pos = 1; pos <= 2; ++pos)
    db.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, EVP, ANZAHL, NETTO) "
                           "VALUES (%1, 10, 1, %1, 1, 1, 1, 1)")
                .arg(pos));
  Aufbauen();
  Gehe(1);
  f->ax_Loeschen->trigger();
  // Exactly one box means the refusal came without asking first. The check has to stop the test,
  // since boxes[0] is read next.
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Error, ui.boxes[0].kind);
  EXPECT_EQ(QStringLiteral("Der Artikel\r4711\rSchraube\rwird bereits 2 mal in Rechnungen/Angeboten benutzt.\r"
                           "Deshalb darf der Artikel nicht gelöscht werden."),
            ui.boxes[0].text);
  EXPECT_EQ(QStringLiteral("1"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL WHERE ID=1")));
}

TEST_F(ArtikelListe, AnUnusedArticleIsDeletedAfterYesOnly) {
  Artikel({1, QStringLiteral("4711"), QStringLiteral("Schraube")});
  Artikel({2, QStringLiteral("4712"), QStringLiteral("Mutter")});
  Aufbauen();
  // The second row is chosen so that the test shows the delete acting on the current row and not
  // on the first one.
  Gehe(2);
  // The answer has to be queued before the trigger, because the question is asked and answered
  // while the action runs.
  ui.boxAnswers.push_back(base::MsgResult::No);
  f->ax_Loeschen->trigger();
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Question, ui.boxes[0].kind);
  EXPECT_EQ(base::MsgButtons::YesNo, ui.boxes[0].buttons);
  EXPECT_EQ(base::MsgResult::No, ui.boxes[0].defaultButton);
  EXPECT_EQ(QStringLiteral("Wollen Sie den Artikel\r4712\rMutter\rwirklich löschen?"), ui.boxes[0].text);
  EXPECT_EQ(QStringLiteral("2"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL")));

  // Selects the row afresh, so the second attempt does not depend on where the refused one left
  // the list.
  Gehe(2);
  ui.boxAnswers.push_back(base::MsgResult::Yes);
  f->ax_Loeschen->trigger();
  // One question for each attempt: after Yes no further box appears.
  EXPECT_EQ(2u, ui.boxes.size());
  EXPECT_EQ(QString(), Wert(QStringLiteral("SELECT ARTNR FROM RE_ARTIKEL WHERE ID=2")));
  EXPECT_EQ(QStringList{QStringLiteral("4711")}, Nummern()); // reloaded
}

// Another workstation stores a position of the article while the user is asked: the delete
// checks again and refuses with the same reason.
TEST_F(ArtikelListe, AnArticleUsedWhileTheUserIsAskedIsKept) {
  // Stands in for the recording UI and uses the moment of the question to store the position,
  // after the first check for uses and before the delete.
  struct Workstation : test::RecordingUi {
    test::AppTestDatenbank& db;
    explicit Workstation(test::AppTestDatenbank& aDb) : db(aDb) {}
    base::MsgResult MessageBox(base::MsgKind kind, const QString& caption, const QString& text,
                               base::MsgButtons buttons, base::MsgResult defaultButton) override {
      // Limited to the question. The error box that follows also comes through here, and a second
      // insert with the same IDs must not be tried.
      if (kind == base::MsgKind::Question) {
        db.Beleg(10, QStringLiteral("R-2021-0001"));
        db.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, EVP, ANZAHL, NETTO) "
                               "VALUES (1, 10, 1, 1, 1, 1, 1, 1)"));
      }
      return RecordingUi::MessageBox(kind, caption, text, buttons, defaultButton);
    }
  } frage(db);
  Artikel({1, QStringLiteral("4711"), QStringLiteral("Schraube")});
  Aufbauen();
  Gehe(1);
  // The answer goes to frage, not to ui, because frage receives the boxes in this test.
  frage.boxAnswers.push_back(base::MsgResult::Yes);
  f->ax_Loeschen->trigger();
  // The question comes first, so the first check found no use. The error after it comes from the
  // repeated check and counts the one new position.
  ASSERT_EQ(2u, frage.boxes.size());
  EXPECT_EQ(base::MsgKind::Error, frage.boxes[1].kind);
  EXPECT_EQ(QStringLiteral("Der Artikel\r4711\rSchraube\rwird bereits 1 mal in Rechnungen/Angeboten benutzt.\r"
                           "Deshalb darf der Artikel nicht gelöscht werden."),
            frage.boxes[1].text);
  EXPECT_EQ(QStringLiteral("1"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL WHERE ID=1")));
  EXPECT_EQ(QStringList{QStringLiteral("4711")}, Nummern());
}

TEST_F(ArtikelListe, TheDetailsShowNumberPriceWithUnitDatanormStatusAndTheLongText) {
  // An active article without Datanorm values, whose long text holds a CR LF pair that must appear
  // as two lines in the memo.
  db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, EKP, EINHEIT, STATUS, KENNUNG, DNWGR, DNRAB, DNPREIS, TEXT) "
                         "VALUES (1, '4711', 'Schraube', 12.5, 'Stück', 0, 1, NULL, 0, NULL, "
                         "'Edelstahl' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'verzinkt')"));
  db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, EKP, EINHEIT, STATUS, KENNUNG, DNWGR, DNRAB, DNPREIS) "
                         "VALUES (2, '4712', 'Altware', 0, 'm', 1, 1, 'W12', 15.5, 20)"));
  Aufbauen();
  struct Case {
    int id;
    QStringList zeilen; // blanks of the columns folded to one
  };
  // The list opens on 4711; each case moves to another row.
  const QString strich(62, QLatin1Char('-'));
  // Empty parts are left out: row 1 shows no Datanorm block and no status, while row 2 shows both.
  // Its price of 0 leaves the place before the euro sign blank.
  const Case cases[] = {
      {2,
       {QStringLiteral("Nummer: 4712"), QStringLiteral("Preis: € / m"), strich, QStringLiteral("Datanorm-Warengruppe W12"),
        QStringLiteral("Datanorm-Rabatt 15,5%"), QStringLiteral("Datanorm-Preis 20"), strich,
        QStringLiteral("inaktiv"), strich}},
      {1,
       {QStringLiteral("Nummer: 4711"), QStringLiteral("Preis: 12,50 € / Stück"), strich, QStringLiteral("Edelstahl"),
        QStringLiteral("verzinkt")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Without clearing, the lines of the previous row would satisfy the wait below at once and be
    // compared with the wrong case.
    f->me_Artikel->Clear();
    Gehe(c.id);
    EXPECT_SOON(!f->me_Artikel->Lines().isEmpty()); // after the pause of the skip timer
    QStringList zeilen;
    for (const QString& z : f->me_Artikel->Lines())
      zeilen << z.simplified();
    EXPECT_EQ(c.zeilen, zeilen);
  }
}

// The values of the details start at one place in every row: "Nummer:" and "Preis:" are filled to
// one width, and the memo shows them in a fixed-width font whatever font the list has.
TEST_F(ArtikelListe, TheDetailValuesStartInOneColumn) {
  Artikel({1, QStringLiteral("4711"), QStringLiteral("Schraube"), QStringLiteral("12.5"), QStringLiteral("0"),
           QStringLiteral("'Stück'")});
  Aufbauen();
  EXPECT_SOON(f->me_Artikel->Count() >= 2);
  // cursorRect() needs a real layout, so the window must be on screen before positions are
  // measured.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(f.get()));
  const QStringList zeilen = f->me_Artikel->Lines();
  ASSERT_TRUE(zeilen[0].startsWith(QStringLiteral("Nummer:"))) << zeilen[0].toStdString();
  ASSERT_TRUE(zeilen[1].startsWith(QStringLiteral("Preis:"))) << zeilen[1].toStdString();
  int links[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    const QTextBlock block = f->me_Artikel->document()->findBlockByNumber(i);
    // "Nummer:" has 7 characters and "Preis:" 6, so a search from index 7 starts behind either
    // label and finds the first character of the value. A line without a value gives -1 and fails
    // the next check.
    const int wert = int(block.text().indexOf(QRegularExpression(QStringLiteral("\\S")), 7));
    ASSERT_GT(wert, 0) << block.text().toStdString();
    QTextCursor c(block);
    // A cursor position counts from the start of the document, so the offset within the line is
    // added to the start of its block.
    c.setPosition(block.position() + wert);
    links[i] = f->me_Artikel->cursorRect(c).left();
  }
  // Compares pixels, not character columns: with a proportional font equal columns could still
  // look shifted.
  EXPECT_EQ(links[0], links[1]) << "where \"4711\" and \"12,50\" start";
}

using test::EigeneEinstellungen;

// A supplier's prefix (60 characters) may be longer than an article number (30): such a prefix
// lists no article and brings up no box.
TEST_F(ArtikelListe, APrefixLongerThanAnArticleNumberListsNothingWithoutABox) {
  const QString nummer = QStringLiteral("LANG-VORSILBE-DES-LIEFERANTEN");
  ASSERT_EQ(29, nummer.size());
  Artikel({1, nummer + QLatin1Char('1'), QStringLiteral("Schraube")});
  Artikel({2, QStringLiteral("ZZ-1"), QStringLiteral("Mutter")});
  // One prefix equals the whole 30-character number and must find it. The other is a single
  // character longer, which is the first length no number can match.
  const QString vorsilbe30 = nummer + QLatin1Char('1'), vorsilbe31 = nummer + QStringLiteral("12");
  for (int i : {1, 2})
    db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, DATANORMVORSILBE) VALUES "
                           "(%1, 'L-%1', 'Lieferant %1', 2, '%2')")
                .arg(i)
                .arg(i == 1 ? vorsilbe30 : vorsilbe31));
  Aufbauen();
  ASSERT_EQ((QStringList{nummer + QLatin1Char('1'), QStringLiteral("ZZ-1")}), Nummern());
  // The prefixes in their order in the box.
  const QList<std::pair<QString, QStringList>> faelle = {{vorsilbe30, {nummer + QLatin1Char('1')}},
                                                          {vorsilbe31, {}}};
  f->cb_Vorsilbe->setFocus();
  for (const auto& [vorsilbe, nummern] : faelle) {
    SCOPED_TRACE(vorsilbe.size());
    // Each key press moves one entry down, so the first round reaches the 30-character prefix and
    // the second the 31-character one. The check of Key() confirms this before the list is judged.
    QTest::keyClick(f->cb_Vorsilbe, Qt::Key_Down);
    ASSERT_EQ(vorsilbe, f->cb_Vorsilbe->Key());
    EXPECT_EQ(nummern, Nummern());
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  }
}

// Selects the whole text and deletes it with the keyboard.
void Leeren(QLineEdit* edit) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
}

TEST_F(ArtikelListe, ASearchTextOfAnyLengthFindsItsArticleWithoutABoxAndIsStoredForTheNextStart) {
  // Declared first so that it is in place before the frame is shown and still there when the
  // search is stored and the second frame reads it.
  EigeneEinstellungen einstellungen;
  // Number 30 characters, short text 60, long text 324 that begins with the short text and has
  // no blank after it, so every search below keeps its length once trimmed.
  const QString kurz = QStringLiteral("Farbe+Raum: Malerbetrieb Sommer GmbH & Co. KG, Wangen/Allgäu");
  // The repeated part has 22 characters, so the length is 60 + 12 * 22 = 324.
  const QString lang = kurz + QStringLiteral("/Fassade-Putz-Anstrich").repeated(12);
  Artikel({1, QStringLiteral("AB-1"), QStringLiteral("Schraube")});
  // The number is the first 30 characters of the short text. Searches of 29 and 30 characters can
  // match the number, 31 to 60 need the short or long text, and 255 only the long one.
  Artikel({2, kurz.left(30), kurz, QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("NULL"),
           QLatin1Char('\'') + lang + QLatin1Char('\'')});
  Aufbauen();
  QTest::mouseClick(f->cb_Kurztext, Qt::LeftButton);
  QTest::mouseClick(f->cb_Langtext, Qt::LeftButton);
  auto* suche = f->bp->findChild<QLineEdit*>(QStringLiteral("SuchEdit"));
  ASSERT_TRUE(suche);
  struct Fall {
    const char* was;
    QString text;
    QStringList nummern;
  };
  const QStringList gefunden = {kurz.left(30)};
  const Fall faelle[] = {
      {"29 characters", kurz.left(29), gefunden},
      {"30 characters, the number's length", kurz.left(30), gefunden},
      {"31 characters", kurz.left(31), gefunden},
      {"60 characters, the short text's length", kurz, gefunden},
      {"255 characters, only in the long text", lang.left(255), gefunden},
      {"31 characters nowhere", QString(31, QLatin1Char('y')), {}},
  };
  const QStringList alle = {QStringLiteral("AB-1"), kurz.left(30)};
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.was);
    Leeren(suche);
    // Going back to the full list between cases matters because five cases in a row expect the
    // same result, which would otherwise be left standing from the case before. The result of the
    // wait is ignored, since the comparison after it shows both lists on failure.
    QTest::qWaitFor([&] { return Nummern() == alle; }); // the search timer refreshes the list
    EXPECT_EQ(alle, Nummern());
    KeysTippen(suche, c.text);
    QTest::qWaitFor([&] { return Nummern() == c.nummern; });
    EXPECT_EQ(c.nummern, Nummern());
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  }

  // The last search is kept, as the main window keeps it when it closes, and the next article
  // list opens with it: the article, and no box.
  Leeren(suche);
  KeysTippen(suche, lang.left(255));
  QTest::qWaitFor([&] { return Nummern() == gefunden; });
  EXPECT_EQ(gefunden, Nummern());
  f->qlxParSpeichern();
  // The new frame is constructed before the assignment destroys the old one, so the search has to
  // be stored explicitly beforehand.
  f = std::make_unique<Tam_Artikel>();
  // Shown directly and not through Aufbauen(), which would untick the boxes. These 255 characters
  // are found only while the long text is searched, so the ticks must come back with the search
  // text.
  f->show();
  ASSERT_TRUE(QTest::qWaitFor([&] { return f->dt->Active(); }));
  EXPECT_EQ(lang.left(255), f->GetSuchstring());
  QTest::qWaitFor([&] { return Nummern() == gefunden; });
  EXPECT_EQ(gefunden, Nummern());
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
}

} // namespace

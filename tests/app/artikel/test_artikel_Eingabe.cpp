// The article edit dialog driven with keys: the checks on "Speichern" in their order with their
// messages, duplicates ignoring case, the saved row (price exact to the cent, kind, status,
// capture stamp), cancelling, editing and copying.

#include "app/artikel/artikel_Eingabe.h"

#include "app/data/database/dm_Datenbank.h"
#include "base/db/FbDataSet.h"
#include "controls/forms/kqvEdit.h"
#include "tests/app/artikel/ArtikelTest.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using quendrel::test::ArtikelZeile;

namespace {

// Operates the article dialog by keys and clicks while one of its calls (Neu, NeuMitArtNr,
// Bearbeiten, Kopie) is waiting for the user. Each test first hands its steps to WennSichtbar()
// and then makes the call, which returns once the steps have saved or cancelled. Afterwards it
// checks the return value, the stored row and the messages in Empfangen(), while gesehen tells
// whether the dialog appeared at all.
class ArtikelEingabe : public test::ArtikelTest {
protected:
  ArtikelEingabe() {
    // This row is the other article in the duplicate checks and the source of the copy. It is also
    // the one row counted when nothing was saved.
    Artikel({1, QStringLiteral("ABC-1"), QStringLiteral("Schraube")});
    // The 7 comes back as ERFASSTVON in the saved row.
    Datenbank().SetBearbeiter_ID(7);
  }

  // A reference to a dialog the fixture does not own. Several calls within one test use the same
  // object, so each call has to set up its fields anew.
  Tam_ArtikelEingabe& d = am_ArtikelEingabe();

  // Replaces the text of an edit the way a user does: select everything, type. Selecting goes
  // by Home and Shift+End (Ctrl with them in the memo), keys without text, which the numeric
  // edit lets through while it refuses letters.
  static void Tippen(QWidget* edit, const QString& text) {
    edit->setFocus();
    // In the memo, Home and End alone stay within the current line. Ctrl extends them to the whole
    // text.
    const Qt::KeyboardModifiers ganz = qobject_cast<QPlainTextEdit*>(edit) ? Qt::ControlModifier : Qt::NoModifier;
    QTest::keyClick(edit, Qt::Key_Home, ganz);
    QTest::keyClick(edit, Qt::Key_End, ganz | Qt::ShiftModifier);
    // Typing nothing would leave the selected text in place, so an empty text needs a key that
    // removes it.
    if (text.isEmpty())
      QTest::keyClick(edit, Qt::Key_Backspace);
    else
      KeysTippen(edit, text);
  }
  static void Speichern(QWidget* w) { QTest::keyClick(w, Qt::Key_F2); }
  // A click on the button's round mark (the middle of a stretched button is outside its label).
  static void Waehlen(QRadioButton* b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }
};

TEST_F(ArtikelEingabe, ChecksRunInOrderAndTheFirstFailureKeepsTheDialogOpen) {
  struct Case {
    const char* name;
    QString artNr, kurz;
    QString meldung;
  };
  // Each case leaves a later fault in place or mends the one before. The first has a missing
  // number and a duplicate text and must report the number. The second has a duplicate number and
  // no text, and again the number comes first.
  const Case cases[] = {
      {"no number, duplicate text", QString(), QStringLiteral("SCHRAUBE"),
       QStringLiteral("Das Feld Artikelnummer muss ausgefüllt werden.")},
      {"number of another article, other case", QStringLiteral("abc-1"), QString(),
       QStringLiteral("Es existiert bereits eine Artikelnummer\rmit der Bezeichnung abc-1")},
      {"no short text", QStringLiteral("ABC-2"), QString(),
       QStringLiteral("Das Feld Kurbezeichnung muss ausgefüllt werden.")},
      {"short text of another article, other case", QStringLiteral("ABC-2"), QStringLiteral("schraube"),
       QStringLiteral("Es existiert bereits ein Artikel \rmit der Bezeichnung schraube")},
  };
  // Where the focus goes after each failure.
  QWidget* const fokus[] = {d.ed_ArtNr, d.ed_ArtNr, d.ed_Kurz, d.ed_Kurz};

  // Filled while the dialog is open and compared after Neu() has returned, when the dialog is
  // closed again.
  std::vector<QString> meldungen;
  std::vector<QWidget*> fokusse;
  std::vector<bool> offen;
  WennSichtbar(&d, [&] {
    for (const Case& c : cases) {
      ui.boxes.clear();
      Tippen(d.ed_ArtNr, c.artNr);
      Tippen(d.ed_Kurz, c.kurz);
      // Saving always starts from the short text, so in the first two cases the dialog itself must
      // move the focus to the number.
      Speichern(d.ed_Kurz);
      // With no box or several, the count is stored as text, such as "0 Meldungen". The comparison
      // then fails readably and boxes[0] is not read from an empty list.
      meldungen.push_back(ui.boxes.size() == 1 ? ui.boxes[0].text : QStringLiteral("%1 Meldungen").arg(ui.boxes.size()));
      fokusse.push_back(QApplication::focusWidget());
      offen.push_back(d.isVisible());
    }
    // After four refused saves the dialog is still open, and Neu() returns only once it is closed.
    // Cancelling gives the 0 expected below.
    QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
  });
  EXPECT_EQ(0, d.Neu());
  ASSERT_TRUE(gesehen);
  // Guards the loop, which reads all three lists by the index of the case.
  ASSERT_EQ(std::size(cases), meldungen.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(cases[i].meldung, meldungen[i]);
    EXPECT_EQ(fokus[i], fokusse[i]);
    EXPECT_TRUE(offen[i]);
  }
  EXPECT_EQ(QStringLiteral("1"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL")));
  EXPECT_TRUE(Empfangen().empty()); // nothing committed
}

TEST_F(ArtikelEingabe, NeuSavesWhatWasTypedWithThePriceExactToTheCent) {
  // A value that is neither typed nor empty, so the test can tell that the call really wrote to
  // it.
  QString artNr = QStringLiteral("alt");
  WennSichtbar(&d, [&] {
    EXPECT_EQ(QStringLiteral("Artikel anlegen ..."), d.windowTitle());
    EXPECT_TRUE(d.rb_Material->isChecked());
    EXPECT_TRUE(d.rb_Aktiv->isChecked());
    Tippen(d.ed_ArtNr, QStringLiteral("4711"));
    Tippen(d.ed_Kurz, QStringLiteral("Mutter M8"));
    Tippen(d.me_Text, QStringLiteral("Zeile 1"));
    // Return must add a line in the memo and not close the dialog. The text is stored with a
    // single line feed between the lines.
    QTest::keyClick(d.me_Text, Qt::Key_Return);
    QTest::keyClicks(d.me_Text, QStringLiteral("Zeile 2"));
    Tippen(d.ed_Einheit, QStringLiteral("Stück"));
    Tippen(d.ed_EKP, QStringLiteral("12,50"));
    Waehlen(d.rb_Arbeitsleistung);
    Waehlen(d.rb_Inaktiv);
    Speichern(d.ed_EKP);
  });
  const int id = d.NeuMitArtNr(artNr);
  ASSERT_TRUE(gesehen);
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  ASSERT_NE(0, id);
  EXPECT_EQ(QStringLiteral("4711"), artNr);
  const QString w = QStringLiteral(" FROM RE_ARTIKEL WHERE ID=%1").arg(id);
  // The 2 comes from choosing Arbeitsleistung and the 1 from Inaktiv, both different from the
  // preset buttons. In SQL a NULL part makes the whole joined text NULL, so this also proves that
  // every field was filled.
  EXPECT_EQ(QStringLiteral("4711|Mutter M8|Stück|2|1|7"),
            Wert(QStringLiteral("SELECT ARTNR||'|'||KURZ||'|'||EINHEIT||'|'||KENNUNG||'|'||STATUS||'|'||ERFASSTVON") + w));
  // "12,50" must arrive as 12.50, and 12.50 * 100 = 1250. Comparing whole cents keeps number
  // formatting out of the check.
  EXPECT_EQ(QStringLiteral("1250"), Wert(QStringLiteral("SELECT CAST(EKP*100 AS INTEGER)") + w));
  EXPECT_EQ(QStringLiteral("Zeile 1\nZeile 2"), Wert(QStringLiteral("SELECT TEXT") + w));
  // The inner cast drops the time of day, so only the date of the capture stamp is compared.
  EXPECT_EQ(QStringLiteral("2021-06-15"), Wert(QStringLiteral("SELECT CAST(CAST(ERFASSTAM AS DATE) AS VARCHAR(10))") + w));
  // Empty texts are stored as NULL.
  EXPECT_EQ(QStringLiteral("1"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL WHERE PKZ IS NULL AND ID=%1").arg(id)));
  // Exactly one message is sent for the save. The tests that save nothing expect none.
  EXPECT_EQ(std::vector<int>{base::WM_USER + 5}, Empfangen());
  EXPECT_FALSE(d.Tr->InTransaction());
}

TEST_F(ArtikelEingabe, AbbruchSavesNothingAndNeuMitArtNrGivesAnEmptyNumber) {
  QString artNr = QStringLiteral("alt");
  WennSichtbar(&d, [&] {
    Tippen(d.ed_ArtNr, QStringLiteral("4712"));
    Tippen(d.ed_Kurz, QStringLiteral("Scheibe"));
    QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
  });
  // Cancelling yields ID 0 and also clears the number passed in, even though 4712 had been typed.
  EXPECT_EQ(0, d.NeuMitArtNr(artNr));
  EXPECT_TRUE(gesehen);
  EXPECT_EQ(QString(), artNr);
  EXPECT_EQ(QStringLiteral("1"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL")));
  EXPECT_TRUE(Empfangen().empty());
  EXPECT_FALSE(d.Tr->InTransaction());
}

TEST_F(ArtikelEingabe, BearbeitenRefusesMissingRowsAndSavesOnlyWithSpeichern) {
  Artikel({2, QStringLiteral("B-2"), QStringLiteral("Dübel"), QStringLiteral("3.10")});
  // These steps fail the test if they ever run. Both ID 0 and the unknown ID 99 must be refused
  // before the dialog opens.
  WennSichtbar(&d, [] { ADD_FAILURE() << "no dialog for a missing article"; });
  EXPECT_FALSE(d.Bearbeiten(0));
  EXPECT_FALSE(d.Bearbeiten(99));
  EXPECT_FALSE(gesehen);

  WennSichtbar(&d, [&] {
    EXPECT_EQ(QStringLiteral("Artikel bearbeiten ..."), d.windowTitle());
    EXPECT_EQ(QStringLiteral("3,10"), d.ed_EKP->text());
    Tippen(d.ed_Kurz, QStringLiteral("weg"));
    QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
  });
  // False means not saved, the same answer as for a missing row. The changed short text must not
  // reach the table.
  EXPECT_FALSE(d.Bearbeiten(2));
  EXPECT_EQ(QStringLiteral("Dübel"), Wert(QStringLiteral("SELECT KURZ FROM RE_ARTIKEL WHERE ID=2")));

  WennSichtbar(&d, [&] {
    // Its own number and text are no duplicates of itself; an empty price becomes NULL.
    Tippen(d.ed_Kurz, QStringLiteral("DÜBEL"));
    Tippen(d.ed_EKP, QString());
    Speichern(d.ed_Kurz);
  });
  EXPECT_TRUE(d.Bearbeiten(2));
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  // The condition on EKP checks the emptied price: any stored price would leave no row to read.
  // Grouping by the two columns is needed to select them beside COUNT(*).
  EXPECT_EQ(QStringLiteral("DÜBEL|B-2|1"),
            Wert(QStringLiteral("SELECT KURZ||'|'||ARTNR||'|'||COUNT(*) FROM RE_ARTIKEL WHERE ID=2 AND EKP IS NULL "
                                "GROUP BY KURZ, ARTNR")));
}

TEST_F(ArtikelEingabe, KopieStartsFromTheSourceAndGetsANewID) {
  // Fills the fields that the test never types, so their values in the new row can only come from
  // the source.
  db.Exec(QStringLiteral("UPDATE RE_ARTIKEL SET EKP=12.5, EINHEIT='Stück', TEXT='eins' || ASCII_CHAR(10) || 'zwei', "
                         "KENNUNG=2 WHERE ID=1"));
  std::vector<QString> meldungen;
  WennSichtbar(&d, [&] {
    EXPECT_EQ(QStringLiteral("Artikel kopieren ..."), d.windowTitle());
    EXPECT_EQ(QStringLiteral("ABC-1"), d.ed_ArtNr->text());
    EXPECT_EQ(QStringLiteral("12,50"), d.ed_EKP->text());
    // Unlike when editing, the source counts as another article here, so an unchanged copy is
    // refused, first for its number and then for its short text.
    Speichern(d.ed_ArtNr); // the copied number is taken
    meldungen.push_back(ui.lastText());
    Tippen(d.ed_ArtNr, QStringLiteral("ABC-1-K"));
    Speichern(d.ed_ArtNr); // so is the copied short text
    meldungen.push_back(ui.lastText());
    Tippen(d.ed_Kurz, QStringLiteral("Schraube lang"));
    Speichern(d.ed_Kurz);
  });
  const int id = d.Kopie(1);
  ASSERT_TRUE(gesehen);
  EXPECT_EQ((std::vector<QString>{QStringLiteral("Es existiert bereits eine Artikelnummer\rmit der Bezeichnung ABC-1"),
                                  QStringLiteral("Es existiert bereits ein Artikel \rmit der Bezeichnung Schraube")}),
            meldungen);
  ASSERT_NE(0, id);
  EXPECT_NE(1, id);
  // Only the number and the short text were typed. Unit, kind, price and the two-line text are
  // carried over.
  EXPECT_EQ(QStringLiteral("ABC-1-K|Schraube lang|Stück|2|1250|eins\nzwei"),
            Wert(QStringLiteral("SELECT ARTNR||'|'||KURZ||'|'||EINHEIT||'|'||KENNUNG||'|'||CAST(EKP*100 AS INTEGER)"
                                "||'|'||TEXT FROM RE_ARTIKEL WHERE ID=%1")
                     .arg(id)));
  // The copy must be a new row that leaves the source as it was.
  EXPECT_EQ(QStringLiteral("ABC-1|Schraube"), Wert(QStringLiteral("SELECT ARTNR||'|'||KURZ FROM RE_ARTIKEL WHERE ID=1")));

  WennSichtbar(&d, [] { ADD_FAILURE() << "no dialog for a missing source"; });
  EXPECT_EQ(0, d.Kopie(99));
  EXPECT_FALSE(gesehen);
}

} // namespace

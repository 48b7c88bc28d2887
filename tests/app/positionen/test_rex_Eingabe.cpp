// The position dialog driven with keys and clicks over a memory position table and the articles
// of the embedded test database: new-position defaults, the two price roundings, the article
// chosen by number, search and the article dialog, the close checks in their order, empty group
// and position numbers, and the purchase price written back to the article.

#include "app/positionen/rex_Eingabe.h"

#include "app/artikel/artikel_Eingabe.h"
#include "app/artikel/artikel_Suche.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/ParNamen.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/FormatSettings.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqv_MemData.h"
#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "controls/forms/kqvEdit.h"
#include "controls/grid/cxGridView.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/app/artikel/ArtikelTest.h"

#include <QAction>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using base::Currency;
using base::MsgResult;
using quendrel::test::ArtikelZeile;

namespace {

// Parses with the invariant format, so amounts in the tests are written with a decimal point
// ("1.5"), while text typed into the dialog uses a comma ("1,5"). Text that does not parse is
// reported as a test failure, and the function still returns.
Currency C(const char* text) {
  Currency c;
  if (!base::TryStrToCurr(QString::fromLatin1(text), c, base::InvariantFormatSettings()))
    ADD_FAILURE() << "no amount: " << text;
  return c;
}

// A position row of the test table.
struct Zeile {
  // LOS and POS have no defaults, so each row names them. {1, 1} alone gives one piece of article
  // 1 at 0.99 with factor 1.
  int los, pos;
  const char* faktor = "1";
  int artikelId = 1;
  const char* artNr = "ABC-1";
  const char* eep = "0.99";
  const char* anzahl = "1";
  // 0 stands for "no time": Anfuegen then leaves UPDATEAM unset.
  base::TDateTime updateAm = 0;
};

// Holds the position dialog, a fresh in-memory table and the means to drive modal dialogs. Neu and
// Bearbeiten block until the dialog closes, so a test first registers its input with Beim, then
// makes the blocking call, then checks the table and whatever the step recorded. A test that loops
// over cases calls Aufraeumen between them, because pending steps and the count of showings would
// otherwise carry over.
class RexEingabe : public test::ArtikelTest {
protected:
  RexEingabe() {
    // The unit and the long text are passed with their own SQL quotes. Article 1 has both, so
    // tests can see them arrive in the dialog; article 2 names neither.
    Artikel({1, QStringLiteral("ABC-1"), QStringLiteral("Schraube"), QStringLiteral("0.99"), QStringLiteral("0"),
             QStringLiteral("'Pck'"), QStringLiteral("'Schraube verzinkt'")});
    Artikel({2, QStringLiteral("XY 200"), QStringLiteral("Mutter"), QStringLiteral("13.33")});
    // The article's last price update, as the article list shows it.
    db.Exec(QStringLiteral("UPDATE RE_ARTIKEL SET UPDATEAM='2020-03-01 08:30:00' WHERE ID=1"));
    // This user number comes back in ERFASSTVON of new positions and in UPDATEVON of an article
    // whose price is written back.
    Datenbank().SetBearbeiter_ID(7);
    NeueTabelle();
  }

  // The position table the offer and invoice dialog hands over, with its fields in its order.
  void NeueTabelle() {
    // The old table is destroyed here, so a field or table pointer fetched before this call must
    // not be used after it.
    mrex = std::make_unique<base::TkqvMemTable>();
    using namespace base;
    const std::pair<const char*, TFieldType> felder[] = {
        {"ID", ftInteger},          {"RECH_ID", ftInteger},    {"ARTIKEL_ID", ftInteger}, {"LOS", ftInteger},
        {"POS", ftInteger},         {"ANZAHL", ftBCD},         {"EINHEIT", ftWideString}, {"ARTNR", ftString},
        {"KURZ", ftWideString},     {"Text_01", ftWideString}, {"EVP", ftBCD},            {"FAKTOR", ftBCD},
        {"NETTO", ftBCD},           {"TEXT", ftMemo},          {"ERFASSTVON", ftInteger}, {"ERFASSTAM", ftDateTime},
        {"EEP", ftBCD},             {"Sortierung", ftString},  {"UPDATEAM", ftDateTime},  {"RecId", ftAutoInc},
    };
    // Only the two string types get a length, 60 characters; the others are added with size 0.
    for (const auto& [name, typ] : felder)
      mrex->AddField(QString::fromLatin1(name), typ, typ == ftWideString || typ == ftString ? 60 : 0);
    mrex->Open();
  }

  // Appends a stored row and leaves it current. The tests rely on that: the row added last is the
  // one Neu takes its defaults from and the one Bearbeiten opens.
  void Anfuegen(const Zeile& z) {
    mrex->Append();
    // Grows with the row count, so rows of one table get different IDs, and starting above 100
    // keeps them apart from the small RecId values that Neu returns.
    Feld("ID")->SetAsInteger(100 + mrex->RecordCount());
    Feld("LOS")->SetAsInteger(z.los);
    Feld("POS")->SetAsInteger(z.pos);
    Feld("FAKTOR")->SetAsCurrency(C(z.faktor));
    Feld("ARTIKEL_ID")->SetAsInteger(z.artikelId);
    Feld("ARTNR")->SetAsString(QString::fromLatin1(z.artNr));
    Feld("EEP")->SetAsCurrency(C(z.eep));
    Feld("ANZAHL")->SetAsCurrency(C(z.anzahl));
    // The derived amounts come from the dialog's own calculation, so a loaded row is consistent in
    // itself: factor 1, price 13.33 and quantity 3 give EVP 13.33 and NETTO 39.99.
    const auto p = Tam_RexEingabe::PreisBerechnen(C(z.faktor), C(z.eep), C(z.anzahl));
    Feld("EVP")->SetAsCurrency(p.EVP);
    Feld("NETTO")->SetAsCurrency(p.NETTO);
    Feld("KURZ")->SetAsString(QStringLiteral("Schraube"));
    Feld("EINHEIT")->SetAsString(QStringLiteral("Pck"));
    if (z.updateAm != 0)
      Feld("UPDATEAM")->SetAsDateTime(z.updateAm);
    mrex->Post();
  }

  // Reads the row that is current at the time of the call. After Neu the tests that need a certain
  // row among several find it with Locate first.
  base::TField* Feld(const char* name) const { return mrex->FieldByName(QString::fromLatin1(name)); }
  QString Text(const char* name) const { return Feld(name)->AsString(); }
  Currency Betrag(const char* name) const { return Feld(name)->AsCurrency(); }

  // Sets both price settings, "J" for on and "N" for off. The refresh comes last, after both
  // values are written.
  static void Einstellungen(bool ekpAenderbar, bool ekpInArtikel) {
    dmPar().setString(cParEKPAenderbar, ekpAenderbar ? QStringLiteral("J") : QStringLiteral("N"));
    dmPar().setString(cParEKPreisEinArtikel, ekpInArtikel ? QStringLiteral("J") : QStringLiteral("N"));
    dmFast().qlxRefresh();
  }

  // Replaces the text of an edit the way a user does: select everything, type. The edit's
  // window is made active first, as a window becomes again when a dialog it opened has closed.
  static void Tippen(QWidget* edit, const QString& text) {
    QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    // In a multi-line edit plain Home and End stay within the current line; with Ctrl they reach
    // the start and the end of the whole text, so the selection covers everything.
    const Qt::KeyboardModifiers ganz = qobject_cast<QPlainTextEdit*>(edit) ? Qt::ControlModifier : Qt::NoModifier;
    QTest::keyClick(edit, Qt::Key_Home, ganz);
    QTest::keyClick(edit, Qt::Key_End, ganz | Qt::ShiftModifier);
    // Typing an empty text would send no key and leave the selected old text standing, so it is
    // deleted instead.
    if (text.isEmpty())
      QTest::keyClick(edit, Qt::Key_Backspace);
    else
      KeysTippen(edit, text);
  }
  // Tippen, then Tab to the next control (leaving the edit runs its exit handling).
  static void Eingeben(QWidget* edit, const QString& text) {
    Tippen(edit, text);
    // The key goes to the widget that has the focus, which is the edit just typed into. Prices are
    // recalculated and article numbers looked up on this exit, so tests that read such results use
    // this and not Tippen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  }
  // F2 in the position dialog, wherever its focus is.
  void Speichern() {
    // Qt reports a focus widget only for the active window, so the dialog is activated first. If
    // nothing in it has the focus, the key goes to the dialog itself.
    QApplication::setActiveWindow(&d);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(&d), Qt::Key_F2);
  }

  // Runs `schritt` once `dialog` is shown modally (also inside another modal dialog); the step
  // must end it. With `jedesMal` it runs at every showing until Aufraeumen, so that a dialog
  // shown more often than expected is counted instead of waiting for ever. Showings are
  // counted in `gezeigt`.
  void Beim(QDialog* dialog, std::function<void()> schritt, bool jedesMal = false) {
    // A timer is used because the blocking call runs its own event loop, where timers keep firing,
    // also while one modal dialog lies over another. The step often captures locals of the test by
    // reference, so the dialog must be shown, or Aufraeumen called, before those go out of scope.
    auto* timer = new QTimer(dialog);
    m_timer.emplace_back(timer);
    timer->setInterval(10);
    // Set while the step runs. A repeating timer keeps firing in the event loop of any dialog the
    // step opens, and without this flag it would start the same step again inside itself.
    auto offen = std::make_shared<bool>(false);
    QObject::connect(timer, &QTimer::timeout, dialog, [this, dialog, timer, schritt, jedesMal, offen] {
      if (!dialog->isVisible() || *offen)
        return;
      // A single-use timer stops before its step, since the step may run nested event loops. It is
      // removed with deleteLater because this code is running inside the timer's own signal.
      if (!jedesMal) {
        timer->stop();
        timer->deleteLater();
      }
      *offen = true;
      // Counted before the step, so a dialog opened from within the step adds its own showing on
      // top: the position dialog with one search dialog inside gives 2.
      ++gezeigt;
      QApplication::setActiveWindow(dialog);
      schritt();
      // A step that leaves its dialog open would block the test for ever. The dialog is rejected
      // instead, and the failure names it together with the last message box, which often tells
      // why it did not close.
      if (dialog->isVisible()) {
        ADD_FAILURE() << dialog->objectName().toStdString()
                      << " is still open; last box: " << ui.lastText().toStdString();
        dialog->reject();
      }
      *offen = false;
    });
    timer->start();
  }
  // Every showing of `dialog` until Aufraeumen is cancelled (and counted).
  void AbbrechenBeim(controls::Td_FormF2* dialog) {
    // Repeats on purpose: a dialog that wrongly opens twice is cancelled twice and shows up as a
    // count that is too high.
    Beim(dialog, [dialog] { QTest::mouseClick(dialog->bb_Cancel, Qt::LeftButton); }, true);
  }
  // Drops the pending steps, so that they cannot act on a later case.
  void Aufraeumen() {
    // Single-use timers have already deleted themselves once their step ran. The QPointer is then
    // null, and deleting null does nothing.
    for (QPointer<QTimer>& t : m_timer)
      delete t.data();
    m_timer.clear();
    gezeigt = 0;
  }
  // The timers are children of the dialogs, but their slot uses this fixture. They must therefore
  // be gone before the fixture's members are, or a later showing would call into a destroyed
  // object.
  ~RexEingabe() override { Aufraeumen(); }

  // A reference, not owned: the fixture neither creates nor deletes the dialog. Step lambdas reach
  // it through the captured fixture.
  Tam_RexEingabe& d = am_RexEingabe();
  std::unique_ptr<base::TkqvMemTable> mrex;
  // Showings of dialogs that have a step registered, since the start of the test or the last
  // Aufraeumen.
  int gezeigt = 0;

private:
  std::vector<QPointer<QTimer>> m_timer;
};

// Needs no fixture, dialog or database, because PreisBerechnen is static and works only on its
// three arguments. EVP is factor x EEP, NETTO is the rounded EVP x quantity.
TEST(RexPreise, TwoRoundingsToTheCentAndNettoFromTheRoundedUnitPrice) {
  struct Case {
    const char* name;
    const char* faktor;
    const char* eep;
    const char* anzahl;
    const char* evp;
    const char* netto;
  };
  // In the second case 13.33 x 2.5 = 33.325 gives 33.33. In the last credit case the unit price is
  // 1.49, and 1.49 x -0.5 = -0.745 gives -0.75.
  const Case cases[] = {
      // 1.485 is a half cent: away from zero; NETTO from 1.49, not 100 x 1.485 = 148.50.
      {"half cent of the unit price", "1.5", "0.99", "100", "1.49", "149"},
      {"quantity with a half", "1", "13.33", "2.5", "13.33", "33.33"},
      // 1.10 x 1.3045 = 1.43495: to 1/10000 first (1.4350, a tie), then to cents: 1.44, where
      // a single rounding to cents would give 1.43.
      {"tie at the fourth decimal of the unit price", "1.3045", "1.10", "1", "1.44", "1.44"},
      // 3.30 x 1.3015 = 4.29495 -> 4.2950 -> 4.30.
      {"tie at the fourth decimal of the net amount", "1", "3.30", "1.3015", "3.30", "4.30"},
      {"credit", "1.25", "10", "-2", "12.50", "-25"},
      // -0.745 rounds away from zero as well.
      {"credit with a half cent", "1.5", "0.99", "-0.5", "1.49", "-0.75"},
      {"no purchase price", "1.3", "0", "4", "0", "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto p = Tam_RexEingabe::PreisBerechnen(C(c.faktor), C(c.eep), C(c.anzahl));
    // Expected values pass through Currency as well, so "149" and a calculated 149.00 give the
    // same text.
    EXPECT_EQ(C(c.evp).ToPlainString(), p.EVP.ToPlainString());
    EXPECT_EQ(C(c.netto).ToPlainString(), p.NETTO.ToPlainString());
  }
}

// Neu takes its defaults from the current row: the same group, the next number and the factor.
// With no row to follow, all three are 1.
TEST_F(RexEingabe, ANewPositionFollowsTheCurrentRow) {
  struct Case {
    const char* name;
    std::vector<Zeile> zeilen; // the last one is the current row
    QString los, pos, faktor;
  };
  // Traced for the second case: LOS stays 2, POS is 5 + 1 = 6, and FAKTOR 1.30 shows as "1,3". In
  // the last case LOS 0 becomes 1 and POS is 0 + 1 = 1, while factor 2 is still taken over. A
  // factor of 0.8 falls back to 1.
  const Case cases[] = {
      {"empty table", {}, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")},
      {"after LOS 2, POS 5, FAKTOR 1.30", {{1, 1}, {2, 5, "1.30"}}, QStringLiteral("2"), QStringLiteral("6"),
       QStringLiteral("1,3")},
      {"a factor below 1 is not taken", {{1, 1, "0.8"}}, QStringLiteral("1"), QStringLiteral("2"),
       QStringLiteral("1")},
      {"a row without group", {{0, 0, "2"}}, QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NeueTabelle();
    for (const Zeile& z : c.zeilen)
      Anfuegen(z);
    QStringList gesehen;
    // The texts are collected while the dialog is open, and compared only after Neu has returned.
    Beim(&d, [&] {
      gesehen << d.windowTitle() << d.ed_LOS->text() << d.ed_Pos->text() << d.ed_Faktor->text()
              << d.ed_Anzahl->text() << d.ed_Einheit->text() << d.ed_Artikel->text() << d.ed_Kurz->text()
              << d.ed_EEP->text() << d.ed_EVP->text() << d.ed_Netto->text() << d.gb_Preisberechnung->title();
      QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
    });
    const int zeilen = mrex->RecordCount();
    // 0 is the answer for a cancelled dialog; after a save Neu returns the RecId of the new row.
    EXPECT_EQ(0, d.Neu(mrex.get()));
    EXPECT_EQ((QStringList{QStringLiteral("Neue Rechnungsposition anlegen ..."), c.los, c.pos, c.faktor,
                           QStringLiteral("1,00"), QStringLiteral("Stück"), QString(), QString(),
                           QStringLiteral("0,00"), QStringLiteral("0,00"), QStringLiteral("0,00"),
                           QStringLiteral("Preisberechnung ")}),
              gesehen);
    EXPECT_EQ(zeilen, mrex->RecordCount()); // "Abbruch" adds no row
    Aufraeumen();
  }
}

// The full way of a new position: article by number, price from factor and quantity, then a save
// with F2. The expected texts are those the edits show after each exit.
TEST_F(RexEingabe, TypedValuesArePricedOnLeavingAndWrittenIntoANewRow) {
  Anfuegen({1, 1});
  QStringList preise;
  Beim(&d, [&] {
    Eingeben(d.ed_Artikel, QStringLiteral("abc-1")); // the exact number, case ignored
    preise << d.ed_Kurz->text() << d.ed_EEP->text() << d.ed_Einheit->text() << d.ed_Text->toPlainText();
    // 0.99 x 1.5 = 1.485 gives a unit price of 1.49. With the quantity still at 1 the net amount
    // is 1.49 as well; 100 pieces then make 149.00.
    Eingeben(d.ed_Faktor, QStringLiteral("1,5"));
    preise << d.ed_EVP->text() << d.ed_Netto->text();
    Eingeben(d.ed_Anzahl, QStringLiteral("100"));
    preise << d.ed_Anzahl->text() << d.ed_EVP->text() << d.ed_Netto->text();
    // Only typed, not left: F2 comes while the focus is still in this edit, and the text must be
    // saved all the same.
    Tippen(d.ed_Kurz, QStringLiteral("Schraube M4"));
    Speichern();
  });
  const int recId = d.Neu(mrex.get());
  EXPECT_EQ(1, gezeigt); // no search dialog
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  EXPECT_EQ((QStringList{QStringLiteral("Schraube"), QStringLiteral("0,99"), QStringLiteral("Pck"),
                         QStringLiteral("Schraube verzinkt"), QStringLiteral("1,49"), QStringLiteral("1,49"),
                         QStringLiteral("100,00"), QStringLiteral("1,49"), QStringLiteral("149,00")}),
            preise);
  // One row existed before, so the new one has RecId 2. This and the next checks stop the test on
  // failure, since everything below reads the located row.
  ASSERT_EQ(2, recId);
  ASSERT_EQ(2, mrex->RecordCount());
  ASSERT_TRUE(mrex->Locate(QStringLiteral("RecId"), {recId}));
  EXPECT_EQ(1, Feld("ARTIKEL_ID")->AsInteger());
  EXPECT_EQ(QStringLiteral("ABC-1"), Text("ARTNR"));
  EXPECT_EQ(1, Feld("LOS")->AsInteger());
  EXPECT_EQ(2, Feld("POS")->AsInteger());
  EXPECT_EQ(C("0.99"), Betrag("EEP"));
  EXPECT_EQ(C("1.5"), Betrag("FAKTOR"));
  EXPECT_EQ(C("1.49"), Betrag("EVP"));
  EXPECT_EQ(C("100"), Betrag("ANZAHL"));
  EXPECT_EQ(C("149"), Betrag("NETTO"));
  EXPECT_EQ(QStringLiteral("Schraube M4|Pck|Schraube verzinkt"),
            Text("KURZ") + QLatin1Char('|') + Text("EINHEIT") + QLatin1Char('|') + Text("TEXT"));
  EXPECT_EQ(7, Feld("ERFASSTVON")->AsInteger());
  // An exact comparison is possible because the fixture's clock stands still.
  EXPECT_EQ(base::HeuteUhrzeit(), Feld("ERFASSTAM")->AsDateTime());
  EXPECT_TRUE(Feld("ID")->IsNull()); // not stored yet
  // The taken article's price-update time, as loading the position would join it.
  EXPECT_EQ(QStringLiteral("01.03.2020 08:30:00"), base::DateTimeToStr(Feld("UPDATEAM")->AsDateTime()));
  // The price was taken from the article and never typed, so the article keeps its 0.99; as a
  // whole number of cents the value compares without regard to decimals.
  EXPECT_EQ(QStringLiteral("99"), Wert(QStringLiteral("SELECT CAST(EKP*100 AS INTEGER) FROM RE_ARTIKEL WHERE ID=1")));
}

TEST_F(RexEingabe, BearbeitenLoadsTheRowAndSavesOnlyWithSpeichern) {
  // No dialog is expected here. Should one open, it is cancelled and counted, so the test fails on
  // the count and does not hang.
  AbbrechenBeim(&d);
  EXPECT_FALSE(d.Bearbeiten(mrex.get())); // empty table: no dialog
  EXPECT_EQ(0, gezeigt);
  // Without this the repeating cancel would still be pending and would close the dialog that the
  // next step wants to work with.
  Aufraeumen();

  Anfuegen({1, 1});
  Anfuegen({1, 2, "1", 2, "XY 200", "13.33", "3"});
  QStringList geladen;
  Beim(&d, [&] {
    geladen << d.windowTitle() << d.ed_LOS->text() << d.ed_Pos->text() << d.ed_Artikel->text()
            << d.ed_EEP->text() << d.ed_EVP->text() << d.ed_Anzahl->text() << d.ed_Netto->text();
    // The net amount changes on leaving the edit: 13.33 x 2.5 = 33.325, shown as 33,33. Cancelling
    // afterwards must leave the row at quantity 3.
    Eingeben(d.ed_Anzahl, QStringLiteral("2,5"));
    geladen << d.ed_Netto->text();
    QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
  });
  EXPECT_FALSE(d.Bearbeiten(mrex.get()));
  EXPECT_EQ((QStringList{QStringLiteral("Rechnungsposition bearbeiten ..."), QStringLiteral("1"),
                         QStringLiteral("2"), QStringLiteral("XY 200"), QStringLiteral("13,33"),
                         QStringLiteral("13,33"), QStringLiteral("3,00"), QStringLiteral("39,99"),
                         QStringLiteral("33,33")}),
            geladen);
  EXPECT_EQ(C("3"), Betrag("ANZAHL"));
  const int id = Feld("ID")->AsInteger();

  Beim(&d, [&] {
    Eingeben(d.ed_Anzahl, QStringLiteral("2,5"));
    Speichern();
  });
  EXPECT_TRUE(d.Bearbeiten(mrex.get()));
  EXPECT_EQ(2, mrex->RecordCount());
  EXPECT_EQ(C("2.5"), Betrag("ANZAHL"));
  EXPECT_EQ(C("33.33"), Betrag("NETTO"));
  EXPECT_EQ(id, Feld("ID")->AsInteger()); // the stored row keeps its ID
}

// All steps run in one showing of the dialog, and each builds on the input left by the one before.
// That is what proves the order: the factor 0,5 is wrong from the start, but is only reported once
// the article is valid.
TEST_F(RexEingabe, CloseChecksRunInOrderAndACreditNeedsAYes) {
  struct Schritt {
    const char* name;
    std::function<void(Tam_RexEingabe&)> eingabe;
    // Answers for the question boxes of this step; a step that expects only an information box has
    // none.
    std::deque<MsgResult> antworten;
    QString meldung;
    base::MsgKind art;
    // Finds the edit that must have the focus after the refused save.
    std::function<QWidget*(Tam_RexEingabe&)> fokus;
  };
  using base::MsgKind;
  const Schritt schritte[] = {
      {"no article", [](Tam_RexEingabe& r) { Tippen(r.ed_Faktor, QStringLiteral("0,5")); }, {},
       QStringLiteral("Bitte geben Sie eine gültige Artikelnummer ein."), MsgKind::Information,
       [](Tam_RexEingabe& r) -> QWidget* { return r.ed_Artikel; }},
      {"factor below 1", [](Tam_RexEingabe& r) { Eingeben(r.ed_Artikel, QStringLiteral("ABC-1")); }, {},
       QStringLiteral("Bitte geben Sie einen Faktor >=1 ein."), MsgKind::Information,
       [](Tam_RexEingabe& r) -> QWidget* { return r.ed_Faktor; }},
      {"credit refused",
       [](Tam_RexEingabe& r) {
         Tippen(r.ed_Faktor, QStringLiteral("1"));
         Tippen(r.ed_Anzahl, QStringLiteral("-2"));
       },
       {MsgResult::No}, QStringLiteral("Wollen Sie wirklich eine Gutschrift erstellen?"), MsgKind::Question,
       [](Tam_RexEingabe& r) -> QWidget* { return r.ed_Anzahl; }},
      {"quantity 0", [](Tam_RexEingabe& r) { Tippen(r.ed_Anzahl, QStringLiteral("0")); }, {},
       QStringLiteral("Bitte geben Sie eine Anzahl >0 ein."), MsgKind::Information,
       [](Tam_RexEingabe& r) -> QWidget* { return r.ed_Anzahl; }},
  };
  std::vector<QString> meldungen;
  std::vector<base::MsgKind> arten;
  std::vector<QWidget*> fokusse;
  std::vector<bool> offen;
  Beim(&d, [&] {
    for (const Schritt& s : schritte) {
      // Boxes and answers are reset for each step, so the checks see only what this step's save
      // brought up.
      ui.boxes.clear();
      ui.boxAnswers = s.antworten;
      s.eingabe(d);
      Speichern();
      // Anything but exactly one box is recorded as a count, for example "2 Meldungen". It matches
      // no expected text, and the failure then shows the number.
      meldungen.push_back(ui.boxes.size() == 1 ? ui.boxes[0].text : QStringLiteral("%1 Meldungen").arg(ui.boxes.size()));
      // Without a box, Error stands in as a kind that no step expects.
      arten.push_back(ui.boxes.empty() ? MsgKind::Error : ui.boxes[0].kind);
      fokusse.push_back(QApplication::focusWidget());
      offen.push_back(d.isVisible());
    }
    // Yes to the question saves the credit.
    ui.boxes.clear();
    // The same input that was refused with No above now goes through: -2 at 0.99 gives -1.98.
    ui.boxAnswers = {MsgResult::Yes};
    Tippen(d.ed_Anzahl, QStringLiteral("-2"));
    Speichern();
  });
  const int recId = d.Neu(mrex.get());
  // Guards the loop below, which reads the recorded lists by the index of the step.
  ASSERT_EQ(std::size(schritte), meldungen.size());
  for (size_t i = 0; i < std::size(schritte); ++i) {
    SCOPED_TRACE(schritte[i].name);
    EXPECT_EQ(schritte[i].meldung, meldungen[i]);
    EXPECT_EQ(schritte[i].art, arten[i]);
    EXPECT_EQ(schritte[i].fokus(d), fokusse[i]);
    EXPECT_TRUE(offen[i]);
  }
  EXPECT_EQ(0, ui.beeps); // information boxes do not beep
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(QStringLiteral("Wollen Sie wirklich eine Gutschrift erstellen?"), ui.boxes[0].text);
  ASSERT_EQ(1, recId);
  ASSERT_EQ(1, mrex->RecordCount());
  EXPECT_EQ(C("-2"), Betrag("ANZAHL"));
  EXPECT_EQ(C("0.99"), Betrag("EVP"));
  EXPECT_EQ(C("-1.98"), Betrag("NETTO"));
}

// A position of article ABC-1 is edited and its number retyped; what is written afterwards.
TEST_F(RexEingabe, ATypedNumberChoosesTheArticleOrGivesWayToThePreviousOne) {
  struct Case {
    const char* name;
    QString getippt;
    bool mitTab;      // leave the edit before saving (else F2 straight from it)
    bool wechsel;     // the window loses and regains the activation before the edit is left
    bool sucheOffen;  // the search dialog opens (and is cancelled)
    int artikelId;
    QString artNr, kurz;
  };
  // An article that is really taken refills the short text, so "Mutter" or "eigener Text" in the
  // last column tells whether a refill happened. In the second case blanks and case are ignored
  // for the comparison, yet the number is written as typed, blanks included.
  const Case cases[] = {
      {"another exact number", QStringLiteral("xy 200"), true, false, false, 2, QStringLiteral("XY 200"),
       QStringLiteral("Mutter")},
      {"the same number in other case and with blanks: no search, no refill", QStringLiteral(" abc-1 "), true,
       false, false, 1, QStringLiteral(" abc-1 "), QStringLiteral("eigener Text")},
      {"an unknown number", QStringLiteral("NIX"), true, false, true, 1, QStringLiteral("ABC-1"),
       QStringLiteral("eigener Text")},
      {"an unknown number saved with F2 straight away", QStringLiteral("NIX"), false, false, true, 1,
       QStringLiteral("ABC-1"), QStringLiteral("eigener Text")},
      {"an emptied number", QString(), true, false, false, 1, QStringLiteral("ABC-1"), QStringLiteral("eigener Text")},
      // Coming back to the window is no new entering of the edit: the typed number is still new.
      {"an unknown number, window switched before leaving", QStringLiteral("NIX"), true, true, true, 1,
       QStringLiteral("ABC-1"), QStringLiteral("eigener Text")},
      {"another exact number, window switched before leaving", QStringLiteral("XY 200"), true, true, false, 2,
       QStringLiteral("XY 200"), QStringLiteral("Mutter")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NeueTabelle();
    Anfuegen({1, 1});
    QString nachVerlassen;
    Beim(&d, [&] {
      // A text of the user's own, which a refill from the article would overwrite.
      Tippen(d.ed_Kurz, QStringLiteral("eigener Text"));
      // Registered in every case, also where no search is expected, so an unwanted search is
      // counted and does not block the test.
      AbbrechenBeim(&am_ArtikelSuche());
      if (c.mitTab) {
        Tippen(d.ed_Artikel, c.getippt);
        if (c.wechsel) {
          // What the edit receives when its window loses and regains the activation.
          QFocusEvent raus(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
          QApplication::sendEvent(d.ed_Artikel, &raus);
          QFocusEvent rein(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
          QApplication::sendEvent(d.ed_Artikel, &rein);
        }
        // Sent to the edit itself, so that its exit handling runs before the text is read: after a
        // cancelled search it must already show the previous number again.
        QTest::keyClick(d.ed_Artikel, Qt::Key_Tab);
        nachVerlassen = d.ed_Artikel->text();
      } else {
        // The edit is not left by Tab here, so the number has to be resolved by the save itself.
        Tippen(d.ed_Artikel, c.getippt);
      }
      Speichern();
    });
    EXPECT_TRUE(d.Bearbeiten(mrex.get()));
    // The position dialog counts 1 and a search 1 more. A search opened twice, once on leaving and
    // once on saving, would make 3.
    EXPECT_EQ(c.sucheOffen ? 2 : 1, gezeigt);
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
    if (c.mitTab) {
      EXPECT_EQ(c.artNr, nachVerlassen);
    }
    EXPECT_EQ(c.artikelId, Feld("ARTIKEL_ID")->AsInteger());
    EXPECT_EQ(c.artNr, Text("ARTNR"));
    EXPECT_EQ(c.kurz, Text("KURZ"));
    Aufraeumen();
  }
}

// Cancelling the article dialog and refreshing without an article must both keep what the user
// typed by hand.
TEST_F(RexEingabe, ArticleActionsWithoutResultLeaveTheEditsAlone) {
  QStringList vorher, nachher;
  auto merken = [this](QStringList& l) {
    l = QStringList{d.ed_Artikel->text(), d.ed_Kurz->text(), d.ed_EEP->text(), d.ed_Einheit->text(),
                    d.ed_Text->toPlainText(), d.ed_Faktor->text(), d.ed_Anzahl->text()};
  };
  Beim(&d, [&] {
    Tippen(d.ed_Kurz, QStringLiteral("Handarbeit"));
    Tippen(d.ed_Text, QStringLiteral("ohne Artikel"));
    Tippen(d.ed_Faktor, QStringLiteral("2"));
    merken(vorher);
    AbbrechenBeim(&am_ArtikelEingabe());
    // The click returns only after the article dialog has closed, so the cancel step must be
    // registered before it.
    QTest::mouseClick(d.bt_NeuerArtikel, Qt::LeftButton);
    // Without an article there is nothing to refresh: no dialog, no change.
    QTest::mouseClick(d.bt_ArtikelAktualisieren, Qt::LeftButton);
    merken(nachher);
    // This save is refused because no article is chosen. The dialog stays open and has to be
    // cancelled afterwards.
    Speichern();
    QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
  });
  EXPECT_EQ(0, d.Neu(mrex.get()));
  EXPECT_EQ(2, gezeigt); // the position dialog and the article dialog
  EXPECT_EQ(vorher, nachher);
  EXPECT_EQ(QStringLiteral("Bitte geben Sie eine gültige Artikelnummer ein."), ui.lastText());
  EXPECT_EQ(0, mrex->RecordCount());
  // Still the two articles the fixture created: the cancelled article dialog stored nothing.
  EXPECT_EQ(QStringLiteral("2"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL")));
}

TEST_F(RexEingabe, ANewArticleFromTheDialogIsTakenWithItsPrice) {
  Beim(&d, [&] {
    Tippen(d.ed_Faktor, QStringLiteral("2"));
    // Registered from inside the running step, and before the click that opens the article dialog,
    // because that click does not return until the dialog is closed.
    Beim(&am_ArtikelEingabe(), [] {
      Tam_ArtikelEingabe& a = am_ArtikelEingabe();
      Tippen(a.ed_ArtNr, QStringLiteral("N-1"));
      Tippen(a.ed_Kurz, QStringLiteral("Dübel"));
      Tippen(a.ed_EKP, QStringLiteral("2,50"));
      QTest::keyClick(a.ed_EKP, Qt::Key_F2);
    });
    QTest::mouseClick(d.bt_NeuerArtikel, Qt::LeftButton);
    Speichern();
  });
  ASSERT_EQ(1, d.Neu(mrex.get()));
  EXPECT_EQ(2, gezeigt);
  // The unit was not typed in the article dialog; "Stück" is what the position holds without any
  // input.
  EXPECT_EQ(QStringLiteral("N-1|Dübel|Stück"), Text("ARTNR") + QLatin1Char('|') + Text("KURZ") + QLatin1Char('|') + Text("EINHEIT"));
  EXPECT_EQ(Wert(QStringLiteral("SELECT ID FROM RE_ARTIKEL WHERE ARTNR='N-1'")), Text("ARTIKEL_ID"));
  EXPECT_EQ(C("2.5"), Betrag("EEP"));
  // 2.50 x 2 = 5.00; a factor reset to 1 on taking the article would give 2.50.
  EXPECT_EQ(C("5"), Betrag("EVP")); // the factor typed before stays
}

TEST_F(RexEingabe, ArtikelSuchenAsksForASearchTextWhenTheNumberIsEmpty) {
  Beim(&d, [&] {
    // One click opens two dialogs in turn, first the one for the search text and then the search,
    // so both steps must be waiting before it.
    Beim(controls::am_EingabeKqvEdit(), [] {
      controls::Tam_EingabeKqvEdit* e = controls::am_EingabeKqvEdit();
      // "utt" occurs in "Mutter" but in no text of article 1, which leaves a single match.
      Tippen(e->ed, QStringLiteral("utt"));
      QTest::keyClick(e->ed, Qt::Key_F2);
    });
    Beim(&am_ArtikelSuche(), [] {
      // The only match is current: F2 picks it.
      QTest::keyClick(am_ArtikelSuche().bp->GridView(), Qt::Key_F2);
    });
    QTest::mouseClick(d.bt_ArtikelSuchen, Qt::LeftButton);
    Speichern();
  });
  ASSERT_EQ(1, d.Neu(mrex.get()));
  // The position dialog, the input of the search text and the article search.
  EXPECT_EQ(3, gezeigt);
  EXPECT_EQ(2, Feld("ARTIKEL_ID")->AsInteger());
  EXPECT_EQ(QStringLiteral("XY 200"), Text("ARTNR"));
  EXPECT_EQ(C("13.33"), Betrag("NETTO"));
}

TEST_F(RexEingabe, AnEmptyGroupIsOneAndAnEmptyNumberGoesToTheEndOfItsGroup) {
  struct Case {
    const char* name;
    bool bearbeiten; // the current row (LOS 1, POS 2) is edited, else a new position
    QString los, pos;
    int erwartetLos, erwartetPos;
  };
  // Group 1 holds the numbers 1, 2 and 3, so its end is 4; group 2 holds 1, so the next is 2;
  // group 7 is empty and starts at 1. A number that is typed is kept even if the group already has
  // it, as 2 in the fourth case. In the last case the others of the group are 1 and 3, which gives
  // 4.
  const Case cases[] = {
      {"new, both empty", false, QString(), QString(), 1, 4},
      {"new in group 2, number empty", false, QStringLiteral("2"), QString(), 2, 2},
      {"new in a group not yet there", false, QStringLiteral("7"), QString(), 7, 1},
      {"new with a number", false, QString(), QStringLiteral("2"), 1, 2},
      {"edited, number emptied: after the others of its group", true, QStringLiteral("1"), QString(), 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NeueTabelle();
    Anfuegen({1, 1});
    Anfuegen({1, 3});
    Anfuegen({2, 1});
    // Added last and therefore current. Its number is not the highest of its group: counting on
    // from the current row would give 3, and only a look at the whole group gives 4.
    Anfuegen({1, 2});
    const int zeilen = mrex->RecordCount();
    Beim(&d, [&] {
      Eingeben(d.ed_LOS, c.los);
      Eingeben(d.ed_Pos, c.pos);
      // An edited row already has its article; a new position without one would be refused on
      // saving.
      if (!c.bearbeiten)
        Eingeben(d.ed_Artikel, QStringLiteral("ABC-1"));
      Speichern();
    });
    if (c.bearbeiten) {
      ASSERT_TRUE(d.Bearbeiten(mrex.get()));
      EXPECT_EQ(zeilen, mrex->RecordCount());
    } else {
      const int recId = d.Neu(mrex.get());
      ASSERT_NE(0, recId);
      // Makes the new row current for the checks below. An edited row needs no search, as it was
      // current from the start.
      ASSERT_TRUE(mrex->Locate(QStringLiteral("RecId"), {recId}));
    }
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
    EXPECT_EQ(c.erwartetLos, Feld("LOS")->AsInteger());
    EXPECT_EQ(c.erwartetPos, Feld("POS")->AsInteger());
    Aufraeumen();
  }
}

// Whether a changed purchase price reaches the article: only with both settings on and a price
// the user changed; only then does the row's UPDATEAM move.
TEST_F(RexEingabe, APurchasePriceIsWrittenBackOnlyWhenChangedAndAllowed) {
  struct Case {
    const char* name;
    bool aenderbar, inArtikel;
    // Null and empty differ here: isNull decides below which edit is used.
    QString eep; // typed, or null: only the quantity is changed
    bool editierbar, zurueck;
  };
  // In the second case the position takes the typed 1,20 while the article stays at 0.99. The
  // third changes only the quantity, so there is no new price to pass on although both settings
  // are on.
  const Case cases[] = {
      {"price not editable", false, true, QString(), false, false},
      {"editable, prices not kept in the article", true, false, QStringLiteral("1,20"), true, false},
      {"both on, price unchanged", true, true, QString(), true, false},
      {"both on, price changed", true, true, QStringLiteral("1,20"), true, true},
  };
  const base::TDateTime alt = 43000.25; // the row's UPDATEAM as loaded
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An earlier case may have written to the article, so price, time and user are put back. The
    // null user reads as 0 in the check below.
    db.Exec(QStringLiteral("UPDATE RE_ARTIKEL SET EKP=0.99, UPDATEAM='2020-03-01 08:30:00', UPDATEVON=NULL WHERE ID=1"));
    Einstellungen(c.aenderbar, c.inArtikel);
    NeueTabelle();
    Anfuegen({1, 1, "1.5", 1, "ABC-1", "0.99", "1", alt});
    bool editierbar = false;
    QString caption;
    Beim(&d, [&] {
      // Recorded inside the step, since both depend on the settings and are wanted as they are
      // when the dialog opens.
      editierbar = !d.ed_EEP->isReadOnly();
      caption = d.gb_Preisberechnung->title();
      if (c.eep.isNull())
        Eingeben(d.ed_Anzahl, QStringLiteral("10"));
      else
        Eingeben(d.ed_EEP, c.eep);
      Speichern();
    });
    ASSERT_TRUE(d.Bearbeiten(mrex.get()));
    EXPECT_EQ(c.editierbar, editierbar);
    // The date in the title depends only on whether prices are kept in the article, not on whether
    // the price can be edited: the first case shows it with a read-only price. It is the row's own
    // time, not the article's.
    EXPECT_EQ(c.inArtikel ? QStringLiteral("Preisberechnung (letzte Preisänderung ") + base::DateTimeToStr(alt) +
                                QStringLiteral(")")
                          : QStringLiteral("Preisberechnung "),
              caption);
    // Price and user in one text: "1.20|7" after a write-back by user 7, "0.99|0" if the article
    // was left alone.
    const QString artikel = Wert(QStringLiteral("SELECT EKP||'|'||COALESCE(UPDATEVON, 0) FROM RE_ARTIKEL WHERE ID=1"));
    if (c.zurueck) {
      EXPECT_EQ(QStringLiteral("1.20|7"), artikel);
      EXPECT_EQ(C("1.2"), Betrag("EEP"));
      // The loaded factor 1.5 applies to the new price: 1.20 x 1.5 = 1.80.
      EXPECT_EQ(C("1.8"), Betrag("EVP"));
      EXPECT_EQ(base::HeuteUhrzeit(), Feld("UPDATEAM")->AsDateTime());
      // The program date with the time of day (the fixture's clock: 15.06.2021 12:00).
      EXPECT_EQ(QStringLiteral("1"),
                Wert(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL WHERE ID=1 AND UPDATEAM='2021-06-15 12:00:00'")));
      // Committed at once: no transaction of the main connection stays open.
      EXPECT_FALSE(Datenbank().tr().InTransaction());
    } else {
      EXPECT_EQ(QStringLiteral("0.99|0"), artikel);
      EXPECT_EQ(alt, Feld("UPDATEAM")->AsDateTime());
    }
    Aufraeumen();
  }
}

// Prices and the quantity show with thousands separators (display format ",0.00"); typed
// without them they are priced and written as before.
TEST_F(RexEingabe, AmountsAndTheQuantityShowThousandsSeparators) {
  // The price must be editable, because the test types a new one further down.
  Einstellungen(true, false);
  Artikel({3, QStringLiteral("G-1"), QStringLiteral("Gerüst"), QStringLiteral("1234.50")});
  Anfuegen({1, 1});
  QStringList gesehen;
  QString beimBearbeiten;
  Beim(&d, [&] {
    Eingeben(d.ed_Artikel, QStringLiteral("G-1"));
    gesehen << d.ed_EEP->text() << d.ed_EVP->text() << d.ed_Netto->text();
    // 1234.50 x 1000 = 1,234,500.00, enough for two separators in the net amount.
    Eingeben(d.ed_Anzahl, QStringLiteral("1000"));
    gesehen << d.ed_Anzahl->text() << d.ed_Netto->text();
    // With the focus in it the edit shows the amount without separators, "1234,50"; on leaving
    // they come back. The text must be read before Eingeben replaces it.
    d.ed_EEP->setFocus(Qt::TabFocusReason);
    beimBearbeiten = d.ed_EEP->text();
    Eingeben(d.ed_EEP, QStringLiteral("2345,6"));
    gesehen << d.ed_EEP->text() << d.ed_EVP->text() << d.ed_Netto->text();
    Speichern();
  });
  const int recId = d.Neu(mrex.get());
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  EXPECT_EQ((QStringList{"1.234,50", "1.234,50", "1.234,50", "1.000,00", "1.234.500,00", "2.345,60", "2.345,60",
                         "2.345.600,00"}),
            gesehen);
  EXPECT_EQ(QStringLiteral("1234,50"), beimBearbeiten);
  ASSERT_TRUE(mrex->Locate(QStringLiteral("RecId"), {recId}));
  EXPECT_EQ(C("2345.6"), Betrag("EEP"));
  EXPECT_EQ(C("2345.6"), Betrag("EVP"));
  EXPECT_EQ(C("1000"), Betrag("ANZAHL"));
  EXPECT_EQ(C("2345600"), Betrag("NETTO"));
}

// The dialog opens with the focus in "Los". A click on a read-only price takes the focus, so
// digits typed next change neither the lot number nor the price.
TEST_F(RexEingabe, AClickOnAReadOnlyPriceTakesTheFocusAndTypingChangesNothing) {
  // With the first setting off the purchase price is read-only too, so all three price edits can
  // go through the same loop.
  Einstellungen(false, false);
  // Gives the new position LOS 2 and POS 6, values that would visibly change if the typed digits
  // landed in one of them.
  Anfuegen({2, 5, "1.5"});
  struct Ergebnis {
    QWidget* vorher = nullptr;
    QWidget* fokus = nullptr;
    QStringList texte;
  };
  // The edits are looked up by object name, so these names must match those set in the dialog.
  for (const char* name : {"ed_EEP", "ed_EVP", "ed_Netto"}) {
    SCOPED_TRACE(name);
    Ergebnis e;
    QStringList vorher;
    auto* preis = d.findChild<controls::TkqvEdit*>(QString::fromLatin1(name));
    ASSERT_NE(nullptr, preis);
    auto texte = [this] {
      return QStringList{d.ed_LOS->text(), d.ed_Pos->text(), d.ed_EEP->text(), d.ed_EVP->text(), d.ed_Netto->text()};
    };
    Beim(&d, [&] {
      e.vorher = QApplication::focusWidget();
      vorher = texte();
      QTest::mouseClick(preis, Qt::LeftButton);
      e.fokus = QApplication::focusWidget();
      // The keys go to whichever widget has the focus now, not to the price edit by force. Had the
      // click left the focus in "Los", the 77 would end up there and the comparison of the texts
      // would fail.
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("77"));
      e.texte = texte();
      QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
    });
    EXPECT_EQ(0, d.Neu(mrex.get()));
    // Confirms the starting point: without the focus in "Los" at first, the move to the price edit
    // would prove nothing.
    EXPECT_EQ(d.ed_LOS, e.vorher);
    EXPECT_EQ(preis, e.fokus);
    EXPECT_TRUE(preis->isReadOnly());
    EXPECT_EQ((QStringList{"2", "6", "0,00", "0,00", "0,00"}), vorher);
    EXPECT_EQ(vorher, e.texte);
    Aufraeumen();
  }
}

} // namespace

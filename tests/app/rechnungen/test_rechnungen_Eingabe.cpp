// The offer and invoice edit dialog driven through its widgets (offscreen, QTest keys and clicks)
// on the embedded test database: the save checks in their order, the trimmed number, documents
// without numbers, offer to invoice, "Abbruch" after changed positions and a failed save repeated,
// and the VAT and discount edits: what is typed, what they show, what the head holds and stores;
// the positions' sum stays visible under its column when the grid is scrolled sideways.

#include "tests/app/rechnungen/RechnungenTest.h"
#include "tests/support/Soon.h"

#include "app/positionen/rex_Eingabe.h"
#include "app/rechnungen/rechnungen_Eingabe.h"
#include "app/data/settings/ParNamen.h"
#include "app/data/settings/dm_Par.h"
#include "base/db/kqv_MemData.h"
#include "controls/forms/kqvEdit.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace quendrel;

namespace quendrel::test {
namespace {

// The tests hand their steps to WennSichtbar first and open the dialog afterwards, because Neu,
// Kopie and Bearbeiten return only once the dialog has closed. The steps therefore have to close
// it themselves, by a successful save, a cancel or reject(). Checking gesehen after the call
// proves that the steps ran at all.
class RechnungenEingabeTest : public RechnungenTest {
protected:
  app::Tam_RechnungenEingabe& d = app::am_RechnungenEingabe();

  // The customer is written straight into the head's dataset, so these tests do not depend on how
  // the dialog lets a user pick one.
  void Kunde() { d.dt->FieldByName(QStringLiteral("ADR_ID"))->SetAsInteger(cKunde); }
  void Speichern() { QTest::mouseClick(d.bb_OK, Qt::LeftButton); }
  void Abbrechen() { QTest::mouseClick(d.bb_Cancel, Qt::LeftButton); }
};

// The rows leave several fields wrong at once where the order matters: "KundeVorAllem" has no
// customer, a taken number and no project, yet only the customer may be reported.
struct PruefFall {
  const char* name;
  int art;
  bool kunde;
  const char* nummer; // typed into the number edit
  const char* kurz;   // typed into the project edit
  const char* meldung;
};

class SpeichernPruefungen : public RechnungenEingabeTest, public ::testing::WithParamInterface<PruefFall> {};

TEST_P(SpeichernPruefungen, TheFirstFailureIsReportedAndKeepsTheDialogOpen) {
  const PruefFall& f = GetParam();
  // This stored invoice owns the number the duplicate rows collide with, and it is the single row
  // the final count expects.
  Kopf(10, 2, QStringLiteral("R-1"));
  WennSichtbar(&d, [&] {
    if (f.kunde)
      Kunde();
    KeysTippen(d.ed_RECHNR, QString::fromUtf8(f.nummer));
    KeysTippen(d.ed_Kurz, QString::fromUtf8(f.kurz));
    Speichern();
    EXPECT_TRUE(d.isVisible());
    // Exactly one box means that the save stops at its first failing check instead of reporting
    // them one after the other.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.lastText(), QString::fromUtf8(f.meldung));
    // A refused save leaves the dialog open, so without this Neu below would not return.
    d.reject();
  });
  EXPECT_EQ(d.Neu(f.art), 0);
  EXPECT_TRUE(gesehen);
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM RE_RECHNUNG")), QStringLiteral("1"));
}

// The stored number is R-1, so "r-1" shows that case is ignored and "  R-1 " that blanks are cut
// before comparing. The latter row is an offer colliding with an invoice: both kinds share one
// range of numbers, and the message says "Rechnungsnummer" for either.
INSTANTIATE_TEST_SUITE_P(
    Reihenfolge, SpeichernPruefungen,
    ::testing::Values(
        PruefFall{"KundeVorAllem", 2, false, "r-1", "", "Das Feld Kunde muss ausgefüllt werden."},
        PruefFall{"DoppeltVorLeeremProjekt", 2, true, "r-1", "",
                  "Es existiert bereits eine Rechnungsnummer\rmit der Bezeichnung r-1"},
        PruefFall{"DoppeltNachDemTrimmen", 1, true, "  R-1 ", "P",
                  "Es existiert bereits eine Rechnungsnummer\rmit der Bezeichnung R-1"},
        PruefFall{"NummerVorProjekt", 2, true, "", "", "Das Feld Rechnungsnummer muss ausgefüllt werden."},
        PruefFall{"NurBlanksIstKeineNummer", 2, true, "   ", "P", "Das Feld Rechnungsnummer muss ausgefüllt werden."},
        PruefFall{"AngebotsnummerFehlt", 1, true, "", "P", "Das Feld Angebotsnummer muss ausgefüllt werden."},
        PruefFall{"ProjektFehlt", 2, true, "R-2", "", "Das Feld Projekt muss ausgefüllt werden."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RechnungenEingabeTest, ANewInvoiceIsSavedTrimmedAndAnnouncesItself) {
  int neu = 0;
  WennSichtbar(&d, [&] {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Rechnung anlegen ..."));
    EXPECT_EQ(d.gb_RechNr->title(), QStringLiteral("Rechnungsnummer"));
    Kunde();
    KeysTippen(d.ed_RECHNR, QStringLiteral("  R-5  "));
    KeysTippen(d.ed_Kurz, QStringLiteral("Dach"));
    Speichern();
  });
  neu = d.Neu(2);
  EXPECT_TRUE(gesehen);
  EXPECT_NE(neu, 0);
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  // The brackets make blanks left around the number visible: "  R-5  " has to come back as [R-5],
  // followed by kind 2 and the project.
  EXPECT_EQ(Wert(QStringLiteral("SELECT '[' || RECHNR || ']' || ART || KURZ FROM RE_RECHNUNG WHERE ID = %1").arg(neu)),
            QStringLiteral("[R-5]2Dach"));
  // Comparing the whole list demands exactly one change message for one save, neither none nor a
  // second.
  EXPECT_EQ(Empfangen(), std::vector<int>({base::WM_QLX_DATENGEAENDERT}));
}

TEST_F(RechnungenEingabeTest, WithEmptyNumbersAllowedTwoDocumentsWithoutNumberAreSaved) {
  // The setting is written and refreshed before the dialog is first opened, so both saves below
  // run with it.
  app::dmPar().setString(app::cParLeereARNummernErlaubt, QStringLiteral("J"));
  app::dmFast().qlxRefresh();
  // The second pass is the real check: a document without a number must not count as a duplicate
  // of the one saved just before.
  for (int i = 0; i < 2; ++i) {
    WennSichtbar(&d, [&] {
      Kunde();
      KeysTippen(d.ed_Kurz, QStringLiteral("Ohne"));
      Speichern();
    });
    EXPECT_NE(d.Neu(2), 0) << ui.lastText().toStdString();
  }
  // A number left empty has to be stored as NULL; an empty string in the column would not be
  // counted here.
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM RE_RECHNUNG WHERE RECHNR IS NULL")), QStringLiteral("2"));
}

TEST_F(RechnungenEingabeTest, AnOfferBecomesAnInvoiceAndStaysAsItWas) {
  Kopf(10, 1, QStringLiteral("A-1"));
  Pos(11, 10, 1, 1);
  QString nummer;
  WennSichtbar(&d, [&] {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Angebot in Rechnung wandeln ..."));
    EXPECT_EQ(d.gb_RechNr->title(), QStringLiteral("Rechnungsnummer"));
    EXPECT_EQ(d.bt_NeueRechnungsnummer->text(), QStringLiteral("Neue Rechnungsnummer"));
    // The copy does not take over A-1, since an invoice needs a number of its own. Saving would be
    // refused until the button below fills one in.
    EXPECT_EQ(d.ed_RECHNR->text(), QString());
    QTest::mouseClick(d.bt_NeueRechnungsnummer, Qt::LeftButton);
    // The generated number is kept so the stored row can be compared with what the edit showed,
    // without fixing its digits here.
    nummer = d.ed_RECHNR->text();
    EXPECT_TRUE(nummer.startsWith(QStringLiteral("R-"))) << nummer.toStdString();
    Speichern();
  });
  const int neu = d.Kopie(10, 2);
  ASSERT_NE(neu, 0) << ui.lastText().toStdString();
  EXPECT_EQ(Wert(QStringLiteral("SELECT ART || '|' || RECHNR FROM RE_RECHNUNG WHERE ID = %1").arg(neu)),
            QStringLiteral("2|") + nummer);
  // Converting adds a document: the offer keeps its kind, its number and, as checked below, its
  // position under the old ID.
  EXPECT_EQ(Wert(QStringLiteral("SELECT ART || '|' || RECHNR FROM RE_RECHNUNG WHERE ID = 10")), QStringLiteral("1|A-1"));
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM RE_REX WHERE RECH_ID = %1").arg(neu)), QStringLiteral("1"));
  EXPECT_EQ(Positionen(10), QStringLiteral("11:1.1:10.00;"));
}

TEST_F(RechnungenEingabeTest, ACopyOfTheSameKindIsCalledKopieren) {
  Kopf(10, 2, QStringLiteral("R-1"));
  WennSichtbar(&d, [&] {
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Rechnung kopieren ..."));
    Abbrechen();
  });
  EXPECT_EQ(d.Kopie(10, 2), 0);
  // No steps are registered for the unknown ID 999, so this call and the next have to report
  // failure on their own, without waiting for a dialog to be closed.
  EXPECT_EQ(d.Kopie(999, 2), 0);
  EXPECT_FALSE(d.Bearbeiten(999));
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM RE_RECHNUNG")), QStringLiteral("1"));
}

TEST_F(RechnungenEingabeTest, AbbruchAfterAddingAndDeletingLeavesRexUnchanged) {
  Kopf(10, 2, QStringLiteral("R-1"));
  Pos(11, 10, 1, 1);
  Pos(12, 10, 1, 2);
  Pos(13, 10, 1, 3);
  // The state is taken before the dialog opens and compared as a whole afterwards, so a lost,
  // added or altered position shows equally.
  const QString vorher = Positionen(10);
  WennSichtbar(&d, [&] {
    EXPECT_EQ(d.pc->currentIndex(), 1) << "a document with positions opens on them";
    ASSERT_TRUE(d.mrex->Locate(QStringLiteral("ID"), {12}));
    // The answer has to be queued before the click, because the question about deleting is asked
    // while the click is still being handled.
    ui.boxAnswers.push_back(base::MsgResult::Yes);
    QTest::mouseClick(d.bpx->ButtonDel(), Qt::LeftButton);
    EXPECT_EQ(d.mrex->RecordCount(), 2);
    // Three positions of 10.00 less the deleted one make 20.00. The head's sum follows at once in
    // the dialog, although nothing is stored yet.
    EXPECT_EQ(d.dt->FieldByName(QStringLiteral("NETTO"))->AsCurrency(), base::Currency::FromCents(2000));
    d.mrex->Append();
    d.mrex->FieldByName(QStringLiteral("ARTIKEL_ID"))->SetAsInteger(cArtikel);
    // ID 0 marks a position that has no row in the database yet, so the cancel has both a new and
    // a deleted row to discard.
    d.mrex->FieldByName(QStringLiteral("ID"))->SetAsInteger(0);
    d.mrex->FieldByName(QStringLiteral("NETTO"))->SetAsCurrency(base::Currency::FromCents(700));
    d.mrex->Post();
    Abbrechen();
  });
  EXPECT_FALSE(d.Bearbeiten(10));
  EXPECT_TRUE(gesehen);
  EXPECT_EQ(Positionen(10), vorher);
  // The head was stored without a net sum, and the 20.00 reached while editing must not have been
  // written: NULL reads as an empty text.
  EXPECT_EQ(Wert(QStringLiteral("SELECT NETTO FROM RE_RECHNUNG WHERE ID = 10")), QString());
  EXPECT_TRUE(Empfangen().empty());
}

TEST_F(RechnungenEingabeTest, ADatabaseErrorKeepsTheDialogOpenAndTheSecondAttemptSavesOnce) {
  db.Exec(QStringLiteral("CREATE EXCEPTION TEST_REX_FEHLER 'Position abgelehnt'"));
  // The trigger refuses new positions only while the row TEST_FEHLER exists in RE_PAR, so the test
  // can switch the database error on and off from outside the dialog.
  db.Exec(QStringLiteral("CREATE TRIGGER TEST_REX_BI FOR RE_REX BEFORE INSERT AS BEGIN "
                         "IF (EXISTS(SELECT 1 FROM RE_PAR WHERE NAME = 'TEST_FEHLER')) THEN "
                         "EXCEPTION TEST_REX_FEHLER; END"));
  Kopf(10, 2, QStringLiteral("R-1"));
  Pos(11, 10, 1, 1);
  // The marker goes in only after Pos has inserted its row; set earlier, the trigger would refuse
  // the test's own data.
  db.Exec(QStringLiteral("INSERT INTO RE_PAR (ID, NAME) VALUES (900, 'TEST_FEHLER')"));
  WennSichtbar(&d, [&] {
    KeysTippen(d.ed_RECHNR, QStringLiteral("R-2"));
    Speichern(); // the positions are inserted as new rows: refused by the trigger
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_TRUE(ui.lastText().contains(QStringLiteral("Position abgelehnt"))) << ui.lastText().toStdString();
    // With the cause removed, the same open dialog has to save on the second click without
    // anything being typed again.
    db.Exec(QStringLiteral("DELETE FROM RE_PAR WHERE NAME = 'TEST_FEHLER'"));
    Speichern();
  });
  const int neu = d.Kopie(10, 2);
  ASSERT_NE(neu, 0) << ui.lastText().toStdString();
  // One source and one copy: the head of the failed attempt must have been rolled back, otherwise
  // there would be three rows here. The position count below guards against doubled positions in
  // the same way.
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM RE_RECHNUNG")), QStringLiteral("2"));
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM RE_REX WHERE RECH_ID = %1").arg(neu)), QStringLiteral("1"));
  EXPECT_EQ(Wert(QStringLiteral("SELECT RECHNR FROM RE_RECHNUNG WHERE ID = %1").arg(neu)), QStringLiteral("R-2"));
}

// ---- VAT and discount: typed with the keys of the main block or of the numeric keypad

struct ZahlFall {
  const char* name;
  const char* feld;    // the head's column behind the edit
  const char* tasten;  // typed into the emptied edit
  bool ziffernblock;   // every key from the numeric keypad
  const char* gezeigt; // the edit after leaving it
  const char* wert;    // the head's field then (AsString, empty for NULL)
  int beeps;           // refused keys
  const char* meldung; // what "Speichern" says; nullptr: saved
  const char* gespeichert; // the stored column of a saved head ("NULL")
};

class ZahlEingabe : public RechnungenEingabeTest, public ::testing::WithParamInterface<ZahlFall> {};

// The steps only collect what they see, and the comparisons follow after Neu. A fatal assertion
// inside the steps would leave just the lambda, with the dialog still open and Neu waiting.
TEST_P(ZahlEingabe, ShowsWhatTheHeadHoldsAndSavesOnlyASoundValue) {
  const ZahlFall& f = GetParam();
  // The discount rows need the work with cash discount switched on, and it has to be in effect
  // before the dialog opens.
  app::dmPar().setString(app::cParMitSkontoArbeiten, QStringLiteral("J"));
  app::dmFast().qlxRefresh();
  const QString feld = QString::fromLatin1(f.feld);
  controls::TkqvEdit* edit = feld == QLatin1String("MWST")             ? d.ed_Mwst
                             : feld == QLatin1String("SKONTO1PROZENT") ? d.ed_SkontoProzent
                                                                       : d.ed_SkontoTage;
  QString gezeigt, wert;
  // No row expects -1, so a run in which the steps never got to count cannot pass by chance.
  int beeps = -1;
  bool offen = false;
  WennSichtbar(&d, [&] {
    Kunde();
    KeysTippen(d.ed_RECHNR, QStringLiteral("R-9"));
    KeysTippen(d.ed_Kurz, QStringLiteral("Dach"));
    QTabBar* reiter = d.pc->tabBar();
    // The edits lie on the third page, which has to be in front before they can be clicked and
    // typed into.
    QTest::mouseClick(reiter, Qt::LeftButton, {}, reiter->tabRect(2).center()); // "Fuß"
    QTest::mouseClick(edit, Qt::LeftButton);
    // A new head starts with a VAT of 0,19, so the edit is emptied first; otherwise the typed keys
    // would join the preset value.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Counting starts after the edit has been emptied, so only refusals of the row's own keys are
    // included.
    const int vorher = ui.beeps;
    // Keys are sent one by one because each is accepted or refused on its own. The keypad modifier
    // is what makes the same '.' a decimal comma in "MwstPunktVomZiffernblock" and a refused key
    // in "MwstPunktDerHaupttasten".
    for (const char* t = f.tasten; *t; ++t)
      QTest::keyClick(edit, *t, f.ziffernblock ? Qt::KeypadModifier : Qt::NoModifier);
    beeps = ui.beeps - vorher;
    // Leaving the edit hands the text to the head and reformats it: 0,0755 becomes 0,076 in both.
    // Text and field are therefore read after this key and before the save.
    QTest::keyClick(edit, Qt::Key_Tab);
    gezeigt = edit->text();
    wert = d.dt->FieldByName(feld)->AsString();
    Speichern();
    offen = d.isVisible();
    // Only a refused save leaves the dialog open; after a successful one it has already closed.
    if (offen)
      d.reject();
  });
  const int neu = d.Neu(2);
  ASSERT_TRUE(gesehen);
  EXPECT_EQ(QString::fromUtf8(f.gezeigt), gezeigt);
  EXPECT_EQ(QString::fromUtf8(f.wert), wert);
  EXPECT_EQ(f.beeps, beeps);
  if (f.meldung) {
    EXPECT_TRUE(offen);
    EXPECT_EQ(0, neu);
    ASSERT_EQ(1u, ui.boxes.size());
    // A failed check is reported as information, unlike the pasted text further down, which the
    // edit itself refuses with an error.
    EXPECT_EQ(base::MsgKind::Information, ui.boxes[0].kind);
    EXPECT_EQ(QString::fromUtf8(f.meldung), ui.boxes[0].text);
    EXPECT_EQ(QStringLiteral("0"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_RECHNUNG")));
  } else {
    EXPECT_FALSE(offen);
    ASSERT_NE(0, neu);
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
    // The cast returns the database's own notation with the column's decimals, such as 0.070,
    // independent of the German display. COALESCE turns NULL into a word, so it cannot be mistaken
    // for an empty text.
    EXPECT_EQ(QString::fromUtf8(f.gespeichert),
              Wert(QStringLiteral("SELECT COALESCE(CAST(%1 AS VARCHAR(30)), 'NULL') FROM RE_RECHNUNG WHERE ID = %2")
                       .arg(feld)
                       .arg(neu)));
  }
}

const char* const cMwstBereich = "Bitte geben Sie die Mehrwertsteuer als Anteil zwischen 0 und 1 ein (0,19 für 19 %).";

// In the last row "1,4x" loses the comma and the x with one beep each, and the days become 14;
// "014" also ends as 14 because the field holds a whole number. An empty discount is stored as
// NULL, whereas an empty VAT is refused.
INSTANTIATE_TEST_SUITE_P(
    Tabelle, ZahlEingabe,
    ::testing::Values(
        ZahlFall{"MwstMitKomma", "MWST", "0,07", false, "0,07", "0,07", 0, nullptr, "0.070"},
        ZahlFall{"MwstPunktVomZiffernblock", "MWST", "0.07", true, "0,07", "0,07", 0, nullptr, "0.070"},
        // The main block's dot is the thousands separator of German numbers: refused with a beep,
        // the digits make 7, and a rate of 7 is refused when saving.
        ZahlFall{"MwstPunktDerHaupttasten", "MWST", "0.07", false, "7", "7", 1, cMwstBereich, nullptr},
        ZahlFall{"MwstAlsProzentzahl", "MWST", "7", false, "7", "7", 0, cMwstBereich, nullptr},
        ZahlFall{"MwstLeer", "MWST", "", false, "", "", 0, "Das Feld Mehrwertsteuer muss ausgefüllt werden.", nullptr},
        ZahlFall{"MwstBuchstaben", "MWST", "abc", false, "", "", 3, "Das Feld Mehrwertsteuer muss ausgefüllt werden.",
                 nullptr},
        ZahlFall{"MwstDreiStellen", "MWST", "0,075", false, "0,075", "0,075", 0, nullptr, "0.075"},
        // The column keeps three decimals: the edit rounds when left, so it shows what is stored.
        ZahlFall{"MwstVierStellen", "MWST", "0,0755", false, "0,076", "0,076", 0, nullptr, "0.076"},
        ZahlFall{"SkontoProzentVomZiffernblock", "SKONTO1PROZENT", "2.5", true, "2,5", "2,5", 0, nullptr, "2.5000"},
        ZahlFall{"SkontoProzentLeer", "SKONTO1PROZENT", "", false, "", "", 0, nullptr, "NULL"},
        ZahlFall{"SkontoProzentNegativ", "SKONTO1PROZENT", "-3", false, "-3", "-3", 0,
                 "Bitte geben Sie den Skonto in Prozent zwischen 0 und 100 ein.", nullptr},
        ZahlFall{"SkontoTage", "SKONTO1TAGE", "014", false, "14", "14", 0, nullptr, "14"},
        ZahlFall{"SkontoTageOhneKommaUndBuchstaben", "SKONTO1TAGE", "1,4x", false, "14", "14", 2, nullptr, "14"}),
    [](const auto& info) { return std::string(info.param.name); });

// A text that is no number (pasted, so no key refused it) is refused by the edit itself when the
// dialog is saved: the page with the edit comes up, and nothing is written.
TEST_F(RechnungenEingabeTest, APastedTextThatIsNoNumberIsRefusedOnSaving) {
  WennSichtbar(&d, [&] {
    Kunde();
    KeysTippen(d.ed_RECHNR, QStringLiteral("R-9"));
    KeysTippen(d.ed_Kurz, QStringLiteral("Dach"));
    // Setting the text in code skips the key filter that refuses single characters, just as
    // pasting does. The next check shows that the head still holds its preset until the edit
    // passes its text on.
    d.ed_Mwst->setText(QStringLiteral("-"));
    EXPECT_EQ(QStringLiteral("0,19"), d.dt->FieldByName(QStringLiteral("MWST"))->AsString());
    Speichern();
    EXPECT_TRUE(d.isVisible());
    ASSERT_EQ(1u, ui.boxes.size());
    EXPECT_EQ(base::MsgKind::Error, ui.boxes[0].kind);
    EXPECT_EQ(2, d.pc->currentIndex());
    // The page and the focus lead the user to the faulty edit, although the save started from a
    // button with another page possibly in front.
    EXPECT_EQ(d.ed_Mwst, QApplication::focusWidget());
    d.reject();
  });
  EXPECT_EQ(0, d.Neu(2));
  EXPECT_TRUE(gesehen);
  EXPECT_EQ(QStringLiteral("0"), Wert(QStringLiteral("SELECT COUNT(*) FROM RE_RECHNUNG")));
}

// An offer's positions at the dialog's own width: the grid is scrolled to its right end with the
// scroll bar's arrow, and the net sum shows on the screen under "Gesamtpreis".
TEST_F(RechnungenEingabeTest, ThePositionsSumShowsUnderGesamtpreisOnceTheGridIsScrolledRight) {
  Kopf(10, 1, QStringLiteral("A-1"));
  // The amounts add up to 13.113,02, a sum with a thousands separator that neither position shows
  // itself.
  Pos(11, 10, 1, 1, QStringLiteral("13000.00"));
  Pos(12, 10, 1, 2, QStringLiteral("113.02"));
  WennSichtbar(&d, [&] {
    ASSERT_EQ(d.pc->currentIndex(), 1);
    // The pixels are later read from the screen, so the window must really be exposed there first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    controls::TcxGridDBTableView* gv = d.bpx->GridView();
    // The summary is looked up by its column rather than by a fixed position; -1 stays when no
    // footer sums NETTO, and the assertion below stops the test.
    int summe = -1;
    for (int s = 0; s < gv->FooterSummaryCount(); ++s)
      if (gv->FooterSummary(s)->Column->FieldName() == QLatin1String("NETTO"))
        summe = s;
    ASSERT_GE(summe, 0);
    EXPECT_SOON(gv->FooterText(summe) == QStringLiteral("13.113,02"));
    QScrollBar* bar = gv->horizontalScrollBar();
    // Without a range to scroll, the clicks below would prove nothing, so the dialog's own width
    // has to be too small for the grid.
    ASSERT_GT(bar->maximum(), 0) << "the positions need sideways scrolling at " << d.width() << " px";
    QCoreApplication::processEvents(); // the first painting is done
    // The arrow's place depends on the style, which computes it from these options. Range,
    // position and page step are filled in by hand because initFrom copies only the widget's
    // general state.
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = Qt::Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = opt.sliderValue = bar->value();
    opt.pageStep = bar->pageStep();
    const QPoint pfeil = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, QStyle::SC_ScrollBarAddLine, bar).center();
    // The limit of 100 clicks ends the loop if the arrow is missed or does not react; the check
    // after it then fails instead of the test hanging.
    for (int i = 0; i < 100 && bar->value() < bar->maximum(); ++i)
      QTest::mouseClick(bar, Qt::LeftButton, {}, pfeil);
    ASSERT_EQ(bar->maximum(), bar->value());

    const int col = gv->FooterSummary(summe)->Column->Index();
    QHeaderView* kopf = gv->horizontalHeader();
    EXPECT_EQ(kopf->model()->headerData(col, Qt::Horizontal).toString(), QStringLiteral("Gesamtpreis"));
    QWidget* fuss = gv->FooterWidget();
    const QRect zelle = gv->FooterCellRect(summe);
    ASSERT_FALSE(zelle.isEmpty());
    // Header and footer are separate widgets with their own coordinates, so both left edges are
    // mapped into the grid before they are compared.
    EXPECT_EQ(kopf->mapTo(gv, QPoint(kopf->sectionViewportPosition(col), 0)).x(), fuss->mapTo(gv, zelle.topLeft()).x());
    EXPECT_EQ(kopf->sectionSize(col), zelle.width());
    // Lining up with the header is not enough, as both could lie outside the visible part: the
    // cell's right edge must also be within the viewport.
    EXPECT_LE(fuss->mapTo(gv, zelle.topRight()).x(), gv->viewport()->geometry().right());
    // The screen comes to show the sum in its cell and no text outside the summaries' cells (an
    // old painting would leave the count where its column was).
    auto dunkel = [&](const QImage& bild, bool innen) {
      int n = 0;
      for (int y = 0; y < bild.height(); ++y)
        for (int x = 0; x < bild.width(); ++x) {
          // Counting inside looks at the sum's cell alone. Counting outside leaves out the cells
          // of all summaries, since the other footers may show text of their own.
          bool inZelle = gv->FooterCellRect(summe).contains(x, y);
          for (int s = 0; !innen && s < gv->FooterSummaryCount(); ++s)
            inZelle = inZelle || gv->FooterCellRect(s).contains(x, y);
          // Text is taken to be any pixel with a grey value below 128, so light backgrounds and
          // grid lines do not count.
          if (inZelle == innen && qGray(bild.pixel(x, y)) < 128)
            ++n;
        }
      return n;
    };
    // The screen is grabbed instead of rendering the footer into an image, because a fresh
    // rendering would not contain leftovers of an earlier painting. The footer's corner is mapped
    // into the dialog, whose window the grab refers to.
    auto amSchirm = [&] {
      const QPoint p = fuss->mapTo(&d, QPoint(0, 0));
      QGuiApplication::sync();
      return d.screen()->grabWindow(d.winId(), p.x(), p.y(), fuss->width(), fuss->height()).toImage();
    };
    // Both conditions must hold in the same attempt, each on a newly grabbed picture. The separate
    // checks after it repeat them to tell which one failed.
    EXPECT_SOON(dunkel(amSchirm(), true) > 10 && dunkel(amSchirm(), false) == 0);
    EXPECT_GT(dunkel(amSchirm(), true), 10) << "the sum under Gesamtpreis";
    EXPECT_EQ(0, dunkel(amSchirm(), false)) << "text outside the cells";
    d.reject();
  });
  EXPECT_FALSE(d.Bearbeiten(10));
  EXPECT_TRUE(gesehen);
}

// A position's line in the grid is its short text, then its description without a leading copy of
// the short text; a description that only begins like the short text stays whole, in an offer's
// grid as in an invoice's.
TEST_F(RechnungenEingabeTest, ThePositionGridKeepsADescriptionThatOnlyBeginsLikeTheShortTextWhole) {
  struct Fall {
    int art;
    const char* kurz;
    const char* text;
    const char* zeile;
  };
  // In the first two rows the short text is merely the start of a longer word and must stay. In
  // the third it is a line of its own, so the copy goes together with its line break and "Anfahrt"
  // appears once.
  const Fall faelle[] = {
      {1, "Anfahrt", "Anfahrtspauschale Großraum Stuttgart", "Anfahrt Anfahrtspauschale Großraum Stuttgart"},
      {2, "Anfahrt", "Anfahrtspauschale Großraum Stuttgart", "Anfahrt Anfahrtspauschale Großraum Stuttgart"},
      {2, "Anfahrt", "Anfahrt\r\nGroßraum Stuttgart", "Anfahrt Großraum Stuttgart"},
  };
  int id = 10;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(std::string(f.art == 1 ? "offer: " : "invoice: ") + f.text);
    // Steps of ten give the heads 20, 30 and 40 and their positions 21, 31 and 41, so the rows can
    // stay in the database side by side.
    id += 10;
    Kopf(id, f.art, QStringLiteral("B-%1").arg(id));
    // The two texts are filled in by one call after the numbers, so a percent sign in one is not
    // taken for a placeholder. They stand between quotes as they are and must not contain an
    // apostrophe.
    db.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, ARTIKEL_ID, LOS, POS, KURZ, TEXT, EVP, ANZAHL, FAKTOR, "
                           "NETTO) VALUES (%1, %2, 2000, 1, 1, '%3', '%4', 10, 1, 1, 10)")
                .arg(id + 1)
                .arg(id)
                .arg(QString::fromUtf8(f.kurz), QString::fromUtf8(f.text)));
    QString gezeigt;
    WennSichtbar(&d, [&] {
      controls::TcxGridDBTableView* gv = d.bpx->GridView();
      const controls::TcxGridDBColumn* spalte = gv->GetColumnByFieldName(QStringLiteral("Text_01"));
      // These checks are non-fatal on purpose: a fatal one would leave the steps before reject(),
      // and Bearbeiten would not return.
      EXPECT_TRUE(spalte && spalte->Visible());
      EXPECT_EQ(1, gv->model()->rowCount());
      if (spalte)
        gezeigt = gv->model()->index(0, spalte->Index()).data(Qt::DisplayRole).toString();
      d.reject();
    });
    EXPECT_FALSE(d.Bearbeiten(id));
    EXPECT_TRUE(gesehen);
    EXPECT_EQ(QString::fromUtf8(f.zeile), gezeigt);
  }
}

} // namespace
} // namespace quendrel::test

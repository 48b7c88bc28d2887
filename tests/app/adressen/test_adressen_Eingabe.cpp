// The address edit dialog driven with keys and clicks: the order of the save checks with their
// messages, pages and focus; duplicates across kinds and letter case; "Neue Nummer" per kind; the
// copy; the layout per kind; bank data through the masks; what a save writes and refreshes.

#include "app/adressen/adressen_Eingabe.h"

#include "app/data/common/dm_Get.h"
#include "app/data/database/dm_Datenbank.h"
#include "tests/app/adressen/AdressenTest.h"
#include "tests/support/Drehbuch.h"

#include "base/db/FbDataSet.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using test::Leeren;
using test::Tippe;

namespace {

const QString cIbanGut = QStringLiteral("DE89370400440532013000");
const QString cIbanFalsch = QStringLiteral("DE00370400440532013000"); // wrong check digits
const QString cBicGut = QStringLiteral("COBADEFFXXX");
const QString cBicFalsch = QStringLiteral("COBAXXFF"); // "XX" is no SEPA country

// The edit of the box "Datanorm-Verzeichnis", as the user finds it on the page "Weiteres".
QLineEdit* VerzeichnisBox(QWidget& dialog) {
  // Searching by the title finds the box by its label, not through a member of the dialog. With no
  // such box the result is null, so callers test it before they use it.
  for (QGroupBox* gb : dialog.findChildren<QGroupBox*>())
    if (gb->title() == QStringLiteral("Datanorm-Verzeichnis"))
      return gb->findChild<QLineEdit*>();
  return nullptr;
}

// The button at the box's right that chooses a folder.
QToolButton* VerzeichnisWaehlen(QLineEdit* box) {
  // isVisible is false while another tab page is in front, so the page "Weiteres" has to be
  // showing when this is called.
  for (QToolButton* b : box->findChildren<QToolButton*>())
    if (b->isVisible() && b->toolTip() == QStringLiteral("Verzeichnis wählen"))
      return b;
  return nullptr;
}

class AdressenEingabe : public test::AdressenTest {
protected:
  // Address 10 is the stored row the tests build on: a customer, so a supplier entered with
  // "k-0001" or "BERG gmbh" collides across kinds, and its K-0001 is the number the next free one
  // is counted from.
  AdressenEingabe() { Adresse(10, 3, QStringLiteral("K-0001"), QStringLiteral("Berg GmbH"), QStringLiteral("Hamburg")); }

  // Saves with the button; what the dialog then says and where it stands.
  struct Ergebnis {
    QString meldung;
    QWidget* seite;
    QWidget* fokus;
    bool offen;
  };
  // Runs inside the steps of ImDialog, while the dialog is still open, since page, focus and
  // visibility say nothing about the save after it closes. The boxes are cleared first, so the
  // message returned comes from this save.
  Ergebnis Speichern(Tam_AdressenEingabe& d) {
    ui.boxes.clear();
    QTest::mouseClick(d.bb_OK, Qt::LeftButton);
    return {ui.lastText(), d.pc->currentWidget(), QApplication::focusWidget(), d.isVisible()};
  }
  // Reads the record's field rather than the edit, so a test can tell a value that reached the
  // record from one merely shown.
  static QString Feld(Tam_AdressenEingabe& d, const char* name) {
    return d.dt->FieldByName(QString::fromLatin1(name))->AsString();
  }
};

// ---- The save checks, in order: every row's record also fails every later check, so the
// message shown proves which check runs first.
TEST_F(AdressenEingabe, SaveChecksRunInOrderEachShowingItsPageAndControl) {
  struct Fall {
    const char* name;
    QString adrnr, kurz, iban, bic, iban2, bic2, vorsilbe;
    QString meldung;
    // Pointers to members, because each case opens a dialog of its own; d.*f.seite and d.*f.fokus
    // then pick the page and the edit of that dialog.
    QWidget* Tam_AdressenEingabe::*seite;
    QLineEdit* Tam_AdressenEingabe::*fokus;
  };
  using D = Tam_AdressenEingabe;
  const QString leer;
  // The rows correct the record one field at a time. Case 5, for example, has a good IBAN but a
  // wrong BIC, IBAN2 and BIC2: the BIC message proves that this check comes before those two.
  const Fall faelle[] = {
      {"1 number taken (other kind, other case)", "k-0001", leer, cIbanFalsch, cBicFalsch, cIbanFalsch, cBicFalsch, leer,
       QStringLiteral("Es existiert bereits eine Adressnummer\rmit der Bezeichnung k-0001"), &D::ts_Adresse,
       &D::ed_ADRNR},
      {"2 number empty", leer, leer, cIbanFalsch, cBicFalsch, cIbanFalsch, cBicFalsch, leer,
       QStringLiteral("Das Feld Adressnummer muss ausgefüllt werden."), &D::ts_Adresse, &D::ed_ADRNR},
      {"3a short name empty", QStringLiteral("L-1"), leer, cIbanFalsch, cBicFalsch, cIbanFalsch, cBicFalsch, leer,
       QStringLiteral("Das Feld Kurzname muss ausgefüllt werden."), &D::ts_Adresse, &D::ed_KURZ},
      {"3 short name taken", QStringLiteral("L-1"), QStringLiteral("BERG gmbh"), cIbanFalsch, cBicFalsch, cIbanFalsch,
       cBicFalsch, leer, QStringLiteral("Es existiert bereits eine Adresse \rmit der Bezeichnung BERG gmbh"),
       &D::ts_Adresse, &D::ed_KURZ},
      {"4 IBAN", QStringLiteral("L-1"), QStringLiteral("Holz AG"), cIbanFalsch, cBicFalsch, cIbanFalsch, cBicFalsch,
       leer, QStringLiteral("Die IBAN ist ungültig ") + cIbanFalsch, &D::ts_Bank, &D::ed_IBAN},
      {"5 BIC", QStringLiteral("L-1"), QStringLiteral("Holz AG"), cIbanGut, cBicFalsch, cIbanFalsch, cBicFalsch, leer,
       QStringLiteral("Die BIC ist ungültig ") + cBicFalsch, &D::ts_Bank, &D::ed_BIC},
      {"6 IBAN2", QStringLiteral("L-1"), QStringLiteral("Holz AG"), cIbanGut, cBicGut, cIbanFalsch, cBicFalsch, leer,
       QStringLiteral("Die IBAN ist ungültig ") + cIbanFalsch, &D::ts_Bank, &D::ed_IBAN2},
      {"7 BIC2", QStringLiteral("L-1"), QStringLiteral("Holz AG"), cIbanGut, cBicGut, cIbanGut, cBicFalsch, leer,
       QStringLiteral("Die BIC ist ungültig ") + cBicFalsch, &D::ts_Bank, &D::ed_BIC2},
      {"8 Datanorm prefix of a supplier", QStringLiteral("L-1"), QStringLiteral("Holz AG"), cIbanGut, cBicGut, cIbanGut,
       cBicGut, leer, QStringLiteral("Das Feld Datanorm-Vorsilbe muss ausgefüllt werden."), &D::ts_Weiteres,
       &D::ed_DATANORMVORSILBE},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    Tam_AdressenEingabe d;
    // Filled by the steps and compared only after Neu has returned. It starts zeroed, so steps
    // that never ran leave an empty message and null pointers, and the comparisons fail.
    Ergebnis e{};
    test::ImDialog(d, [&] {
      Tippe(d.ed_ADRNR, f.adrnr);
      Tippe(d.ed_KURZ, f.kurz);
      d.pc->setCurrentWidget(d.ts_Bank);
      Tippe(d.ed_IBAN, f.iban);
      Tippe(d.ed_BIC, f.bic);
      Tippe(d.ed_IBAN2, f.iban2);
      Tippe(d.ed_BIC2, f.bic2);
      d.pc->setCurrentWidget(d.ts_Weiteres);
      Tippe(d.ed_DATANORMVORSILBE, f.vorsilbe);
      d.pc->setCurrentWidget(d.ts_FreieFelder); // none of the checks' pages
      // With a neutral page in front, the page recorded here can only have been opened by the
      // check that failed.
      e = Speichern(d);
      // Leaves only the lambda when it fails; ImDialog goes on and still closes the dialog.
      ASSERT_EQ(1u, ui.boxes.size());
      EXPECT_EQ(base::MsgKind::Information, ui.boxes[0].kind);
    });
    // The refused save leaves the dialog open, ImDialog cancels it, and a cancelled Neu returns 0.
    EXPECT_EQ(0, d.Neu(2));
    EXPECT_EQ(f.meldung, e.meldung);
    EXPECT_EQ(d.*f.seite, e.seite);
    EXPECT_EQ(d.*f.fokus, e.fokus);
    EXPECT_TRUE(e.offen);
    EXPECT_EQ(0, Anzahl(QStringLiteral("ART=2")));
  }

  // The same record with every check passing is stored, bank data without the masks' blanks.
  Tam_AdressenEingabe d;
  test::ImDialog(d, [&] {
    Tippe(d.ed_ADRNR, QStringLiteral("L-1"));
    Tippe(d.ed_KURZ, QStringLiteral("Holz AG"));
    for (auto [ed, text] : {std::pair{d.ed_IBAN, cIbanGut}, std::pair{d.ed_BIC, cBicGut},
                            std::pair{d.ed_IBAN2, cIbanGut}, std::pair{d.ed_BIC2, cBicGut},
                            std::pair{d.ed_DATANORMVORSILBE, QStringLiteral("HO")}})
      Tippe(ed, text);
    // The mask shows the IBAN in groups of four, and this is the text of the edit; the query below
    // finds the same IBAN without blanks.
    EXPECT_EQ(QStringLiteral("DE89 3704 0044 0532 0130 00"), d.ed_IBAN->text());
    const Ergebnis e = Speichern(d);
    EXPECT_FALSE(e.offen);
    EXPECT_TRUE(ui.boxes.empty());
  });
  const int id = d.Neu(2);
  ASSERT_NE(0, id);
  EXPECT_EQ(QStringLiteral("L-1|Holz AG|2|DE89370400440532013000|COBADEFFXXX|DE89370400440532013000|COBADEFFXXX|HO"),
            db.Value(QStringLiteral("SELECT ADRNR||'|'||KURZ||'|'||ART||'|'||IBAN||'|'||BIC||'|'||IBAN2||'|'||BIC2||'|'||"
                                    "DATANORMVORSILBE FROM RE_ADRESSEN WHERE ID=%1")
                         .arg(id)));
}

TEST_F(AdressenEingabe, NumberAndShortNameAreUniqueAcrossKindsAndCase) {
  // With address 10 a customer and 11 a supplier, the cases cover a clash within one kind and in
  // both directions across kinds. "l-0001" typed for a customer, for example, meets the supplier's
  // L-0001.
  Adresse(11, 2, QStringLiteral("L-0001"), QStringLiteral("Holz AG"));
  struct Fall {
    int art;
    QString adrnr, kurz, meldung;
  };
  const Fall faelle[] = {
      {3, QStringLiteral("K-0001"), QStringLiteral("Neu 1"),
       QStringLiteral("Es existiert bereits eine Adressnummer\rmit der Bezeichnung K-0001")},
      {3, QStringLiteral("l-0001"), QStringLiteral("Neu 2"),
       QStringLiteral("Es existiert bereits eine Adressnummer\rmit der Bezeichnung l-0001")},
      {2, QStringLiteral("k-0001"), QStringLiteral("Neu 3"),
       QStringLiteral("Es existiert bereits eine Adressnummer\rmit der Bezeichnung k-0001")},
      {3, QStringLiteral("K-0009"), QStringLiteral("BERG GMBH"),
       QStringLiteral("Es existiert bereits eine Adresse \rmit der Bezeichnung BERG GMBH")},
      {3, QStringLiteral("K-0009"), QStringLiteral("holz ag"),
       QStringLiteral("Es existiert bereits eine Adresse \rmit der Bezeichnung holz ag")},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.meldung.toStdString());
    Tam_AdressenEingabe d;
    test::ImDialog(d, [&] {
      Tippe(d.ed_ADRNR, f.adrnr);
      Tippe(d.ed_KURZ, f.kurz);
      // Typed so that a missing prefix cannot be what holds back the supplier case.
      Tippe(d.ed_DATANORMVORSILBE, QStringLiteral("X"));
      QTest::mouseClick(d.bb_OK, Qt::LeftButton);
      EXPECT_TRUE(d.isVisible());
    });
    EXPECT_EQ(0, d.Neu(f.art));
    EXPECT_EQ(f.meldung, ui.lastText());
  }
  EXPECT_EQ(2, Anzahl());

  // An address does not collide with itself.
  Tam_AdressenEingabe d;
  test::ImDialog(d, [&] {
    EXPECT_EQ(QStringLiteral("K-0001"), d.ed_ADRNR->text());
    // Without clearing, Tippe would append and give "HamburgKiel".
    Leeren(d.ed_ORT);
    Tippe(d.ed_ORT, QStringLiteral("Kiel"));
    QTest::mouseClick(d.bb_OK, Qt::LeftButton);
  });
  // The loop above left its messages behind; they go before the save that must raise none.
  ui.boxes.clear();
  EXPECT_TRUE(d.Bearbeiten(10));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_EQ(QStringLiteral("Kiel"), db.Value(QStringLiteral("SELECT ORT FROM RE_ADRESSEN WHERE ID=10")));
}

TEST_F(AdressenEingabe, NeueNummerGivesOnlyCustomersANumberAndOnlyWhenEmpty) {
  const QString nichtUnterstuetzt =
      QStringLiteral("Die ausgewählte Funktion\rwird in dieser Programmversion nicht unterstützt.");
  struct Fall {
    int art;
    QString getippt, adrnr, meldung;
  };
  // Two blanks count as empty and are replaced, while "X-7" is kept. For the other kinds the
  // message comes only where a number would have to be made: the supplier with "L-5" gets neither
  // a new number nor a box.
  const Fall faelle[] = {
      {3, QString(), QStringLiteral("K-0002"), QString()}, // one above the stored K-0001
      {3, QStringLiteral("  "), QStringLiteral("K-0002"), QString()},
      {3, QStringLiteral("X-7"), QStringLiteral("X-7"), QString()},
      {2, QString(), QString(), nichtUnterstuetzt},
      {1, QString(), QString(), nichtUnterstuetzt},
      {0, QString(), QString(), nichtUnterstuetzt},
      {2, QStringLiteral("L-5"), QStringLiteral("L-5"), QString()},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(testing::Message() << f.art << " '" << f.getippt.toStdString() << "'");
    ui.boxes.clear();
    Tam_AdressenEingabe d;
    QString adrnr, angezeigt;
    test::ImDialog(d, [&] {
      EXPECT_EQ(QStringLiteral("Neue Nummer"), d.bb_NeueNummer->text());
      Tippe(d.ed_ADRNR, f.getippt);
      QTest::mouseClick(d.bb_NeueNummer, Qt::LeftButton);
      // Both the record's field and the edit are checked, and both are read here because ImDialog
      // cancels the dialog after the steps.
      adrnr = Feld(d, "ADRNR").trimmed();
      angezeigt = d.ed_ADRNR->text().trimmed();
    });
    // Every case ends with a cancel, so nothing is stored and K-0001 stays the highest customer
    // number; that is why two cases can expect K-0002.
    d.Neu(f.art);
    EXPECT_EQ(f.adrnr, adrnr);
    EXPECT_EQ(f.adrnr, angezeigt);
    EXPECT_EQ(f.meldung, ui.lastText());
  }
}

TEST_F(AdressenEingabe, AnUnchangedCopyIsRefusedUntilNumberAndShortNameChange) {
  // Fields the steps never type into, so that their values in the new row can come only from the
  // copy.
  db.Exec(QStringLiteral("UPDATE RE_ADRESSEN SET STR='Hafenweg 1', IBAN='DE89370400440532013000', FF_03='frei' "
                         "WHERE ID=10"));
  Tam_AdressenEingabe d;
  QStringList meldungen;
  test::ImDialog(d, [&] {
    EXPECT_EQ(QStringLiteral("Adresse kopieren ..."), d.windowTitle());
    EXPECT_EQ(QStringLiteral("K-0001"), d.ed_ADRNR->text());
    EXPECT_EQ(QStringLiteral("DE89 3704 0044 0532 0130 00"), d.ed_IBAN->text());
    // Three saves in one open dialog: the number is refused first, then the short name, and the
    // third goes through once both differ. The message is noted after each refusal, before the
    // next click can replace it.
    QTest::mouseClick(d.bb_OK, Qt::LeftButton);
    meldungen << ui.lastText();
    Leeren(d.ed_ADRNR);
    Tippe(d.ed_ADRNR, QStringLiteral("K-0002"));
    QTest::mouseClick(d.bb_OK, Qt::LeftButton);
    meldungen << ui.lastText();
    Tippe(d.ed_KURZ, QStringLiteral(" Filiale"));
    QTest::mouseClick(d.bb_OK, Qt::LeftButton);
  });
  const int id = d.Kopie(10);
  EXPECT_EQ((QStringList{QStringLiteral("Es existiert bereits eine Adressnummer\rmit der Bezeichnung K-0001"),
                         QStringLiteral("Es existiert bereits eine Adresse \rmit der Bezeichnung Berg GmbH")}),
            meldungen);
  // The generator starts at 100 in the fixture, so an ID from there on shows a new row and not an
  // overwritten address 10.
  ASSERT_GE(id, 100);
  EXPECT_EQ(QStringLiteral("K-0002|Berg GmbH Filiale|3|Hamburg|Hafenweg 1|DE89370400440532013000|frei"),
            db.Value(QStringLiteral("SELECT ADRNR||'|'||KURZ||'|'||ART||'|'||ORT||'|'||STR||'|'||IBAN||'|'||FF_03 "
                                    "FROM RE_ADRESSEN WHERE ID=%1")
                         .arg(id)));
}

TEST_F(AdressenEingabe, MissingRowsOpenNoDialog) {
  Tam_AdressenEingabe d;
  // No steps are queued here, so a dialog that opened by mistake would wait for the user and block
  // the test.
  EXPECT_FALSE(d.Bearbeiten(0));
  EXPECT_FALSE(d.Bearbeiten(999));
  EXPECT_EQ(0, d.Kopie(999));
  EXPECT_FALSE(d.Tr->InTransaction());
}

TEST_F(AdressenEingabe, TheKindDecidesCaptionsAndVisibleFields) {
  struct Fall {
    int art;
    QStringList ff; // FF_01 to FF_05
    bool unterschrift, datanorm, unternehmer;
  };
  const QStringList eigene = {QStringLiteral("Firma-1"), QStringLiteral("Firma-2"), QStringLiteral("Firma-3"),
                              QStringLiteral("Steuernummer"), QStringLiteral("Steuer-ID")};
  const QStringList sonst = {QStringLiteral("FF_01"), QStringLiteral("FF_02"), QStringLiteral("FF_03"),
                             QStringLiteral("FF_04"), QStringLiteral("FF_05")};
  // Signatures belong to kinds 0 and 1, the Datanorm boxes to kind 2 and the check box to kind 3.
  // The order matters because the dialog is shared: what kind 1 shows, kind 2 has to hide again,
  // and what kind 2 shows, kind 3 has to hide.
  const Fall faelle[] = {
      {0, eigene, true, false, false},
      {1, sonst, true, false, false},
      {2, sonst, false, true, false},
      {3, sonst, false, false, true},
  };
  // One dialog for all kinds, as the program uses it: each opening lays it out anew.
  Tam_AdressenEingabe d;
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.art);
    test::ImDialog(d, [&] {
      EXPECT_EQ(QStringLiteral("Adresse anlegen ..."), d.windowTitle());
      QStringList ff;
      // gb_FF counts from 0, so indexes 0 to 4 are FF_01 to FF_05; FF_06 at index 5 keeps its
      // title for every kind.
      for (int i = 0; i < 5; ++i)
        ff << d.gb_FF[i]->title();
      EXPECT_EQ(f.ff, ff);
      EXPECT_EQ(QStringLiteral("FF_06"), d.gb_FF[5]->title());
      // isHidden tells whether the control itself was hidden. isVisible would also be false for a
      // control that is merely on a tab page behind the current one.
      EXPECT_EQ(!f.unterschrift, d.gb_Unterschrift1->isHidden());
      EXPECT_EQ(!f.unterschrift, d.gb_Unterschrift2->isHidden());
      EXPECT_EQ(!f.datanorm, d.gb_DatanormLieferant->isHidden());
      EXPECT_EQ(!f.datanorm, d.gb_DatanormVorsilbe->isHidden());
      EXPECT_EQ(!f.unternehmer, d.cb_ISUNTERNEHMER->isHidden());
      EXPECT_EQ(f.art, d.dt->FieldByName(QStringLiteral("ART"))->AsInteger());
    });
    d.Neu(f.art);
  }
}

// The stored row is read as one line of nine parts. IIF turns NULL into 0, because a single NULL
// would make the whole concatenation NULL; ART-2 is 1 for a customer, kind 3. The clicked check
// box and user 7 give the "1|7" before the date.
TEST_F(AdressenEingabe, EmptyBankDataAreAcceptedAndASaveStampsTheRow) {
  Datenbank().SetBearbeiter_ID(7);
  Tam_AdressenEingabe d;
  test::ImDialog(d, [&] {
    EXPECT_EQ(d.ed_KURZ, QApplication::focusWidget()); // the first page shows: the short name has the focus
    Tippe(d.ed_ADRNR, QStringLiteral("K-0100"));
    Tippe(d.ed_KURZ, QStringLiteral("Ohne Bank"));
    d.pc->setCurrentWidget(d.ts_Weiteres);
    QTest::mouseClick(d.cb_ISUNTERNEHMER, Qt::LeftButton);
    QTest::mouseClick(d.bb_OK, Qt::LeftButton);
  });
  const int id = d.Neu(3);
  ASSERT_NE(0, id);
  EXPECT_TRUE(ui.boxes.empty());
  // Empty texts are stored as NULL; the time stamp is the program date with the time of day; the
  // customer group stays NULL (0 would break its foreign key).
  EXPECT_EQ(QStringLiteral("0|0|0|0|1|7|2021-06-15|1|0"),
            db.Value(QStringLiteral("SELECT IIF(IBAN IS NULL,0,1)||'|'||IIF(BIC IS NULL,0,1)||'|'||"
                                    "IIF(ORT IS NULL,0,1)||'|'||IIF(DATANORMVERZEICHNIS IS NULL,0,1)||'|'||"
                                    "ISUNTERNEHMER||'|'||ERFASSTVON||'|'||CAST(ERFASSTAM AS DATE)||'|'||(ART-2)||'|'||"
                                    "IIF(KGRUPPE IS NULL,0,1) FROM RE_ADRESSEN WHERE ID=%1")
                         .arg(id)));
}

TEST_F(AdressenEingabe, ASupplierKeepsItsDatanormFolderAndAChosenOneIsStored) {
  Adresse(20, 2, QStringLiteral("L-0001"), QStringLiteral("Holz AG"));
  // The prefix is stored as well, since a supplier without one would not pass the save checks.
  db.Exec(QStringLiteral("UPDATE RE_ADRESSEN SET DATANORMVORSILBE='HO', DATANORMVERZEICHNIS='/daten/holz/' "
                         "WHERE ID=20"));
  QTemporaryDir neu;
  ASSERT_TRUE(neu.isValid());
  Tam_AdressenEingabe d;
  test::ImDialog(d, [&] {
    EXPECT_EQ(QStringLiteral("Adresse bearbeiten ..."), d.windowTitle());
    test::Seite(&d, QStringLiteral("Weiteres"));
    QLineEdit* box = VerzeichnisBox(d);
    ASSERT_TRUE(box);
    EXPECT_EQ(QStringLiteral("/daten/holz/"), box->text());
    // Showing the stored folder must not count as a change, so the record is still in browse
    // state.
    EXPECT_EQ(base::TDataSetState::dsBrowse, d.dt->State());
    // Choosing a folder puts the record into edit state.
    ui.fileAnswers.push_back(neu.path());
    QToolButton* waehlen = VerzeichnisWaehlen(box);
    ASSERT_TRUE(waehlen);
    QTest::mouseClick(waehlen, Qt::LeftButton);
    EXPECT_EQ(base::TDataSetState::dsEdit, d.dt->State());
    test::Klicke(&d, QStringLiteral("Speichern"));
  });
  EXPECT_TRUE(d.Bearbeiten(20));
  EXPECT_EQ(neu.path() + QLatin1Char('/'),
            db.Value(QStringLiteral("SELECT DATANORMVERZEICHNIS FROM RE_ADRESSEN WHERE ID=20")));
}

// A folder typed into the box is stored as a chosen one is, with a final "/", and shows when the
// supplier is opened again. A folder that does not exist is refused with a message; the dialog
// stays open on its page with the typed text, and a folder that exists then saves.
TEST_F(AdressenEingabe, ATypedDatanormFolderIsStoredAndOneThatDoesNotExistIsRefused) {
  Adresse(20, 2, QStringLiteral("L-0001"), QStringLiteral("Holz AG"));
  db.Exec(QStringLiteral("UPDATE RE_ADRESSEN SET DATANORMVORSILBE='HO' WHERE ID=20"));
  QTemporaryDir wurzel;
  ASSERT_TRUE(wurzel.isValid());
  const QString vorhanden = wurzel.filePath(QStringLiteral("Datanorm Holz"));
  ASSERT_TRUE(QDir().mkpath(vorhanden));
  // Only the parent folder exists, so the path looks plausible but is certain to be missing.
  const QString fehlt = wurzel.filePath(QStringLiteral("gibt es nicht"));
  Tam_AdressenEingabe d;
  QString meldung, getipptDanach;
  bool offen = false, seiteWeiteres = false, fokusInBox = false;
  test::ImDialog(d, [&] {
    test::Seite(&d, QStringLiteral("Weiteres"));
    QLineEdit* box = VerzeichnisBox(d);
    ASSERT_TRUE(box);
    Tippe(box, fehlt);
    d.pc->setCurrentWidget(d.ts_Adresse); // the refusal brings the page back
    ui.boxes.clear();
    test::Klicke(&d, QStringLiteral("Speichern"));
    meldung = ui.lastText();
    offen = d.isVisible();
    getipptDanach = box->text();
    seiteWeiteres = d.pc->currentWidget() == d.ts_Weiteres;
    fokusInBox = QApplication::focusWidget() == box;
    // The refused text is still in the box and would otherwise stand in front of the new path.
    Leeren(box);
    Tippe(box, vorhanden);
    test::Klicke(&d, QStringLiteral("Speichern"));
  });
  // True only because of the second save: the same opening went through the refusal first and then
  // took the existing folder.
  EXPECT_TRUE(d.Bearbeiten(20));
  EXPECT_EQ(QStringLiteral("Das Datanorm-Verzeichnis \"%1\" gibt es nicht.\r"
                           "Bitte geben Sie ein vorhandenes Verzeichnis an.")
                .arg(fehlt),
            meldung);
  EXPECT_TRUE(offen);
  EXPECT_EQ(fehlt, getipptDanach);
  EXPECT_TRUE(seiteWeiteres);
  EXPECT_TRUE(fokusInBox);
  EXPECT_EQ(vorhanden + QLatin1Char('/'),
            db.Value(QStringLiteral("SELECT DATANORMVERZEICHNIS FROM RE_ADRESSEN WHERE ID=20")));

  // Opened again, the box shows the stored folder.
  QString gezeigt;
  test::ImDialog(d, [&] {
    test::Seite(&d, QStringLiteral("Weiteres"));
    // Without a box the text stays empty, and the comparison after the dialog fails instead of the
    // steps stopping before "Abbruch" is clicked.
    if (QLineEdit* box = VerzeichnisBox(d))
      gezeigt = box->text();
    test::Klicke(&d, QStringLiteral("Abbruch"));
  });
  EXPECT_FALSE(d.Bearbeiten(20));
  EXPECT_EQ(vorhanden + QLatin1Char('/'), gezeigt);
}

TEST_F(AdressenEingabe, ASaveRefreshesTheCachedOwnAddress) {
  Adresse(1, 0, QStringLiteral("E-1"), QStringLiteral("Alt"));
  // This first read matters: it puts "Alt" into the cache, so the last line can pass only if the
  // save renewed it.
  EXPECT_EQ(QStringLiteral("Alt"), dmget().StammFBN(QStringLiteral("KURZ")));
  Tam_AdressenEingabe d;
  test::ImDialog(d, [&] {
    Leeren(d.ed_KURZ);
    Tippe(d.ed_KURZ, QStringLiteral("Neu"));
    QTest::mouseClick(d.bb_OK, Qt::LeftButton);
  });
  EXPECT_EQ(1, d.EigeneAdresse());
  EXPECT_EQ(QStringLiteral("Neu"), dmget().StammFBN(QStringLiteral("KURZ")));
}

TEST_F(AdressenEingabe, EigeneAdresseCreatesAMissingOwnAddressFirst) {
  ASSERT_EQ(0, Anzahl(QStringLiteral("ART=0")));
  Tam_AdressenEingabe d;
  QString titel;
  // The steps touch nothing, so ImDialog cancels. The row of kind 0 must be stored all the same,
  // because EigeneAdresse creates it before it opens the dialog for editing; the title shows that
  // it is not the one for a new address.
  test::ImDialog(d, [&] { titel = d.windowTitle(); });
  const int id = d.EigeneAdresse();
  EXPECT_NE(0, id);
  EXPECT_EQ(QStringLiteral("Adresse bearbeiten ..."), titel);
  EXPECT_EQ(1, Anzahl(QStringLiteral("ART=0 AND ID=%1").arg(id)));
}

TEST_F(AdressenEingabe, AbbruchStoresNothingAndEndsTheTransaction) {
  Tam_AdressenEingabe d;
  test::ImDialog(d, [&] {
    // Makes the text "HamburgX", so there is a real change for the cancel to discard.
    Tippe(d.ed_ORT, QStringLiteral("X"));
    QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
  });
  EXPECT_FALSE(d.Bearbeiten(10));
  EXPECT_FALSE(d.Tr->InTransaction());
  EXPECT_EQ(QStringLiteral("Hamburg"), db.Value(QStringLiteral("SELECT ORT FROM RE_ADRESSEN WHERE ID=10")));
}

} // namespace

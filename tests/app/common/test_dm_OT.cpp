/*
 * Exercises dmOT(), which proposes document and customer numbers, writes the log book, creates
 * basic address records and dated parameters, and imports print templates, against a real test
 * database. A test first builds an AppTestDatenbank, which provides the database and the date,
 * then stores rows through fx, calls dmOT() with a query on a separate Arbeit transaction, and
 * reads the result back with fx.Value. What dmOT() writes through Arbeit has to be committed
 * before it is read back. The import tests add a folder tree on disk and an Import object that
 * ties dataset and query to one transaction. Recording objects take the place of message boxes and
 * the progress display, so that their texts can be compared.
 */
#include "app/data/common/dm_OT.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/ParNamen.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/Exceptions.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/sys/ql7_sys.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingProgress.h"
#include "tests/support/RecordingUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace quendrel;
using namespace quendrel::app_data;
using quendrel::test::AppTestDatenbank;

namespace {

// A transaction and query of the test on the main connection.
struct Arbeit {
  // Declared before the query because the query is built with its address; members are destroyed
  // in reverse order, so the query goes while its transaction still exists.
  base::FbTransaction tr{&Datenbank().db()};
  base::FbQuery qu{&Datenbank().db(), &tr};
  void Commit() { base::TrCommit(tr); }
};

// Dates count in days and the fraction is the time of day, so .5 is noon. 44197 is 1 January 2021;
// 165 days later is 15 June 2021, and 374 days later is 10 January 2022.
constexpr base::TDateTime c15Juni2021 = 44362.5;
constexpr base::TDateTime c10Januar2022 = 44571.5;

} // namespace

// ---------------------------------------------------------------------------------------------
// Numbers

TEST(dmOT, DocumentNumbersFollowTheHighestStoredNumberOfTheirPrefix) {
  // One proposal to check: the numbers already stored, the layout, the day the fixture takes as
  // today, the prefix and the expected result. Year and month in the result come from heute, not
  // from the stored rows.
  struct Fall {
    std::vector<const char*> gespeichert;
    TARNummernModus modus;
    base::TDateTime heute;
    const char* vorsilbe;
    const char* erwartet;
  };
  // The counter is the highest one behind the same prefix, including year and month where the
  // layout has them, plus one. R-2021-0041 gives R-2021-0042 in June 2021, but in January 2022 the
  // prefix is R-2022-, nothing matches and the count starts at 0001. A-12345 has five digits
  // behind A-, not four, so it does not count and A-0001 follows.
  const std::vector<Fall> faelle = {
      {{"R-2021-0041", "R-2021-0007"}, arn_X_JJJJ_0001, c15Juni2021, "R", "R-2021-0042"},
      {{"R-2021-0041"}, arn_X_JJJJ_0001, c10Januar2022, "R", "R-2022-0001"},
      {{"R-2021-00A1"}, arn_X_JJJJ_0001, c15Juni2021, "R", "R-2021-0001"},
      {{"A-0007", "R-0010"}, arn_X_0001, c15Juni2021, "A", "A-0008"},
      {{"A-0007", "R-0010"}, arn_X_0001, c15Juni2021, "R", "R-0011"},
      {{"A-12345"}, arn_X_0001, c15Juni2021, "A", "A-0001"},
      {{"R-2021-06-0003", "R-2021-05-0009"}, arn_X_JJJJ_MM_0001, c15Juni2021, "R", "R-2021-06-0004"},
      {{}, arn_X_JJJJ_MM_0001, c10Januar2022, "A", "A-2022-01-0001"},
      // Numbers typed by hand whose last four characters are not all digits sort above every
      // counter as text; they must not reset the counter to an existing number.
      {{"R-2021-0001", "R-2021-Test"}, arn_X_JJJJ_0001, c15Juni2021, "R", "R-2021-0002"},
      {{"R-2021-0041", "R-2021-00A1", "R-2021-TEST", "R-2021-zzzz"}, arn_X_JJJJ_0001, c15Juni2021, "R", "R-2021-0042"},
      {{"R-2021-0041", "R-2021-9 99", "R-2021-9-99", "R-2021-9,99"}, arn_X_JJJJ_0001, c15Juni2021, "R", "R-2021-0042"},
      {{"R-2021-Test"}, arn_X_JJJJ_0001, c15Juni2021, "R", "R-2021-0001"},
      {{"R-2021-9998", "R-2021-Test"}, arn_X_JJJJ_0001, c15Juni2021, "R", "R-2021-9999"},
      {{"A-0003", "A-0003x", "A-x0009"}, arn_X_0001, c15Juni2021, "A", "A-0004"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.erwartet);
    // Each case gets its own fixture: rows left from the case before would raise the counter.
    AppTestDatenbank fx(f.heute);
    int id = 0;
    for (const char* nr : f.gespeichert)
      fx.Beleg(++id, QString::fromUtf8(nr));
    // Created after the fixture because it takes the address of the fixture's database, and
    // therefore destroyed before it.
    Arbeit a;
    EXPECT_EQ(QString::fromUtf8(f.erwartet), dmOT().NeueARNummer(a.qu, QString::fromUtf8(f.vorsilbe), f.modus, QLatin1Char('-')));
  }
}

// A prefix is matched literally: "_" and "%" in it are no wildcards, so a prefix holding "_"
// numbers only its own documents.
TEST(dmOT, PrefixWithWildcardsNumbersOnlyItsOwnDocuments) {
  struct Fall {
    const char* vorsilbe;
    const char* erwartet;
  };
  // If "_" worked as a wildcard, R_ would also match RX-0007 and R1-0009 and yield R_-0010 instead
  // of R_-0003. With "%" as a wildcard the 9 of R1-0009 would count in the same way; read
  // literally, R% finds only its own 0004, since R%-Test has no counter. The backslash prefix has
  // no rows and starts at 0001, which shows that an escape character in the prefix is taken
  // literally as well.
  const Fall faelle[] = {{"R_", "R_-0003"}, {"RX", "RX-0008"}, {"R%", "R%-0005"}, {"R\\", "R\\-0001"}};
  AppTestDatenbank fx;
  fx.Beleg(1, QStringLiteral("RX-0007"));
  fx.Beleg(2, QStringLiteral("R_-0002"));
  fx.Beleg(3, QStringLiteral("R1-0009"));
  fx.Beleg(4, QStringLiteral("R%-Test"));
  fx.Beleg(5, QStringLiteral("R%-0004"));
  for (const Fall& f : faelle) {
    Arbeit a;
    EXPECT_EQ(QString::fromUtf8(f.erwartet),
              dmOT().NeueARNummer(a.qu, QString::fromUtf8(f.vorsilbe), arn_X_0001, QLatin1Char('-')))
        << f.vorsilbe;
    // Checked inside the loop, since a fresh Arbeit per prefix starts without a transaction and
    // any open one here could only come from the call above.
    EXPECT_FALSE(a.tr.InTransaction()) << "a read ends the transaction it started";
  }
}

// The save refuses a number that differs from a stored one only by case; the proposal counts
// such numbers the same way, so it never proposes a number the save then refuses.
TEST(dmOT, ANumberStoredInLowerCaseCountsForTheProposalAsForTheSave) {
  struct Fall {
    std::vector<const char*> gespeichert;
    const char* vorsilbe; // empty: a customer number
    const char* erwartet;
  };
  // In the first case r-2021-0002 beats R-2021-0001, so the proposal is 0003, written with the
  // prefix as passed in. In the third case the invoice R-2021-0010 is higher than a-2021-0009 but
  // belongs to another prefix, so the offer gets 0010.
  const Fall faelle[] = {
      {{"r-2021-0002", "R-2021-0001"}, "R", "R-2021-0003"},
      {{"r-2021-0005"}, "R", "R-2021-0006"},
      {{"a-2021-0009", "R-2021-0010"}, "A", "A-2021-0010"},
      {{"rx-2021-0004", "RX-2021-0002"}, "RX", "RX-2021-0005"},
      {{"k-0007", "K-0003"}, "", "K-0008"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.erwartet);
    AppTestDatenbank fx(c15Juni2021);
    // Chooses between the two counters: customer numbers are stored in RE_ADRESSEN.ADRNR, document
    // numbers in RE_RECHNUNG.RECHNR.
    const bool kunde = QString::fromUtf8(f.vorsilbe).isEmpty();
    int id = 0;
    for (const char* nr : f.gespeichert) {
      ++id;
      // The first arg fills both places marked %1, so row 2 gets ID 2 and KURZ 'X2'.
      if (kunde)
        fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (%1, '%2', 'X%1', 3)")
                    .arg(id)
                    .arg(QString::fromUtf8(nr)));
      else
        fx.Beleg(id, QString::fromUtf8(nr));
    }
    Arbeit a;
    const QString nummer = kunde ? dmOT().NeueKundenNummer(a.qu)
                                 : dmOT().NeueARNummer(a.qu, QString::fromUtf8(f.vorsilbe), arn_X_JJJJ_0001,
                                                       QLatin1Char('-'));
    EXPECT_EQ(QString::fromUtf8(f.erwartet), nummer);
    // The save's own check finds no stored number equal to the proposal.
    const bool doppelt = kunde ? base::isDoppeltNichtLeer(a.qu, QStringLiteral("RE_ADRESSEN"), QStringLiteral("ID"), 0,
                                                          QStringLiteral("ADRNR"), nummer)
                               : base::isDoppeltNichtLeer(a.qu, QStringLiteral("RE_RECHNUNG"), QStringLiteral("ID"), 0,
                                                          QStringLiteral("RECHNR"), nummer);
    EXPECT_FALSE(doppelt) << nummer.toStdString();
    // Nothing was written through this transaction, so it is closed without a commit.
    base::TrRollback(a.tr);
  }
}

// An edit left behind by a failed operation must never reach the database through a later,
// unrelated commit on the same transaction.
TEST(dmOT, FailedOperationLeavesNothingForALaterCommit) {
  AppTestDatenbank fx;
  fx.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, STATUS) VALUES (1, 'A1', 'Artikel', 0)"));
  TDatenbank& d = Datenbank();
  try {
    // The scope is left by the exception without Commit, and its destructor then has to roll back
    // the address inserted on the shared transaction. The catch block runs only after that, so the
    // check behind it sees the final state.
    base::FbTransactionScope scope(d.tr());
    dmOT().InsertAdresse(d.qu(), 3, QStringLiteral("K-9999"), QStringLiteral("Halbfertig"));
    throw base::Exception(QStringLiteral("Abbruch mitten in der Arbeit"));
  } catch (const base::Exception&) {
  }
  EXPECT_FALSE(d.tr().InTransaction());
  // Works on the same shared transaction and stores its change. Were the half-finished address
  // still pending there, this commit would store it too. Currency keeps four decimals, so raw
  // 123400 is 12.34.
  d.UpdateEKPArtikel(1, base::Currency::FromRaw(123400));
  EXPECT_EQ(QStringLiteral("0"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN WHERE KURZ='Halbfertig'")));
  EXPECT_EQ(QStringLiteral("1"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL WHERE ID=1 AND EKP=12.34")));

  // Inside a caller's scope a failing operation undoes its own part at once, and the caller's
  // commit then refuses to store half of the work.
  base::FbTransactionScope scope(d.tr());
  dmOT().InsertAdresse(d.qu(), 3, QStringLiteral("K-0001"), QStringLiteral("Ganz"));
  // The number K-0001 is already taken by the insert before, so the database refuses this one. The
  // error is caught here, inside the scope, which is just the case where a caller might carry on
  // as if nothing had happened.
  EXPECT_THROW(dmOT().InsertAdresse(d.qu(), 3, QStringLiteral("K-0001"), QStringLiteral("Doppelt")), base::EFbError);
  // The scope remembers that an operation inside it failed, even though the caller swallowed the
  // exception, and answers Commit with an error of its own.
  EXPECT_THROW(scope.Commit(), base::EDatabaseError);
  // The first insert, "Ganz", succeeded but is not stored either: the work counts as a whole or
  // not at all.
  EXPECT_EQ(QStringLiteral("0"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN WHERE ART=3")));
}

// The layouts hold four counter digits, so 9999 is the last number; the next would be 10000. The
// call must raise an error instead of proposing a longer or repeated number.
TEST(dmOT, NumberAbove9999FailsWithTheInternalError) {
  AppTestDatenbank fx;
  test::RecordingUi ui;
  fx.Beleg(1, QStringLiteral("A-9999"));
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (1, 'K-9999', 'X', 3)"));
  // Lines in message texts are separated by a bare \r. The box only has to begin with this text,
  // while the clipboard must hold exactly this and nothing more.
  const QString text = QStringLiteral("Interner Fehler im Modul [dm_OT]\r\rDie Nummer kann nicht mehr automatisch vergeben "
                                      "werden, da sie größer als 9999 ist.\r\rBenachrichtigen Sie bitte Ihren "
                                      "Systemadministrator.");
  Arbeit a;
  EXPECT_THROW(dmOT().NeueARNummer(a.qu, QStringLiteral("A"), arn_X_0001, QLatin1Char('-')), base::Exception);
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_TRUE(ui.boxes[0].text.startsWith(text)) << ui.boxes[0].text.toStdString();
  EXPECT_EQ(text, ui.clipboard);
  // The customer counter runs into the same limit through K-9999, independently of the offers.
  EXPECT_THROW(dmOT().NeueKundenNummer(a.qu), base::Exception);
  // A number typed by hand beside the full counter does not hide it.
  fx.Beleg(2, QStringLiteral("A-Test"));
  // A-Test sorts above A-9999 as text. If it were taken as the highest number, the counter would
  // seem empty and A-0001 would come out instead of the error.
  EXPECT_THROW(dmOT().NeueARNummer(a.qu, QStringLiteral("A"), arn_X_0001, QLatin1Char('-')), base::Exception);
  // The invoice counter is separate.
  EXPECT_EQ(QStringLiteral("R-0001"), dmOT().NeueARNummer(a.qu, QStringLiteral("R"), arn_X_0001, QLatin1Char('-')));
}

TEST(dmOT, OfferInvoiceAndCustomerNumbersUseTheCachedLayouts) {
  AppTestDatenbank fx;
  // Changes the layout of offers alone. Invoices keep the fixture's layout with the year, so the
  // two stored documents lead to A-0005 and R-2021-0013.
  dmPar().setInt(cParANummernModus, arn_X_0001);
  fx.Beleg(1, QStringLiteral("A-0004"));
  fx.Beleg(2, QStringLiteral("R-2021-0012"));
  Arbeit a;
  EXPECT_EQ(QStringLiteral("A-0005"), dmOT().NeueAngebotsNummer(a.qu));
  EXPECT_EQ(QStringLiteral("R-2021-0013"), dmOT().NeueRechnungsNummer(a.qu));
  EXPECT_EQ(QStringLiteral("K-0001"), dmOT().NeueKundenNummer(a.qu));
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (1, 'K-0009', 'X', 3)"));
  EXPECT_EQ(QStringLiteral("K-0010"), dmOT().NeueKundenNummer(a.qu));
  // Customer numbers typed by hand, of any address kind, do not reset the counter.
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (2, 'K-Test', 'Y', 3)"));
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (3, 'K-00A9', 'Z', 1)"));
  // ART 1 is a different address kind from the customers' 3, yet its number counts, since all
  // kinds share the ADRNR column. K-Test and K-00A9 are passed over, 11 is the highest counter,
  // and K-0012 follows.
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (4, 'K-0011', 'W', 1)"));
  EXPECT_EQ(QStringLiteral("K-0012"), dmOT().NeueKundenNummer(a.qu));
}

// ---------------------------------------------------------------------------------------------
// Log book

TEST(dmOT, LogBookAppendsForArtIdZeroAndOverwritesOtherwise) {
  AppTestDatenbank fx;
  // The log book takes the operator from here and not from a parameter; the 7 shows up again at
  // the end of the row read back below.
  Datenbank().SetBearbeiter_ID(7);
  Arbeit a;
  const QStringList zeilen{QStringLiteral("eins"), QStringLiteral("zwei")};
  const int id1 = dmOT().Logbuch(a.qu, 44362.25, lbm_Programmupdate, QStringLiteral("a"), 0, nullptr);
  const int id2 = dmOT().Logbuch(a.qu, 44362.25, lbm_Programmupdate, QStringLiteral("b"), 0, &zeilen);
  EXPECT_NE(id1, id2);
  // Row 100 has the category of the later calls but no ART_ID; row 101 has their ART_ID, 5, but
  // another category. Only row 100 may be overwritten, so the category decides which entry is
  // replaced.
  fx.Exec(QStringLiteral("INSERT INTO RE_LOGBUCH (ID, KATEGORIE, MELDUNG, ART_ID) VALUES (100, 1, 'ohne Art', NULL)"));
  fx.Exec(QStringLiteral("INSERT INTO RE_LOGBUCH (ID, KATEGORIE, MELDUNG, ART_ID) VALUES (101, 2, 'andere', 5)"));
  // Ends the transaction of the first two entries, so the following calls run in one that starts
  // after rows 100 and 101 were stored.
  a.Commit();
  const int id3 = dmOT().Logbuch(a.qu, 44362.5, lbm_Strukturanpassung, QStringLiteral("erste"), 5, nullptr);
  const int id4 = dmOT().Logbuch(a.qu, 44362.75, lbm_Strukturanpassung, QStringLiteral("zweite"), 5, &zeilen);
  a.Commit();
  EXPECT_EQ(100, id3);
  EXPECT_EQ(100, id4);
  EXPECT_EQ(QStringLiteral("2"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_LOGBUCH WHERE KATEGORIE=0")));
  EXPECT_EQ(QStringLiteral("1"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_LOGBUCH WHERE KATEGORIE=1")));
  // Overwriting replaces the message, fills the empty ART_ID with 5 and sets the operator. In BEM
  // every line of the list ends with CR LF, the last one too.
  EXPECT_EQ(QStringLiteral("zweite|5|eins\r\nzwei\r\n|7"),
            fx.Value(QStringLiteral("SELECT MELDUNG || '|' || ART_ID || '|' || BEM || '|' || BEARBEITER_ID "
                                    "FROM RE_LOGBUCH WHERE KATEGORIE=1")));
  EXPECT_EQ(QStringLiteral("andere"), fx.Value(QStringLiteral("SELECT MELDUNG FROM RE_LOGBUCH WHERE ID=101")));
  // A null list leaves BEM as NULL rather than as an empty text.
  EXPECT_EQ(QStringLiteral("NULL"),
            fx.Value(QStringLiteral("SELECT IIF(BEM IS NULL, 'NULL', 'BEM') FROM RE_LOGBUCH WHERE ID=%1").arg(id1)));
}

// Texts are cut to their columns before writing; a character outside the BMP takes two of the
// column's places (the server keeps it as a surrogate pair of three bytes each).
TEST(dmOT, LogBookCutsItsTextsToTheColumns) {
  const QString emoji = QString::fromUcs4(U"\U0001F600");
  struct Fall {
    const char* name;
    QString meldung, rechner, benutzer;
    QString erwartet; // MELDUNG|HOSTNAME|USERNAME
  };
  // MELDUNG holds 255 places, HOSTNAME and USERNAME 60 each. 200 emoji need 400 places; 127 of
  // them fill 254, and the 255th place stays empty because half a pair must not be stored. For the
  // host name 30 emoji fill the 60 places exactly.
  const std::vector<Fall> faelle = {
      {"umlauts", QString(300, QChar(0x00FC)), QStringLiteral("pc"), QStringLiteral("anna"),
       QString(255, QChar(0x00FC)) + QStringLiteral("|pc|anna")},
      {"emoji", emoji.repeated(200), emoji.repeated(40), QString(70, QChar(0x00E9)),
       emoji.repeated(127) + QLatin1Char('|') + emoji.repeated(30) + QLatin1Char('|') + QString(60, QChar(0x00E9))},
      {"long host name", QStringLiteral("m"), QString(64, QLatin1Char('h')), QString(61, QLatin1Char('u')),
       QStringLiteral("m|") + QString(60, QLatin1Char('h')) + QLatin1Char('|') + QString(60, QLatin1Char('u'))},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    AppTestDatenbank fx;
    // Both name sources can be replaced, which gives names of a chosen length independent of the
    // machine. The lambdas refer to the strings of this case and must not be called once the list
    // of cases is gone.
    dmOT().Rechnername = [&] { return f.rechner; };
    dmOT().Benutzername = [&] { return f.benutzer; };
    Arbeit a;
    const int id = dmOT().Logbuch(a.qu, 44362.5, lbm_Druckvorlagen, f.meldung, 0, nullptr);
    a.Commit();
    EXPECT_EQ(f.erwartet, fx.Value(QStringLiteral("SELECT MELDUNG || '|' || HOSTNAME || '|' || USERNAME FROM RE_LOGBUCH "
                                                  "WHERE ID=%1")
                                       .arg(id)));
    // Without an operator set, the entry carries 0.
    EXPECT_EQ(QStringLiteral("0"), fx.Value(QStringLiteral("SELECT BEARBEITER_ID FROM RE_LOGBUCH")));
  }
}

TEST(dmOT, LogBookNamesThisComputerAndUser) {
  AppTestDatenbank fx;
  Arbeit a;
  dmOT().Logbuch(a.qu, 44362.5, lbm_Druckvorlagen, QStringLiteral("m"), 0, nullptr);
  a.Commit();
  // The real names are cut to 60 places on the expected side too, since a machine may have a
  // longer one. COALESCE is needed because joining with NULL would make the whole value NULL.
  EXPECT_EQ(ZeichenLinks(base::GetRechnername(), 60) + QLatin1Char('|') + ZeichenLinks(base::GetWindowsBenutzer(), 60),
            fx.Value(QStringLiteral("SELECT COALESCE(HOSTNAME, '') || '|' || COALESCE(USERNAME, '') FROM RE_LOGBUCH")));
}

TEST(dmOT, CutToColumnPlacesNeverSplitsASurrogatePair) {
  const QString emoji = QString::fromUcs4(U"\U0001F600");
  const QString text = QStringLiteral("a") + emoji + QStringLiteral("b");
  // The text takes four places: one for a, two for the emoji, one for b. With a limit of 2 only
  // half the emoji would fit, so the result stays at "a"; from 3 on the pair is complete. A limit
  // above the length returns the text unchanged, and 0 gives an empty one.
  EXPECT_EQ(QStringLiteral("a"), ZeichenLinks(text, 1));
  EXPECT_EQ(QStringLiteral("a"), ZeichenLinks(text, 2));
  EXPECT_EQ(QStringLiteral("a") + emoji, ZeichenLinks(text, 3));
  EXPECT_EQ(text, ZeichenLinks(text, 60));
  EXPECT_EQ(QString(), ZeichenLinks(text, 0));
}

// ---------------------------------------------------------------------------------------------
// Forced records and dated parameters

TEST(dmOT, ForcedOperatorAndOwnAddressAreInsertedOnce) {
  AppTestDatenbank fx;
  Arbeit a;
  const int bearbeiter = dmOT().ForceStandardBearbeiter(a.qu);
  // Has to come between the two calls: the operator's own record is created while nobody is logged
  // in and has no ERFASSTVON, whereas the own address is then entered in this operator's name.
  Datenbank().SetBearbeiter_ID(bearbeiter);
  const int eigene = dmOT().ForceEigeneAdresse(a.qu);
  a.Commit();
  EXPECT_NE(0, bearbeiter);
  EXPECT_NE(bearbeiter, eigene);
  // The capture time is the fixture's date, noon on 15 June 2021, and not the clock of the
  // machine.
  EXPECT_EQ(QStringLiteral("1|Standardbearbeiter|Standardbearbeiter|-|2021-06-15 12:00:00.0000"),
            fx.Value(QStringLiteral("SELECT ART || '|' || ADRNR || '|' || KURZ || '|' || COALESCE(ERFASSTVON, '-') || "
                                    "'|' || ERFASSTAM FROM RE_ADRESSEN WHERE ID=%1")
                         .arg(bearbeiter)));
  EXPECT_EQ(QStringLiteral("0|Eigene Adresse|Eigene Adresse|%1").arg(bearbeiter),
            fx.Value(QStringLiteral("SELECT ART || '|' || ADRNR || '|' || KURZ || '|' || ERFASSTVON "
                                    "FROM RE_ADRESSEN WHERE ID=%1")
                         .arg(eigene)));
  // Repeated calls find the existing records and return their IDs; the row count of 2 confirms
  // that nothing was added.
  EXPECT_EQ(bearbeiter, dmOT().ForceStandardBearbeiter(a.qu));
  EXPECT_EQ(eigene, dmOT().ForceEigeneAdresse(a.qu));
  EXPECT_EQ(QStringLiteral("2"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN")));
}

TEST(dmOT, DatedParameterStartsIn1990AndUpdatesTheSameDate) {
  AppTestDatenbank fx;
  Arbeit a;
  // The date 0 stands for no start date and becomes 1 January 1990.
  const int erste = dmOT().setParHisInt(a.qu, 3, 10, 0);
  const int zweite = dmOT().setParHisInt(a.qu, 3, 20, 44197); // 01.01.2021
  // Same parameter and same start date as the call before, so the value changes from 20 to 25 in
  // the existing record and its ID is returned again.
  const int wieder = dmOT().setParHisInt(a.qu, 3, 25, 44197);
  a.Commit();
  EXPECT_NE(erste, zweite);
  EXPECT_EQ(zweite, wieder);
  // The first period closes on the day before the second begins, 31 December 2020, so the periods
  // neither overlap nor leave a gap. The latest one stays open, with BIS as NULL.
  EXPECT_EQ(QStringLiteral("1990-01-01|2020-12-31|10"),
            fx.Value(QStringLiteral("SELECT VON || '|' || BIS || '|' || INTWERT FROM RE_PARHIS WHERE ID=%1").arg(erste)));
  EXPECT_EQ(QStringLiteral("2021-01-01|-|25"),
            fx.Value(QStringLiteral("SELECT VON || '|' || COALESCE(BIS, '-') || '|' || INTWERT FROM RE_PARHIS WHERE ID=%1")
                         .arg(zweite)));
}

// ---------------------------------------------------------------------------------------------
// Template import

namespace {

// Creates missing folders and replaces an existing file, so tests also use it to change a template
// between two imports. The file is flushed and closed when f goes out of scope, before the caller
// goes on. A failed ASSERT marks the test as failed but leaves only this helper, not the test that
// called it.
void schreibe(const QString& datei, const QByteArray& inhalt) {
  QDir().mkpath(QFileInfo(datei).path());
  QFile f(datei);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(inhalt);
}

// The program's template folder and an import folder with the marker written differently, a
// sub-folder in lower case and files of every kind.
class Vorlagenbaum {
public:
  Vorlagenbaum() {
    const QString a = programm();
    // Marks the folder as a base folder for templates; without this file the import rejects the
    // folder with a message.
    schreibe(a + "rd_manu.dat", "");
    // Byte E8 is U+010D in code page 1250 but a different letter in Latin-1, so a wrong code page
    // becomes visible. The mixed line ends, CR LF and a bare LF, check that both are stored as CR
    // LF.
    schreibe(a + "Briefpapier/_Angebot.vor", "Zeile \xE8\r\nzwei\n");
    // The length is given because of the zero byte: without it the array would end after "BM".
    schreibe(a + "Briefpapier/Logo.BMP", QByteArray("BM\x00\x01\xFF", 5));
    schreibe(a + "Rechnungen/_Rechnung.vor", "Rechnung");
    schreibe(a + "Rechnungen/_qlx_Liste.xls", "XLS");
    schreibe(a + "Rechnungen/_qlx_Muster.PDF", "%PDF");
    // Has no _qlx_ in front and must not be imported, unlike _qlx_Muster.PDF beside it.
    schreibe(a + "Rechnungen/fremd.pdf", "%PDF");
    schreibe(a + "Rechnungen/Bericht.VorxFastReport", "<fr/>");
    schreibe(a + "Rechnungen/_TEST.vor", "Test");
    // A valid template kind in a sub-folder that the import does not take templates from.
    schreibe(a + "Sonstiges/nicht.vor", "nein");
    const QString b = import();
    schreibe(b + "RD_MANU.DAT", "");
    schreibe(b + "briefpapier/Brief.txt", "Sehr geehrte");
    schreibe(b + "briefpapier/Foto.jpg", "JPG");
  }
  QString programm() const { return m_dir.path() + "/Programm/Druckvorlagen/"; }
  QString import() const { return m_dir.path() + "/Eigene/Vorlagen/"; }

private:
  // Removes the whole tree when the object is destroyed, so the object has to outlive the imports
  // that read from it.
  QTemporaryDir m_dir;
};

// Dataset and query share the transaction of a, so one commit or rollback covers the template rows
// and the log entry together. The dataset comes after a and is therefore destroyed before it.
struct Import {
  Arbeit a;
  base::FbDataSet adt;
  Import() {
    adt.SetConnection(&Datenbank().db());
    adt.SetTransaction(&a.tr);
  }
  // Commits only when the import returns; an exception from it passes through and skips the
  // commit. An empty nurPfad means no restriction to one sub-folder.
  int Run(bool mitMeldung, const QString& nurPfad = QString()) {
    const int n = dmOT().ImportDruckvorlagen(adt, a.qu, mitMeldung, nurPfad);
    a.Commit();
    return n;
  }
};

// Entries read folder;file;kind; with the spelling found on disk. The program's folder comes
// first, then the import folder, and inside a sub-folder the files are grouped by kind, not by
// name: in Rechnungen the order is V, F, X, P.
const QStringList cErsteListe = {
    QStringLiteral("Briefpapier;_Angebot.vor;V;"),        QStringLiteral("Briefpapier;Logo.BMP;B;"),
    QStringLiteral("Rechnungen;_Rechnung.vor;V;"),        QStringLiteral("Rechnungen;Bericht.VorxFastReport;F;"),
    QStringLiteral("Rechnungen;_qlx_Liste.xls;X;"),       QStringLiteral("Rechnungen;_qlx_Muster.PDF;P;"),
    QStringLiteral("briefpapier;Brief.txt;T;"),           QStringLiteral("briefpapier;Foto.jpg;J;"),
};

} // namespace

TEST(dmOTImport, ImportsEveryKindFromBothFoldersAndLogsIt) {
  AppTestDatenbank fx;
  Vorlagenbaum baum;
  test::RecordingUi ui;
  test::RecordingProgress tacho;
  // Installed for the duration of this scope and declared after tacho, so it is removed before the
  // recorder it points to is destroyed.
  test::ScopedProgress installiert(tacho);
  dmOT().SetProgrammDruckvorlagenDir(baum.programm());
  // Cuts off the trailing slash, since the import must accept the folder with or without one.
  dmPar().setString(cParDruckvImportPfad, baum.import().chopped(1));
  QStringList angezeigt;
  dmOT().Statusanzeige = [&](const QString& caption, const QStringList& liste) { angezeigt << caption << liste; };

  Import imp;
  EXPECT_EQ(8, imp.Run(true));
  EXPECT_EQ(cErsteListe, dmOT().ImportListe());
  EXPECT_EQ(QStringList{QStringLiteral("Importierte Druckvorlagen")} + cErsteListe, angezeigt);
  EXPECT_TRUE(ui.boxes.empty());
  // Nine steps for nine files, including _TEST, which moves the display on without a text. Of the
  // listed files only the V and P kinds announce a name; the others are bare steps.
  EXPECT_EQ(QStringLiteral("Start 0|SetCount 9|Step Druckvorlage: _Angebot|Step|Step Druckvorlage: _Rechnung|Step|"
                           "Step|Step|Step PDF-Vorlage: _qlx_Muster|Step|Step|Stop"),
            tacho.Joined());

  // Nine rows: the _TEST template is stored but not listed.
  EXPECT_EQ(QStringLiteral("9"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_DRUCKV")));
  struct Zeile {
    const char* dateiname;
    const char* erwartet; // ART|PFAD|BEZPFAD|BEZDATEI|FREIGEGEBEN|READONLY
  };
  // PFAD and DATEINAME are stored in upper case, while BEZPFAD and BEZDATEI keep the spelling on
  // disk, the latter without extension. Thus briefpapier from the import folder and Briefpapier
  // from the program share the PFAD value BRIEFPAPIER.
  const std::vector<Zeile> zeilen = {
      {"_ANGEBOT.VOR", "V|BRIEFPAPIER|Briefpapier|_Angebot|1|0"},
      {"LOGO.BMP", "B|BRIEFPAPIER|Briefpapier|Logo|1|0"},
      {"BERICHT.VORXFASTREPORT", "F|RECHNUNGEN|Rechnungen|Bericht|1|0"},
      {"_QLX_MUSTER.PDF", "P|RECHNUNGEN|Rechnungen|_qlx_Muster|1|0"},
      {"BRIEF.TXT", "T|BRIEFPAPIER|briefpapier|Brief|1|0"},
      {"_TEST.VOR", "V|RECHNUNGEN|Rechnungen|_TEST|1|0"},
  };
  for (const Zeile& z : zeilen) {
    SCOPED_TRACE(z.dateiname);
    EXPECT_EQ(QString::fromUtf8(z.erwartet),
              fx.Value(QStringLiteral("SELECT ART || '|' || PFAD || '|' || BEZPFAD || '|' || BEZDATEI || '|' || "
                                      "FREIGEGEBEN || '|' || READONLY FROM RE_DRUCKV WHERE DATEINAME='%1'")
                           .arg(QString::fromUtf8(z.dateiname))));
  }
  // Text kinds keep the text read as code page 1250 with CR LF line ends, the others the bytes.
  EXPECT_EQ(QStringLiteral("Zeile \u010D\r\nzwei\r\n"),
            fx.Value(QStringLiteral("SELECT INHALT FROM RE_DRUCKV WHERE DATEINAME='_ANGEBOT.VOR'")));
  // All five bytes arrive, including the zero byte in the middle; a binary kind leaves INHALT as
  // NULL.
  EXPECT_EQ(QStringLiteral("5|NULL"), fx.Value(QStringLiteral("SELECT OCTET_LENGTH(BITMAP) || '|' || "
                                                              "IIF(INHALT IS NULL, 'NULL', 'TEXT') FROM RE_DRUCKV "
                                                              "WHERE DATEINAME='LOGO.BMP'")));

  // The entry counts the 8 listed templates, not the 9 stored rows. Its ART_ID of 0 makes each
  // import append an entry instead of replacing the last one.
  EXPECT_EQ(QStringLiteral("2|8 Druckvorlagen importiert.|0"),
            fx.Value(QStringLiteral("SELECT KATEGORIE || '|' || MELDUNG || '|' || ART_ID FROM RE_LOGBUCH")));
  EXPECT_EQ(cErsteListe.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"),
            fx.Value(QStringLiteral("SELECT BEM FROM RE_LOGBUCH")));
}

TEST(dmOTImport, SecondRunUpdatesInPlaceAndKeepsReadOnlyRows) {
  AppTestDatenbank fx;
  Vorlagenbaum baum;
  test::RecordingUi ui;
  dmOT().SetProgrammDruckvorlagenDir(baum.programm());
  dmPar().setString(cParDruckvImportPfad, baum.import());
  {
    // The block ends the first import's transaction and dataset before the rows are changed
    // directly below.
    Import imp;
    EXPECT_EQ(8, imp.Run(false));
  }
  // Three hand-made states for the second run: a protected template, a protected test template,
  // and one whose release was withdrawn. The run must keep the first, overwrite the content of the
  // second, and leave the release flag of the third at 0.
  fx.Exec(QStringLiteral("UPDATE RE_DRUCKV SET READONLY=1, INHALT='eigene' WHERE DATEINAME='_RECHNUNG.VOR'"));
  fx.Exec(QStringLiteral("UPDATE RE_DRUCKV SET READONLY=1, INHALT='alt' WHERE DATEINAME='_TEST.VOR'"));
  fx.Exec(QStringLiteral("UPDATE RE_DRUCKV SET FREIGEGEBEN=0 WHERE DATEINAME='BRIEF.TXT'"));
  // Joins the IDs in order into one string. Deleting and inserting rows again would change it;
  // updating in place does not.
  const QString ids = fx.Value(QStringLiteral("SELECT LIST(ID, ',') FROM (SELECT ID FROM RE_DRUCKV ORDER BY ID)"));
  schreibe(baum.import() + "briefpapier/Brief.txt", "neu");
  schreibe(baum.programm() + "Rechnungen/_Rechnung.vor", "neu");

  Import imp;
  // One fewer than the first run: the protected _Rechnung.vor is neither written nor counted nor
  // listed.
  EXPECT_EQ(7, imp.Run(false));
  EXPECT_FALSE(dmOT().ImportListe().contains(QStringLiteral("Rechnungen;_Rechnung.vor;V;")));
  EXPECT_EQ(ids, fx.Value(QStringLiteral("SELECT LIST(ID, ',') FROM (SELECT ID FROM RE_DRUCKV ORDER BY ID)")));
  EXPECT_EQ(QStringLiteral("neu\r\n|0|0"),
            fx.Value(QStringLiteral("SELECT INHALT || '|' || FREIGEGEBEN || '|' || READONLY FROM RE_DRUCKV "
                                    "WHERE DATEINAME='BRIEF.TXT'")));
  EXPECT_EQ(QStringLiteral("eigene|1"),
            fx.Value(QStringLiteral("SELECT INHALT || '|' || READONLY FROM RE_DRUCKV WHERE DATEINAME='_RECHNUNG.VOR'")));
  // The test template is written even over a read-only row.
  EXPECT_EQ(QStringLiteral("Test\r\n|1"),
            fx.Value(QStringLiteral("SELECT INHALT || '|' || READONLY FROM RE_DRUCKV WHERE DATEINAME='_TEST.VOR'")));
  EXPECT_EQ(QStringLiteral("2"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_LOGBUCH")));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(dmOTImport, OneSubFolderOnlyAndTheSameFolderOnce) {
  AppTestDatenbank fx;
  Vorlagenbaum baum;
  test::RecordingUi ui;
  dmOT().SetProgrammDruckvorlagenDir(baum.programm());
  // The import folder is the program's folder, spelt differently.
  dmPar().setString(cParDruckvImportPfad, baum.programm().replace(QStringLiteral("Druckvorlagen"), QStringLiteral("DRUCKVORLAGEN")));
  Import imp;
  // The sub-folder is found despite the blanks around it and the lower-case spelling. Four
  // templates are listed, and were the same folder read a second time under its other spelling,
  // the list would show them twice.
  EXPECT_EQ(4, imp.Run(false, QStringLiteral(" rechnungen ")));
  EXPECT_EQ((QStringList{QStringLiteral("Rechnungen;_Rechnung.vor;V;"), QStringLiteral("Rechnungen;Bericht.VorxFastReport;F;"),
                         QStringLiteral("Rechnungen;_qlx_Liste.xls;X;"), QStringLiteral("Rechnungen;_qlx_Muster.PDF;P;")}),
            dmOT().ImportListe());
  // The four listed templates plus _TEST, which is stored here as well.
  EXPECT_EQ(QStringLiteral("5"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_DRUCKV")));
}

TEST(dmOTImport, MessagesWithoutBaseFolderOrTemplates) {
  AppTestDatenbank fx;
  QTemporaryDir leer;
  test::RecordingUi ui;
  dmOT().SetProgrammDruckvorlagenDir(leer.path() + "/Programm/");
  dmPar().setString(cParDruckvImportPfad, leer.path() + "/Import");
  Import imp;
  // The message about the missing marker appears although mitMeldung is false. It names the import
  // folder alone, with the slash added that the parameter lacks.
  EXPECT_EQ(0, imp.Run(false));
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Information, ui.boxes[0].kind);
  EXPECT_EQ(QStringLiteral("Das Verzeichnis \r") + leer.path() +
                QStringLiteral("/Import/\rist kein Grundverzeichnis für Druckvorlagen.\r\rBitte wählen Sie ein "
                               "Verzeichnis aus, welches die Datei\rrd_manu.dat enthält."),
            ui.boxes[0].text);

  schreibe(leer.path() + "/Import/rd_manu.dat", "");
  // With the marker in place the folder is accepted, but .doc is no template kind, so there is
  // still nothing to import.
  schreibe(leer.path() + "/Import/Briefpapier/liesmich.doc", "");
  EXPECT_EQ(0, imp.Run(false));
  // Finding no templates is reported only on request: the box count stays at 1 after this run and
  // rises to 2 with mitMeldung set.
  EXPECT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(0, imp.Run(true));
  ASSERT_EQ(2u, ui.boxes.size());
  EXPECT_EQ(QStringLiteral("Im Verzeichnis \r") + leer.path() + QStringLiteral("/Programm/\r") + leer.path() +
                QStringLiteral("/Import/\r wurden keine Druckvorlagen gefunden."),
            ui.boxes[1].text);
  EXPECT_EQ(QStringLiteral("0"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_LOGBUCH")));
}

TEST(dmOTImport, AFailingRowIsReportedWithItsStatementAndRaisedAgain) {
  AppTestDatenbank fx;
  Vorlagenbaum baum;
  test::RecordingUi ui;
  test::RecordingProgress tacho;
  test::ScopedProgress installiert(tacho);
  // Makes the database refuse the second file in order. _Angebot.vor has been written by then, so
  // the empty table checked at the end proves a rollback and not just an early stop.
  fx.Exec(QStringLiteral("ALTER TABLE RE_DRUCKV ADD CONSTRAINT CHK_TEST CHECK (DATEINAME <> 'LOGO.BMP')"));
  dmOT().SetProgrammDruckvorlagenDir(baum.programm());
  dmPar().setString(cParDruckvImportPfad, baum.import());
  Import imp;
  EXPECT_THROW(dmOT().ImportDruckvorlagen(imp.adt, imp.a.qu, true, QString()), base::EFbError);
  // The import started the transaction and rolled it back: nothing is left for a later commit.
  EXPECT_FALSE(imp.a.tr.InTransaction());
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Error, ui.boxes[0].kind);
  EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("CHK_TEST"))) << ui.boxes[0].text.toStdString();
  // The report ends with the parameter list of the failing INSERT, which shows that the statement
  // follows the server's message.
  EXPECT_TRUE(ui.boxes[0].text.endsWith(QStringLiteral(":BEZPFAD,:BITMAP,:READONLY)"))) << ui.boxes[0].text.toStdString();
  // Every Start has its Stop even when the import ends by an exception; otherwise the progress
  // display would stay open.
  EXPECT_EQ(0, tacho.depth);
  EXPECT_EQ(QStringLiteral("0"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_DRUCKV")));
  EXPECT_EQ(QStringLiteral("0"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_LOGBUCH")));
}

// A failed import leaves the template store as it was: rows of an earlier import keep their
// content, no row of the failed run stays, and no log entry is written.
TEST(dmOTImport, FailedImportLeavesTheTemplateStoreAsItWas) {
  AppTestDatenbank fx;
  Vorlagenbaum baum;
  test::RecordingUi ui;
  dmOT().SetProgrammDruckvorlagenDir(baum.programm());
  dmPar().setString(cParDruckvImportPfad, baum.import());
  {
    Import erst;
    EXPECT_EQ(8, erst.Run(false));
  }
  // One string for the whole store, names and contents. COALESCE matters because binary templates
  // have no INHALT: joined with NULL their entry would be NULL, and LIST would leave it out.
  const QString vorher = fx.Value(QStringLiteral("SELECT LIST(DATEINAME || ':' || COALESCE(INHALT, ''), '|') FROM "
                                                 "(SELECT * FROM RE_DRUCKV ORDER BY ID)"));
  const QString logVorher = fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_LOGBUCH"));
  // One changed and one new template, both in the program's folder and so written before the
  // failure; the rollback has to undo an update as well as an insert.
  schreibe(baum.programm() + "Briefpapier/_Angebot.vor", "geändert");
  schreibe(baum.programm() + "Rechnungen/Neu.vor", "neu");
  // Foto.jpg is the last file of the run and already has a row, so the failure comes on its
  // update, after the other templates have been written.
  fx.Exec(QStringLiteral("ALTER TABLE RE_DRUCKV ADD CONSTRAINT CHK_TEST CHECK (DATEINAME <> 'FOTO.JPG')"));
  Import zweit;
  EXPECT_THROW(zweit.Run(false), base::EFbError);
  EXPECT_FALSE(zweit.a.tr.InTransaction());
  EXPECT_EQ(vorher, fx.Value(QStringLiteral("SELECT LIST(DATEINAME || ':' || COALESCE(INHALT, ''), '|') FROM "
                                            "(SELECT * FROM RE_DRUCKV ORDER BY ID)")));
  EXPECT_EQ(logVorher, fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_LOGBUCH")));
}

// A template file that cannot be read is left out; the others are imported, and one warning names
// every such file. Unreadable here: a link to nowhere, a pipe (never opened: it would block), a
// file whose reading fails (a link to this process's memory file, which fails for root as well)
// and, where the test does not run as root, a file without read permission.
TEST(dmOTImport, UnreadableFilesAreSkippedAndNamedInOneWarning) {
  AppTestDatenbank fx;
  Vorlagenbaum baum;
  test::RecordingUi ui;
  dmOT().SetProgrammDruckvorlagenDir(baum.programm());
  dmPar().setString(cParDruckvImportPfad, baum.import());
  const QString r = baum.programm() + "Rechnungen/";
  QStringList unlesbar;
  // Root may read a file whatever its permissions, so this case would not fail there and is left
  // out.
  if (::geteuid() != 0) {
    schreibe(r + "_Gesperrt.vor", "geheim");
    ASSERT_TRUE(QFile::setPermissions(r + "_Gesperrt.vor", QFileDevice::WriteOwner));
    unlesbar << r + "_Gesperrt.vor";
  }
  // Opening a pipe for reading waits until someone writes to it. The import therefore has to
  // recognise it before opening, or this test would hang.
  ASSERT_EQ(0, ::mkfifo(QFile::encodeName(r + "_Rohr.vor").constData(), 0600));
  // Can be opened like a file and fails only on reading, so a successful open alone must not count
  // as readable.
  ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), r + "_Speicher.vor"));
  ASSERT_TRUE(QFile::link(r + "fehlt.vor", r + "_Weg.vor"));
  // In the order in which the warning must name the files, which is by name, with _Gesperrt.vor in
  // front where it exists.
  unlesbar << r + "_Rohr.vor" << r + "_Speicher.vor" << r + "_Weg.vor";

  Import imp;
  // The unreadable files change neither the count nor the list, and the warning appears although
  // mitMeldung is false.
  EXPECT_EQ(8, imp.Run(false));
  EXPECT_EQ(cErsteListe, dmOT().ImportListe());
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Warning, ui.boxes[0].kind);
  EXPECT_EQ(QStringLiteral("Folgende Druckvorlagen können nicht gelesen werden und wurden nicht importiert:\r") +
                unlesbar.join(QLatin1Char('\r')),
            ui.boxes[0].text);
  EXPECT_EQ(QStringLiteral("9"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_DRUCKV")));
}

TEST(dmOTImport, QuotesInFileNamesAreBoundAndKeepTheirStoredForm) {
  AppTestDatenbank fx;
  QTemporaryDir dir;
  test::RecordingUi ui;
  const QString a = dir.path() + "/Druckvorlagen/";
  schreibe(a + "rd_manu.dat", "");
  schreibe(a + "Briefpapier/Brief \"A\" O'Neil.vor", "eins");
  dmOT().SetProgrammDruckvorlagenDir(a);
  dmPar().setString(cParDruckvImportPfad, a);
  Import imp;
  EXPECT_EQ(1, imp.Run(false));
  // The second import has to find the row under its stored name, in which the double quotes are
  // replaced, or it would add another one.
  schreibe(a + "Briefpapier/Brief \"A\" O'Neil.vor", "zwei");
  EXPECT_EQ(1, imp.Run(false));
  EXPECT_EQ(QStringList{QStringLiteral("Briefpapier;Brief \"A\" O'Neil.vor;V;")}, dmOT().ImportListe());
  // Each double quote becomes a blank in DATEINAME, giving two blanks on either side of A, while
  // BEZDATEI keeps the quotes. The apostrophe stays in both. The leading 1 is the row count: the
  // second run updated the text to "zwei" in place.
  EXPECT_EQ(QStringLiteral("1|BRIEF  A  O'NEIL.VOR|Brief \"A\" O'Neil|zwei\r\n"),
            fx.Value(QStringLiteral("SELECT COUNT(*) OVER () || '|' || DATEINAME || '|' || BEZDATEI || '|' || INHALT "
                                    "FROM RE_DRUCKV")));
}

TEST(dmOTImport, LongFileNamesAreCutToTheirColumnByCharacters) {
  AppTestDatenbank fx;
  QTemporaryDir dir;
  test::RecordingUi ui;
  const QString a = dir.path() + "/Druckvorlagen/";
  // 70 letters of two bytes each in UTF-8. BEZDATEI has room for 60 characters, so 60 letters must
  // remain; a cut by bytes would leave only 30. DATEINAME takes all 74 characters with the
  // extension, in upper case.
  const QString name(70, QChar(0x00E4));
  schreibe(a + "rd_manu.dat", "");
  schreibe(a + "Briefpapier/" + name + ".vor", "eins");
  dmOT().SetProgrammDruckvorlagenDir(a);
  dmPar().setString(cParDruckvImportPfad, a);
  Import imp;
  EXPECT_EQ(1, imp.Run(false));
  EXPECT_EQ(QString(60, QChar(0x00E4)) + QLatin1Char('|') + QString(70, QChar(0x00C4)) + QStringLiteral(".VOR"),
            fx.Value(QStringLiteral("SELECT BEZDATEI || '|' || DATEINAME FROM RE_DRUCKV")));
}

// The document without a window on the embedded test database: placing and renumbering
// positions, the sort key, the totals, the copy, the number check under the lock and a save that
// fails half-way and is repeated.

#include "tests/app/rechnungen/RechnungenTest.h"

#include "app/data/settings/dm_Par.h"
#include "base/db/ql7_fib.h"

using namespace quendrel;
using base::Currency;

namespace quendrel::test {
namespace {

using Ergebnis = app_data::TBeleg::TSpeichernErgebnis;

// One case of placing a new row: the LOS and POS it asks for, and the whole table that must result
// from the rows a:1.1, b:1.2 and c:1.3.
struct EinordnenFall {
  const char* name;
  int los, pos;
  const char* erwartet; // KURZ:LOS.POS; in table order afterwards
};

class PositionEinordnen : public RechnungenTest, public ::testing::WithParamInterface<EinordnenFall> {};

// All four rows have database ID 0, so that ID cannot tell them apart. The new row is named by the
// RecId that Position returns, which still finds it after sorting and renumbering have moved it.
TEST_P(PositionEinordnen, ANewPositionFindsItsPlaceInGroupOne) {
  const EinordnenFall& f = GetParam();
  BelegSitzung s;
  s.Position(1, 1, Currency::FromCents(100), QStringLiteral("a"));
  s.Position(1, 2, Currency::FromCents(100), QStringLiteral("b"));
  s.Position(1, 3, Currency::FromCents(100), QStringLiteral("c"));
  const int neu = s.Position(f.los, f.pos, Currency::FromCents(100), QStringLiteral("N"));

  s.beleg.PositionEinordnen(neu, f.los, f.pos);

  EXPECT_EQ(s.Reihenfolge(), QString::fromLatin1(f.erwartet));
  // Reihenfolge reads by row index, so the current row seen here is the one PositionEinordnen left
  // behind.
  EXPECT_EQ(s.mrex.FieldByName(QStringLiteral("RecId"))->AsInteger(), neu) << "the placed row is current";
}

// Position 1 goes in front of the old first row and pushes a, b and c up by one. Position 2 is
// different: N lands behind b, which keeps 1.2, so N gets 1.3 and c moves to 1.4. Position 9 lies
// past the end and is pulled down to 4, leaving no gap. A row for group two leaves the numbers of
// group one as they are.
INSTANTIATE_TEST_SUITE_P(
    Faelle, PositionEinordnen,
    ::testing::Values(EinordnenFall{"Pos1", 1, 1, "N:1.1;a:1.2;b:1.3;c:1.4;"},
                      EinordnenFall{"Pos2", 1, 2, "a:1.1;b:1.2;N:1.3;c:1.4;"},
                      EinordnenFall{"Pos9", 1, 9, "a:1.1;b:1.2;c:1.3;N:1.4;"},
                      EinordnenFall{"Los2", 2, 1, "a:1.1;b:1.2;c:1.3;N:2.1;"}),
    [](const auto& info) { return std::string(info.param.name); });

// A NULL field reads as 0 through AsInteger, so PositionEinordnen is called with 0 and 0 and must
// take that as "no wish". N then becomes 1.2 behind a, while x in group two keeps 2.1.
TEST_F(RechnungenTest, EmptyLosAndPosGoToTheEndOfGroupOne) {
  BelegSitzung s;
  s.Position(1, 1, Currency::FromCents(100), QStringLiteral("a"));
  s.Position(2, 1, Currency::FromCents(100), QStringLiteral("x"));
  const int neu = s.Position(QVariant(), QVariant(), Currency::FromCents(100), QStringLiteral("N"));
  s.beleg.PositionEinordnen(neu, s.mrex.FieldByName(QStringLiteral("LOS"))->AsInteger(),
                            s.mrex.FieldByName(QStringLiteral("POS"))->AsInteger());
  EXPECT_EQ(s.Reihenfolge(), QStringLiteral("a:1.1;N:1.2;x:2.1;"));
}

TEST_F(RechnungenTest, ANewPositionOneInGroupTwoGoesBeforeTheGroupsOldPositions) {
  BelegSitzung s;
  s.Position(1, 1, Currency::FromCents(100), QStringLiteral("a"));
  s.Position(2, 1, Currency::FromCents(100), QStringLiteral("x"));
  s.Position(2, 2, Currency::FromCents(100), QStringLiteral("y"));
  const int neu = s.Position(2, 1, Currency::FromCents(100), QStringLiteral("N"));
  s.beleg.PositionEinordnen(neu, 2, 1);
  EXPECT_EQ(s.Reihenfolge(), QStringLiteral("a:1.1;N:2.1;x:2.2;y:2.3;"));
}

TEST_F(RechnungenTest, DeletingLeavesTheNumbersOfTheOthersAlone) {
  Kopf(10, 2, QStringLiteral("R-1"));
  Pos(11, 10, 1, 1);
  Pos(12, 10, 1, 2);
  Pos(13, 10, 1, 3);
  BelegSitzung s;
  // PositionenLaden takes no argument, so the head's ID is put into fRech_ID before the call.
  ASSERT_TRUE(s.beleg.KopfOeffnen(10));
  s.beleg.fRech_ID = 10;
  s.beleg.PositionenLaden();
  // PositionLoeschen works on the current row, hence the Locate before it.
  ASSERT_TRUE(s.mrex.Locate(QStringLiteral("ID"), {12}));

  s.beleg.PositionLoeschen();

  // The gap at 1.2 stays, unlike after placing a row, which renumbers. The database ID 12 is kept
  // in slGeloeschteRex for the next save, and the head's net sum drops at once from 30.00 to
  // 20.00.
  EXPECT_EQ(s.Reihenfolge(), QStringLiteral("P1:1.1;P3:1.3;"));
  EXPECT_EQ(s.beleg.slGeloeschteRex, QList<int>({12}));
  EXPECT_EQ(s.dt.FieldByName(QStringLiteral("NETTO"))->AsCurrency(), Currency::FromCents(2000));
}

// The keys are compared as text, where a plain "10000" would sort before "9999". The pairs also
// check that a large third number does not spill over into the second, and that -1 sorts before 0.
TEST(RexSortierung, OrdersByTheNumbersAlsoAbove9999) {
  // Pairs that a key of four digits per number put in the wrong order.
  struct Fall {
    // The three numbers of each key in order of weight; a must sort before b.
    std::int64_t a[3], b[3];
  } faelle[] = {
      {{1, 9999, 1}, {1, 10000, 1}},
      {{9999, 1, 1}, {10000, 1, 1}},
      {{1, 2, 99999}, {1, 3, 1}},
      {{1, 1, 10000}, {1, 1, 10001}},
      {{0, 5, 1}, {1, 1, 1}},
      {{-1, 5, 1}, {0, 1, 1}},
  };
  for (const Fall& f : faelle) {
    const QString a = app_data::RexSortierung(f.a[0], f.a[1], f.a[2]);
    const QString b = app_data::RexSortierung(f.b[0], f.b[1], f.b[2]);
    EXPECT_LT(a, b) << a.toStdString() << " " << b.toStdString();
  }
}

// The rows are appended out of order and PositionEinordnen is not called, so the order seen here
// comes from the table's own sorting, first by LOS and then by POS.
TEST_F(RechnungenTest, PositionsAbove9999StayInOrder) {
  BelegSitzung s;
  s.Position(1, 10000, Currency::FromCents(100), QStringLiteral("b"));
  s.Position(1, 9999, Currency::FromCents(100), QStringLiteral("a"));
  s.Position(10000, 1, Currency::FromCents(100), QStringLiteral("d"));
  s.Position(9999, 1, Currency::FromCents(100), QStringLiteral("c"));
  EXPECT_EQ(s.Reihenfolge(), QStringLiteral("a:1.9999;b:1.10000;c:9999.1;d:10000.1;"));
}

// One case for the totals. A 0 in nettoCents means that no position is added, nettoSumme is in
// cents too, and a mwstRaw of 1900 is a rate of 0.19.
struct SummenFall {
  std::int64_t nettoCents[3];
  std::int64_t mwstRaw; // 1/10000
  std::int64_t nettoSumme, bruttoCents;
};

class Summen : public RechnungenTest, public ::testing::WithParamInterface<SummenFall> {};

TEST_P(Summen, NetSumAndRoundedGross) {
  const SummenFall& f = GetParam();
  BelegSitzung s;
  s.NeuerKopf(2, QStringLiteral("R-1"));
  // Replaces the rate of the new head, so that the expected gross depends on the case alone.
  s.dt.FieldByName(QStringLiteral("MWST"))->SetAsCurrency(Currency::FromRaw(f.mwstRaw));
  for (std::int64_t c : f.nettoCents)
    if (c != 0)
      s.Position(1, QVariant(), Currency::FromCents(c));
  s.beleg.SummenBerechnen();
  EXPECT_EQ(s.dt.FieldByName(QStringLiteral("NETTO"))->AsCurrency(), Currency::FromCents(f.nettoSumme));
  EXPECT_EQ(s.dt.FieldByName(QStringLiteral("BRUTTO"))->AsCurrency(), Currency::FromCents(f.bruttoCents));
}

// Three positions of 33.33, 33.33 and 33.34 show that the gross is rounded once, from the sum:
// 100.00 * 1.19 = 119.00, while rounding each position would give 39.66 + 39.66 + 39.67 = 118.99.
// One cent at 7 % is 0.0107 and stays 0.01. Negative amounts round away from zero like positive
// ones, -0.0595 to -0.06. Without positions both totals are 0.
INSTANTIATE_TEST_SUITE_P(Faelle, Summen,
                         ::testing::Values(SummenFall{{10000, 0, 0}, 1900, 10000, 11900},
                                           // 0.0595 rounds up to 0.06.
                                           SummenFall{{5, 0, 0}, 1900, 5, 6},
                                           SummenFall{{3333, 3333, 3334}, 1900, 10000, 11900},
                                           SummenFall{{1, 0, 0}, 700, 1, 1},
                                           SummenFall{{-5, 0, 0}, 1900, -5, -6},
                                           SummenFall{{0, 0, 0}, 1900, 0, 0}));

TEST_F(RechnungenTest, BelegKundeReadsTheHeadsAddressWithoutLeavingATransactionOpen) {
  Kopf(10, 2, QStringLiteral("R-1"));
  const struct {
    int id;
    int kunde;
  } faelle[] = {{10, 1000}, {12, 0}}; // 12: no such head
  BelegSitzung s;
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.id);
    // A missing head gives 0 instead of an error. The transaction is checked after both calls,
    // because a road that finds no row must end it as well.
    EXPECT_EQ(app_data::BelegKunde(s.qu, f.id), f.kunde);
    EXPECT_FALSE(s.tr.InTransaction());
  }
}

TEST_F(RechnungenTest, ANewHeadTakesItsIdFromTheAddressGenerator) {
  BelegSitzung s;
  s.NeuerKopf(2, QStringLiteral("R-1"));
  s.Position(1, 1);
  ASSERT_EQ(s.beleg.Speichern(), Ergebnis::Gespeichert);
  const int id = s.beleg.KopfID();
  s.tr.Commit();
  // The sequence was set to 5000 by the fixture.
  EXPECT_EQ(id, 5001);
  EXPECT_EQ(Wert(QStringLiteral("SELECT ART FROM RE_RECHNUNG WHERE ID = 5001")), QStringLiteral("2"));
  // The next address continues the same sequence; RE_RECHNUNG's own generator stays untouched.
  EXPECT_EQ(app_data::Datenbank().NeueNummer(QStringLiteral("RE_ADRESSEN")), 5002);
  // GEN_ID with a step of 0 reads a generator without advancing it.
  EXPECT_EQ(Wert(QStringLiteral("SELECT GEN_ID(RE_RECHNUNG, 0) FROM RDB$DATABASE")), QStringLiteral("0"));
}

// The head and the first position both get 5001, because they draw from two sequences that the
// fixture set to the same start. The gross is 12.35 * 1.19 = 14.6965, rounded to 14.70, with the
// rate the new head brings along.
TEST_F(RechnungenTest, SavingWritesHeadAndPositionsAndWritesBackTheNewIds) {
  BelegSitzung s;
  s.NeuerKopf(2, QStringLiteral("R-7"));
  s.Position(1, 1, Currency::FromCents(1234));
  s.Position(1, 2, Currency::FromCents(1));
  ASSERT_EQ(s.beleg.Speichern(), Ergebnis::Gespeichert);
  s.tr.Commit();
  EXPECT_EQ(Positionen(5001), QStringLiteral("5001:1.1:12.34;5002:1.2:0.01;"));
  EXPECT_EQ(Wert(QStringLiteral("SELECT NETTO || '/' || BRUTTO FROM RE_RECHNUNG WHERE ID = 5001")),
            QStringLiteral("12.35/14.70"));
  // The positions were appended with ID 0 and RECH_ID unset; after the save the table in memory
  // must carry the values that were stored.
  s.mrex.First();
  EXPECT_EQ(s.mrex.FieldByName(QStringLiteral("ID"))->AsInteger(), 5001);
  EXPECT_EQ(s.mrex.FieldByName(QStringLiteral("RECH_ID"))->AsInteger(), 5001);
}

TEST_F(RechnungenTest, ACopyTakesTheValuesThemselvesAndResetsBezahlt) {
  Kopf(10, 1, QStringLiteral("A-1"));
  // Values that a copy through formatted texts would change: a rate of three decimals, a
  // discount of four, a text with line breaks, a partial payment.
  db.Exec(QStringLiteral("UPDATE RE_RECHNUNG SET MWST = 0.075, SKONTO1PROZENT = 2.1234, SKONTO1TAGE = 14, "
                         "KOPFTEXT = 'Zeile 1' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Zeile 2', NETTO = 20, "
                         "BRUTTO = 21.50, BEZAHLT = 21.50, LZRVON = '01.02.2021', LZRBIS = '28.02.2021', "
                         "BEZ = 'Bez' WHERE ID = 10"));
  Pos(11, 10, 1, 1);
  Pos(12, 10, 2, 1);
  // The columns that must be equal in source and copy, joined to one text. A single NULL would
  // make the whole text NULL, hence COALESCE for BEZ. ART, RECHNR, DATUM and BEZAHLT are left out
  // because the copy gets its own. NETTO and BRUTTO may be compared although a save computes them:
  // two positions of 10.00 give 20.00, and 20.00 * 1.075 = 21.50.
  const QString spalten = QStringLiteral(
      "ADR_ID || '|' || KURZ || '|' || COALESCE(BEZ, '') || '|' || MWST || '|' || SKONTO1PROZENT || '|' || "
      "SKONTO1TAGE || '|' || KOPFTEXT || '|' || LZRVON || '|' || LZRBIS || '|' || NETTO || '|' || BRUTTO");
  const QString quelleVorher = Wert(QStringLiteral("SELECT %1 FROM RE_RECHNUNG WHERE ID = 10").arg(spalten));

  BelegSitzung s;
  ASSERT_TRUE(s.beleg.KopfOeffnen(10));
  s.beleg.fRech_ID = 10;
  // The positions are loaded as new ones while the source head is still open and fRech_ID still
  // names it; only then does KopfKopieren turn the head into an invoice.
  s.beleg.PositionenAlsNeuLaden();
  s.beleg.KopfKopieren(2);
  // The copy starts without a number, since keeping A-1 would make it a duplicate of its source.
  EXPECT_EQ(s.dt.FieldByName(QStringLiteral("RECHNR"))->IsNull(), true);
  s.dt.FieldByName(QStringLiteral("RECHNR"))->SetAsString(QStringLiteral("R-1"));
  ASSERT_EQ(s.beleg.Speichern(), Ergebnis::Gespeichert);
  const int kopie = s.beleg.KopfID();
  s.tr.Commit();

  // A new ID drawn at the post (5002), not the one drawn when the head was appended (5001).
  EXPECT_EQ(kopie, 5002);
  EXPECT_EQ(Wert(QStringLiteral("SELECT %1 FROM RE_RECHNUNG WHERE ID = %2").arg(spalten).arg(kopie)), quelleVorher);
  EXPECT_EQ(Wert(QStringLiteral("SELECT ART || '|' || BEZAHLT || '|' || DATUM FROM RE_RECHNUNG WHERE ID = %1").arg(kopie)),
            QStringLiteral("2|0.00|2021-06-15"));
  // The positions keep LOS and POS but are stored under IDs of their own, so the source's rows 11
  // and 12 are neither moved nor overwritten.
  EXPECT_EQ(Positionen(kopie), QStringLiteral("5001:1.1:10.00;5002:2.1:10.00;"));
  // The source is untouched.
  EXPECT_EQ(Wert(QStringLiteral("SELECT %1 FROM RE_RECHNUNG WHERE ID = 10").arg(spalten)), quelleVorher);
  EXPECT_EQ(Wert(QStringLiteral("SELECT ART || '|' || RECHNR || '|' || BEZAHLT FROM RE_RECHNUNG WHERE ID = 10")),
            QStringLiteral("1|A-1|21.50"));
  EXPECT_EQ(Positionen(10), QStringLiteral("11:1.1:10.00;12:2.1:10.00;"));
}

// The stored document is an invoice and the new one an offer, so the check covers both kinds
// together as well as ignoring case.
TEST_F(RechnungenTest, ANumberDifferingOnlyInCaseIsADuplicateUnderTheLock) {
  Kopf(10, 2, QStringLiteral("R-ab"));
  BelegSitzung s;
  s.NeuerKopf(1, QStringLiteral("r-AB"));
  s.Position(1, 1);
  EXPECT_EQ(s.beleg.Speichern(), Ergebnis::NummerDoppelt);
  // Nothing written, the head still being inserted, and the lock let go.
  EXPECT_EQ(s.dt.State(), base::TDataSetState::dsInsert);
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM RE_RECHNUNG")), QStringLiteral("1"));
  BelegSitzung andere;
  // Firebird takes the lock timeout from the parameters a transaction is started with, so it has
  // to be set before Start.
  andere.tr.SetLockTimeout(0);
  andere.tr.Start();
  EXPECT_NO_THROW(app_data::BelegSperreSetzen(andere.qu, 0));
  // A lock lasts until its transaction ends. Without this rollback the save below would wait for
  // it and fail.
  andere.tr.Rollback();

  // The same session goes on after the refusal: only the number is changed, and head and position
  // are saved as they stand.
  s.dt.FieldByName(QStringLiteral("RECHNR"))->SetAsString(QStringLiteral("A-1"));
  EXPECT_EQ(s.beleg.Speichern(), Ergebnis::Gespeichert);
  s.tr.Commit();
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM RE_RECHNUNG")), QStringLiteral("2"));
}

TEST_F(RechnungenTest, TwoDocumentsWithoutNumberDoNotCollide) {
  // Each round has its own session and commits, so the second save already finds a stored document
  // without a number.
  for (int i = 0; i < 2; ++i) {
    BelegSitzung s;
    s.NeuerKopf(2, QString());
    s.Position(1, 1);
    EXPECT_EQ(s.beleg.Speichern(), Ergebnis::Gespeichert);
    s.tr.Commit();
  }
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM RE_RECHNUNG WHERE RECHNR IS NULL")), QStringLiteral("2"));
}

// Both sessions share one connection, yet they block each other, because Firebird locks belong to
// the transaction and not to the connection.
TEST_F(RechnungenTest, TheLockWaitsUntilTheOtherWorkstationIsDone) {
  BelegSitzung erster;
  erster.tr.Start();
  app_data::BelegSperreSetzen(erster.qu);
  BelegSitzung zweiter;
  zweiter.tr.SetLockTimeout(1);
  zweiter.tr.Start();
  // Held by the first: the second gives up after its time.
  EXPECT_THROW(app_data::BelegSperreSetzen(zweiter.qu, 2), base::EFbError);
  erster.tr.Commit();
  // The second transaction was started before the first one committed and has already failed once,
  // but it can still take the lock without a restart.
  EXPECT_NO_THROW(app_data::BelegSperreSetzen(zweiter.qu, 2));
  zweiter.tr.Commit();
}

// A trigger that refuses RE_REX inserts while the switch row exists, as a failing database does.
void FehlerTriggerAnlegen(AppTestDatenbank& db) {
  db.Exec(QStringLiteral("CREATE EXCEPTION TEST_REX_FEHLER 'Position abgelehnt'"));
  // The trigger needs both the switch row and the text 'zwei'. The text picks the position at
  // which the save breaks, and deleting the row lets the repeated save through while the trigger
  // stays in place.
  db.Exec(QStringLiteral("CREATE TRIGGER TEST_REX_BI FOR RE_REX BEFORE INSERT AS BEGIN "
                         "IF (EXISTS(SELECT 1 FROM RE_PAR WHERE NAME = 'TEST_FEHLER') AND NEW.KURZ = 'zwei') THEN "
                         "EXCEPTION TEST_REX_FEHLER; END"));
}

TEST_F(RechnungenTest, AFailedSaveLeavesNothingAndTheSecondAttemptWritesEveryPositionOnce) {
  FehlerTriggerAnlegen(db);
  db.Exec(QStringLiteral("INSERT INTO RE_PAR (ID, NAME) VALUES (900, 'TEST_FEHLER')"));
  BelegSitzung s;
  s.NeuerKopf(2, QStringLiteral("R-1"));
  // The refused position stands in the middle, so that "eins" has already been inserted when the
  // save fails and has to be undone.
  s.Position(1, 1, Currency::FromCents(100), QStringLiteral("eins"));
  s.Position(1, 2, Currency::FromCents(200), QStringLiteral("zwei"));
  s.Position(1, 3, Currency::FromCents(300), QStringLiteral("drei"));
  const int kopfID = s.beleg.KopfID();

  EXPECT_THROW(s.beleg.Speichern(), base::EFbError);

  // The head is being inserted again with its ID, and no position took a database ID.
  EXPECT_EQ(s.dt.State(), base::TDataSetState::dsInsert);
  EXPECT_EQ(s.beleg.KopfID(), kopfID);
  EXPECT_EQ(s.dt.FieldByName(QStringLiteral("RECHNR"))->AsString(), QStringLiteral("R-1"));
  for (s.mrex.First(); !s.mrex.Eof(); s.mrex.Next())
    EXPECT_EQ(s.mrex.FieldByName(QStringLiteral("ID"))->AsInteger(), 0);

  db.Exec(QStringLiteral("DELETE FROM RE_PAR WHERE NAME = 'TEST_FEHLER'"));
  ASSERT_EQ(s.beleg.Speichern(), Ergebnis::Gespeichert);
  s.tr.Commit();
  // COUNT(DISTINCT POS) would differ from COUNT(*) if "eins" had survived the first attempt and
  // been written again.
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) || '/' || COUNT(DISTINCT POS) FROM RE_REX WHERE RECH_ID = %1")
                     .arg(kopfID)),
            QStringLiteral("3/3"));
  EXPECT_EQ(Wert(QStringLiteral("SELECT NETTO || '' FROM RE_RECHNUNG WHERE ID = %1").arg(kopfID)), QStringLiteral("6.00"));
}

// The IDs of a long invoice are drawn within the save: a failure at its 700th position leaves
// nothing behind, and the IDs drawn before it are never handed out again, so a position that
// another workstation stores in between does not collide with the repeated save.
TEST_F(RechnungenTest, AFailureAtPosition700Of1000LeavesNothingAndNoIdComesTwice) {
  FehlerTriggerAnlegen(db);
  db.Exec(QStringLiteral("INSERT INTO RE_PAR (ID, NAME) VALUES (900, 'TEST_FEHLER')"));
  BelegSitzung s;
  s.NeuerKopf(2, QStringLiteral("R-1"));
  s.mrex.DisableControls();
  // Integer division and remainder give each i its own LOS and POS, ascending with i: 99 becomes
  // 1.100, 100 becomes 2.1, 700 becomes 8.1 and 1000 becomes 11.1. The row that fails is therefore
  // number 700 in table order too, with 699 in front of it. The amounts add up to 500500 cents,
  // the 5005.00 expected below.
  for (int i = 1; i <= 1000; ++i)
    s.Position(1 + i / 100, 1 + i % 100, Currency::FromCents(i), i == 700 ? QStringLiteral("zwei") : QStringLiteral("P"));
  s.mrex.EnableControls();
  const int kopfID = s.beleg.KopfID();

  EXPECT_THROW(s.beleg.Speichern(), base::EFbError);
  EXPECT_EQ(s.dt.State(), base::TDataSetState::dsInsert);
  int ohneID = 0;
  for (int r = 0; r < s.mrex.RecordCount(); ++r)
    ohneID += s.mrex.ValueAt(r, s.mrex.FieldByName(QStringLiteral("ID"))->Index()).toInt() == 0 ? 1 : 0;
  EXPECT_EQ(ohneID, 1000);

  // Another workstation stores a position with the next ID of the generator.
  Kopf(10, 2, QStringLiteral("R-2"));
  // Drawn after the failed attempt, so it lies above the IDs that attempt used up and serves as
  // the boundary for the last ID check.
  const int fremdeID = app_data::Datenbank().NeueNummer(QStringLiteral("RE_REX"));
  Pos(fremdeID, 10, 1, 1);

  // The repeated save writes every position exactly once (the first attempt's 699 are gone)
  // and takes none of the IDs drawn before.
  db.Exec(QStringLiteral("DELETE FROM RE_PAR WHERE NAME = 'TEST_FEHLER'"));
  ASSERT_EQ(s.beleg.Speichern(), Ergebnis::Gespeichert);
  s.tr.Commit();
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) || '/' || COUNT(DISTINCT ID) || '/' || SUM(NETTO) FROM RE_REX "
                                "WHERE RECH_ID = %1")
                     .arg(kopfID)),
            QStringLiteral("1000/1000/5005.00"));
  EXPECT_EQ(Wert(QStringLiteral("SELECT COUNT(*) FROM RE_REX WHERE RECH_ID = %1 AND ID <= %2").arg(kopfID).arg(fremdeID)),
            QStringLiteral("0"));
  EXPECT_EQ(Wert(QStringLiteral("SELECT NETTO || '' FROM RE_RECHNUNG WHERE ID = %1").arg(kopfID)), QStringLiteral("5005.00"));
}

TEST_F(RechnungenTest, AFailedEditKeepsTheDeletedAndTheChangedPositions) {
  FehlerTriggerAnlegen(db);
  Kopf(10, 2, QStringLiteral("R-1"));
  Pos(11, 10, 1, 1);
  Pos(12, 10, 1, 2);
  Pos(13, 10, 1, 3);
  db.Exec(QStringLiteral("INSERT INTO RE_PAR (ID, NAME) VALUES (900, 'TEST_FEHLER')"));
  BelegSitzung s;
  ASSERT_TRUE(s.beleg.KopfOeffnen(10));
  s.beleg.fRech_ID = 10;
  s.beleg.PositionenLaden();
  // The head has to be in edit state before a field is changed, and a failed save must bring it
  // back to that state, not to dsInsert as with a new head.
  s.dt.Edit();
  s.dt.FieldByName(QStringLiteral("KURZ"))->SetAsString(QStringLiteral("Neu"));
  ASSERT_TRUE(s.mrex.Locate(QStringLiteral("ID"), {12}));
  s.beleg.PositionLoeschen();
  s.Position(1, QVariant(), Currency::FromCents(500), QStringLiteral("zwei"));

  EXPECT_THROW(s.beleg.Speichern(), base::EFbError);
  // Had the failed save emptied the list, the repeated one would leave position 12 in the
  // database.
  EXPECT_EQ(s.beleg.slGeloeschteRex, QList<int>({12}));
  EXPECT_EQ(s.dt.State(), base::TDataSetState::dsEdit);
  EXPECT_EQ(s.dt.FieldByName(QStringLiteral("KURZ"))->AsString(), QStringLiteral("Neu"));

  db.Exec(QStringLiteral("DELETE FROM RE_PAR WHERE NAME = 'TEST_FEHLER'"));
  ASSERT_EQ(s.beleg.Speichern(), Ergebnis::Gespeichert);
  s.tr.Commit();
  // 5001 went to the failed attempt: generators stand outside transactions.
  EXPECT_EQ(Positionen(10), QStringLiteral("11:1.1:10.00;13:1.3:10.00;5002:1.4:5.00;"));
  // 10.00 + 10.00 + 5.00: the deleted position no longer counts and the new one does.
  EXPECT_EQ(Wert(QStringLiteral("SELECT KURZ || '/' || NETTO FROM RE_RECHNUNG WHERE ID = 10")),
            QStringLiteral("Neu/25.00"));
  // The list of deletions is emptied only by a save that succeeds.
  EXPECT_TRUE(s.beleg.slGeloeschteRex.isEmpty());
}

} // namespace
} // namespace quendrel::test

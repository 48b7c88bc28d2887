/*
 * Exercises the application's database module, reached through Datenbank(), along with the field
 * display set-up, mostly against temporary databases. The generator tests share a fixture that
 * writes a config file, creates one generator and opens the module. The folder, notice and price
 * tests prepare only what they need: a fixed program date, a recording main window or a full
 * application database. The module, clock, main-window target and settings cache outlive a single
 * test, so whatever a test sets has to be put back before the next one runs. The display tests
 * work on an in-memory table and need a database only for the number of decimals.
 */
#include "app/data/database/dm_Datenbank.h"

#include "base/core/Exceptions.h"
#include "base/date/ql7_Datum.h"
#include "base/db/kqv_MemData.h"
#include "app/data/settings/dm_Par.h"
#include "app/data/common/FeldAnzeige.h"
#include "base/core/WindowMessages.h"
#include "tests/app/database/AppDatenbank.h"
#include "tests/support/RecordingMainForm.h"
#include "tests/support/db/TempDatabase.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <gtest/gtest.h>

using namespace quendrel::app_data;
using namespace quendrel::base;
using quendrel::test::AppDatenbank;
using quendrel::test::TempDatabase;
using quendrel::test::WriteConfigFile;

namespace {

// The program date fixed for one test.
struct ProgrammDatum {
  // Adding 0.5 to the day number puts the clock at noon of the given date. The clock is installed
  // before InitSystemdatum so that the program date is taken from it.
  explicit ProgrammDatum(const QDate& date) {
    SetClock(std::make_shared<FixedClock>(FromQDate(date) + 0.5));
    InitSystemdatum();
  }
  // Clock and program date are shared by the whole process. Restoring them in the destructor also
  // covers a test that returns early from a failed ASSERT.
  ~ProgrammDatum() {
    SetClock(nullptr);
    ResetSystemdatum();
  }
};

// The module connected through a config file to a temp database that has one generator.
struct ConnectedModule : ::testing::Test {
  // As a member of the fixture, the temp database is destroyed only after TearDown has run, so the
  // module lets go of it first.
  TempDatabase database;
  QString configFile;

  void SetUp() override {
    configFile = WriteConfigFile(database.folder(), database.path());
    // The generator has to exist before a test draws from it. It is new for each test, so the
    // first number drawn is 1 and the expected values count on from there.
    database.Exec(QStringLiteral("CREATE GENERATOR RE_PAR"));
    Datenbank().OpenDB(configFile);
  }
  void TearDown() override { ResetDatenbank(); }
};

TEST_F(ConnectedModule, NeueNummerWithMinimumTakesEffectFromTheNextCall) {
  // The minimum does not change the number being returned: this call still gives 1, but lifts the
  // generator to 100. The next call gives 101, and as that is already past the minimum nothing is
  // lifted again, so the last call gives 102.
  EXPECT_EQ(1, Datenbank().NeueNummer(QStringLiteral("RE_PAR"), 100));
  EXPECT_EQ(101, Datenbank().NeueNummer(QStringLiteral("RE_PAR"), 100));
  EXPECT_EQ(102, Datenbank().NeueNummer(QStringLiteral("RE_PAR"), 0));
}

// The minimum holds even when the caller's transaction is rolled back.
TEST_F(ConnectedModule, NeueNummerMinimumSurvivesARollbackOfTheDefaultTransaction) {
  // The number is drawn while the default transaction is open, then that transaction is rolled
  // back. Firebird generators stand outside transaction control, so the lift to 50 remains and the
  // next number is 51.
  Datenbank().tr().Start();
  EXPECT_EQ(1, Datenbank().NeueNummer(QStringLiteral("RE_PAR"), 50));
  Datenbank().tr().Rollback();
  EXPECT_EQ(51, Datenbank().NeueNummer(QStringLiteral("RE_PAR"), 0));
}

// A statement prepared on the general query stays usable across NeueNummer.
TEST_F(ConnectedModule, NeueNummerLeavesTheGeneralQueryAlone) {
  database.Exec(QStringLiteral("CREATE TABLE T (ID INTEGER)"));
  FbQuery& qu = Datenbank().qu();
  qu.SetSQL(QStringLiteral("INSERT INTO T (ID) VALUES (:ID)"));
  // NeueNummer runs here between SetSQL and ExecQuery. If it used the general query for its own
  // statement, the INSERT and its parameter would be lost before they are executed.
  qu.ParamByName(QStringLiteral("ID")).SetInteger(Datenbank().NeueNummer(QStringLiteral("RE_PAR")));
  qu.ExecQuery();
  Datenbank().tr().Commit();
  EXPECT_EQ(QStringLiteral("1"), database.Value(QStringLiteral("SELECT ID FROM T")));
}

TEST_F(ConnectedModule, NeueNummerRefusesAValueBeyondTheIdColumns) {
  // This leaves room for exactly one more number: 2147483647, the largest signed 32-bit value, is
  // still handed out, and the following 2147483648 is refused with that value in the message.
  database.Exec(QStringLiteral("SET GENERATOR RE_PAR TO 2147483646"));
  EXPECT_EQ(2147483647, Datenbank().NeueNummer(QStringLiteral("RE_PAR")));
  try {
    Datenbank().NeueNummer(QStringLiteral("RE_PAR"));
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ("Der Generator RE_PAR hat den größten zulässigen Wert überschritten (2147483648).",
              e.message().toStdString());
  }
}

// A generator name is part of the SQL text and cannot be bound as a parameter, so only a plain
// identifier is accepted. A name followed by further SQL and a null name both end in an Exception.
TEST_F(ConnectedModule, NeueNummerRefusesANameThatIsNoIdentifier) {
  EXPECT_THROW(Datenbank().NeueNummer(QStringLiteral("RE_PAR,1) FROM RDB$DATABASE; --")), Exception);
  EXPECT_THROW(Datenbank().NeueNummer(QString()), Exception);
}

// A block drawn inside the caller's transaction is not given back by its rollback: the next
// number follows the block.
TEST_F(ConnectedModule, NeueNummernReservesABlockThatARollbackDoesNotReturn) {
  FbTransaction& tr = Datenbank().tr();
  tr.Start();
  // The return value is the first number of the block. Three numbers from 1 reserve 1 to 3, so the
  // next block starts at 4, and after the rollback the single number is 5.
  EXPECT_EQ(1, Datenbank().NeueNummern(tr, QStringLiteral("RE_PAR"), 3));
  EXPECT_EQ(4, Datenbank().NeueNummern(tr, QStringLiteral("RE_PAR"), 1));
  EXPECT_TRUE(tr.InTransaction()) << "the caller's transaction decides";
  tr.Rollback();
  EXPECT_EQ(5, Datenbank().NeueNummer(QStringLiteral("RE_PAR")));
}

TEST_F(ConnectedModule, NeueNummernRefusesABlockBeyondTheIdColumnsAndABadCountOrName) {
  FbTransaction& tr = Datenbank().tr();
  tr.Start();
  database.Exec(QStringLiteral("SET GENERATOR RE_PAR TO 2147483640"));
  // A block may end exactly on the limit: seven numbers after 2147483640 are 2147483641 to
  // 2147483647.
  EXPECT_EQ(2147483641, Datenbank().NeueNummern(tr, QStringLiteral("RE_PAR"), 7));
  try {
    Datenbank().NeueNummern(tr, QStringLiteral("RE_PAR"), 2);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    // The message carries the end of the refused block, 2147483647 + 2 = 2147483649, not its first
    // number.
    EXPECT_EQ("Der Generator RE_PAR hat den größten zulässigen Wert überschritten (2147483649).",
              e.message().toStdString());
  }
  // A block needs at least one number; a count of 0 raises an Exception instead of returning a
  // number that was not reserved.
  EXPECT_THROW(Datenbank().NeueNummern(tr, QStringLiteral("RE_PAR"), 0), Exception);
  EXPECT_THROW(Datenbank().NeueNummern(tr, QStringLiteral("RE_PAR,1) FROM RDB$DATABASE; --"), 1), Exception);
  tr.Rollback();
}

TEST_F(ConnectedModule, ConnectionFactsComeFromTheConfigFile) {
  EXPECT_TRUE(Datenbank().Connected());
  EXPECT_EQ(database.path(), Datenbank().GetDBName());
  EXPECT_EQ(configFile, Datenbank().GetIBConfName());
  EXPECT_EQ(database.path(), Datenbank().VerbundenMit());
  // The name, version and build text comes from a static method, so it does not depend on the
  // connection. The two blanks after the name belong to the expected text.
  EXPECT_EQ(QStringLiteral("Quendrel  4.2.1038"), TDatenbank::ProgNameVersionBuild());
}

TEST(TDatenbankOpen, MissingConfigFileNamesTheFile) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("fehlt.IBConf"));
  try {
    Datenbank().OpenDB(missing);
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(QStringLiteral("Die Datei \r") + missing +
                  QStringLiteral("\rfehlt. Eine Verbindung zur Datenbank ist deshalb nicht möglich."),
              e.message());
  }
  // A failed OpenDB leaves the module unconnected. It is still reset, because calling Datenbank()
  // has already brought it into use.
  EXPECT_FALSE(Datenbank().Connected());
  ResetDatenbank();
}

TEST(TDatenbankFolders, PdfFoldersFollowTheYearOfTheProgramDate) {
  QTemporaryDir dir;
  ProgrammDatum datum(QDate(2021, 12, 31));
  Datenbank().SetEigeneDateienDir(dir.filePath(QStringLiteral("Quendrel")));
  const QString base = dir.filePath(QStringLiteral("Quendrel/"));
  struct Case {
    QString got;
    QString expected;
  };
  // The first argument picks the folder: 1 leads to PDF_Angebote, 2 and 0 to
  // gesendete_PDF_Dateien. The date argument from 2019 does not affect the path; the year 2021
  // comes from the program date.
  const Case cases[] = {
      {Datenbank().GetPfad_GesendetePDFDateien(), base + QStringLiteral("gesendete_PDF_Dateien/2021/")},
      {Datenbank().GetPfad_PDFArchiv(1, FromQDate(QDate(2019, 5, 1))), base + QStringLiteral("PDF_Angebote/2021/")},
      {Datenbank().GetPfad_PDFArchiv(2, FromQDate(QDate(2019, 5, 1))),
       base + QStringLiteral("gesendete_PDF_Dateien/2021/")},
      {Datenbank().GetPfad_PDFArchiv(0, 0), base + QStringLiteral("gesendete_PDF_Dateien/2021/")},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, c.got);
    // The getters also create the folder they name, so a caller can write into it straight away.
    EXPECT_TRUE(QDir(c.got).exists()) << c.got.toStdString();
  }
  ResetDatenbank();
}

// The PDF archive holds the customers' offers and invoices: the folders it creates are the user's
// alone (0700), whatever the umask.
TEST(TDatenbankFolders, PdfArchiveFoldersAreCreatedForTheUserOnly) {
  QTemporaryDir dir;
  ProgrammDatum datum(QDate(2021, 12, 31));
  // Under umask 022 a folder made with the usual default mode would come out as 0755, so 0700 can
  // only result from explicitly restricted rights. The umask belongs to the process and is put
  // back before the checks.
  const mode_t umaskVorher = ::umask(022);
  Datenbank().SetEigeneDateienDir(dir.filePath(QStringLiteral("Quendrel")));
  const QString base = dir.filePath(QStringLiteral("Quendrel/"));
  Datenbank().GetPfad_PDFArchiv(1, 0);
  Datenbank().GetPfad_PDFArchiv(2, 0);
  ::umask(umaskVorher);
  // Masking with 0777 drops the file type bits. A folder that cannot be examined yields 0, which
  // never equals 0700, so a missing folder fails the check too.
  const auto modus = [](const QString& ordner) {
    struct stat st {};
    return ::stat(QFile::encodeName(ordner).constData(), &st) == 0 ? st.st_mode & 0777u : 0u;
  };
  // The parent folders are checked as well as the year folders, since creating a nested path could
  // restrict the last level alone.
  for (const char* ordner : {"PDF_Angebote", "PDF_Angebote/2021", "gesendete_PDF_Dateien", "gesendete_PDF_Dateien/2021"})
    EXPECT_EQ(0700u, modus(base + QLatin1String(ordner))) << ordner;
  ResetDatenbank();
}

// ---- Notices to the main window

TEST(TDatenbankNotices, PostedToTheMainWindowAfterTheCurrentEvent) {
  using quendrel::base::WM_USER;
  quendrel::test::RecordingMainForm main;
  quendrel::base::SetMainFormTarget(&main);
  Datenbank().DatenSicherungGewuenscht(7);
  Datenbank().PostMessageMainformRefresh();
  Datenbank().qlxJump(cJumpArtikel, 42);
  EXPECT_TRUE(main.messages.empty()); // queued, not sent
  QCoreApplication::sendPostedEvents();
  // The notices arrive in the order they were posted, with their arguments unchanged: 7 for the
  // backup request, and 3 (the value of cJumpArtikel) with ID 42 for the jump.
  const std::vector<std::tuple<int, quintptr, qintptr>> expected = {
      {WM_USER + 5, 7, 0}, {WM_USER + 6, 0, 0}, {WM_USER + 4, 3, 42}};
  EXPECT_EQ(expected, main.posted);
  // The target is a plain pointer to a local object, so it must be cleared before that object goes
  // out of scope.
  quendrel::base::SetMainFormTarget(nullptr);
  ResetDatenbank();
}

TEST(TDatenbankNotices, NothingWithoutAMainWindow) {
  // This window exists but is not registered as the target; it shows that the notices are dropped
  // rather than delivered elsewhere.
  quendrel::test::RecordingMainForm other;
  quendrel::base::SetMainFormTarget(nullptr);
  Datenbank().DatenSicherungGewuenscht(7);
  Datenbank().qlxJump(cJumpRechnung, 1);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(other.messages.empty());
  ResetDatenbank();
}

// ---- Purchase price

TEST(TDatenbankEKP, UpdateEKPArtikelWritesPriceStampAndOperatorAndCommits) {
  ProgrammDatum datum(QDate(2022, 6, 15));
  struct Case {
    int bearbeiter;
    const char* updateVon;
  };
  // With operator 0 UPDATEVON reads back empty, while operator 5 is stored as "5".
  for (const Case& c : {Case{0, ""}, Case{5, "5"}}) {
    // Each case gets a new database, so inserting the article with ID 3 again does not collide.
    AppDatenbank db;
    db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, EKP) VALUES (3, 'A3', 1)"));
    Datenbank().SetBearbeiter_ID(c.bearbeiter);
    Datenbank().UpdateEKPArtikel(3, Currency::FromCents(123456));
    // UpdateEKPArtikel finishes its own transaction; the caller has nothing left to commit. The
    // 123456 cents then read back as 1234.56 in place of the old price 1.
    EXPECT_FALSE(Datenbank().tr().InTransaction());
    EXPECT_EQ("1234.56", db.Value(QStringLiteral("SELECT CAST(EKP AS VARCHAR(20)) FROM RE_ARTIKEL WHERE ID=3")).toStdString());
    EXPECT_EQ(c.updateVon, db.Value(QStringLiteral("SELECT UPDATEVON FROM RE_ARTIKEL WHERE ID=3")).toStdString());
    EXPECT_EQ("2022-06-15",
              db.Value(QStringLiteral("SELECT CAST(CAST(UPDATEAM AS DATE) AS VARCHAR(10)) FROM RE_ARTIKEL WHERE ID=3"))
                  .toStdString());
  }
}

// ---- Display set-up

struct DisplayCase {
  const char* name;
  std::function<void(TField*)> setUp;
  QString label;
  Qt::Alignment alignment;
  int width;
  // An invalid value means that the set-up must install no text handler. A 0.0 is a valid value,
  // so it does test the handler, often for blank output.
  QVariant value;      // shown through the field's text handler, when it has one
  QString shown;
};

TEST(TDatenbankDisplay, SetFieldFamily) {
  // Kinds without a label of their own fall back to "Kurzname", as 0 and 9 do. Dates lose their
  // time of day, and zero is shown blank for dates, amounts, quantities and integers. A quantity
  // is padded on the left to ten characters, so 1.5 becomes six blanks and "1,50". ParHisArt is
  // the reverse case: 0 gives a text and 1 gives none.
  const DisplayCase cases[] = {
      {"Kurz default", [](TField* f) { TFeldAnzeige::SetField_Kurz(f); }, "Kurzname", Qt::AlignLeft, 30, {}, {}},
      {"Kurz given", [](TField* f) { TFeldAnzeige::SetField_Kurz(f, "Name", 12); }, "Name", Qt::AlignLeft, 12, {}, {}},
      {"Einheit", [](TField* f) { TFeldAnzeige::SetField_Einheit(f); }, "Einheit", Qt::AlignLeft, 10, {}, {}},
      {"AdresseKurz 1", [](TField* f) { TFeldAnzeige::SetField_AdresseKurz(f, 1); }, "Bearbeiter", Qt::AlignLeft, 30, {}, {}},
      {"AdresseKurz 2", [](TField* f) { TFeldAnzeige::SetField_AdresseKurz(f, 2); }, "Lieferant", Qt::AlignLeft, 30, {}, {}},
      {"AdresseKurz 3", [](TField* f) { TFeldAnzeige::SetField_AdresseKurz(f, 3); }, "Kunde", Qt::AlignLeft, 30, {}, {}},
      {"AdresseKurz 0", [](TField* f) { TFeldAnzeige::SetField_AdresseKurz(f, 0); }, "Kurzname", Qt::AlignLeft, 30, {}, {}},
      {"AdressNr", [](TField* f) { TFeldAnzeige::SetField_AdressNr(f); }, "Adressnummer", Qt::AlignLeft, 20, {}, {}},
      {"Telefon", [](TField* f) { TFeldAnzeige::SetField_Telefon(f); }, "Telefon", Qt::AlignLeft, 20, {}, {}},
      {"ArtikelNr", [](TField* f) { TFeldAnzeige::SetField_ArtikelNr(f); }, "Artikelnummer", Qt::AlignLeft, 30, {}, {}},
      {"ArtikelKurz", [](TField* f) { TFeldAnzeige::SetField_ArtikelKurz(f); }, "Artikel", Qt::AlignLeft, 60, {}, {}},
      {"RechnungKurz", [](TField* f) { TFeldAnzeige::SetField_RechnungKurz(f); }, "Projekt", Qt::AlignLeft, 30, {}, {}},
      {"RechnungNr 1", [](TField* f) { TFeldAnzeige::SetField_RechnungNr(f, 1); }, "Angebotsnummer", Qt::AlignLeft, 20, {}, {}},
      {"RechnungNr 2", [](TField* f) { TFeldAnzeige::SetField_RechnungNr(f, 2); }, "Rechnungsnummer", Qt::AlignLeft, 20, {}, {}},
      {"RechnungNr 9", [](TField* f) { TFeldAnzeige::SetField_RechnungNr(f, 9); }, "Kurzname", Qt::AlignLeft, 20, {}, {}},
      {"Datum", [](TField* f) { TFeldAnzeige::SetField_Datum(f); }, "Datum", Qt::AlignHCenter, 10,
       FromQDate(QDate(2024, 3, 5)) + 0.75, "05.03.2024"},
      {"Datum 0", [](TField* f) { TFeldAnzeige::SetField_Datum(f, "gilt ab"); }, "gilt ab", Qt::AlignHCenter, 10, 0.0, ""},
      {"Currency", [](TField* f) { TFeldAnzeige::SetField_CurrencyNZ(f, "EKP"); }, "EKP", Qt::AlignRight, 10,
       1.2345e4 * 1.0, "12.345,00"},
      {"Currency 0", [](TField* f) { TFeldAnzeige::SetField_CurrencyNZ(f); }, "", Qt::AlignRight, 10, 0.0, ""},
      {"Currency negative", [](TField* f) { TFeldAnzeige::SetField_CurrencyNZ(f); }, "", Qt::AlignRight, 10, -1234.5,
       "-1.234,50"},
      {"Anzahl", [](TField* f) { TFeldAnzeige::SetField_AnzahlNZ(f); }, "Anzahl", Qt::AlignRight, 10, 1.5, "      1,50"},
      {"Anzahl 0", [](TField* f) { TFeldAnzeige::SetField_AnzahlNZ(f); }, "Anzahl", Qt::AlignRight, 10, 0.0, ""},
      {"IntNZ", [](TField* f) { TFeldAnzeige::SetField_IntNZ(f); }, "", Qt::AlignRight, 10, 12.0, "12"},
      {"IntNZ 0", [](TField* f) { TFeldAnzeige::SetField_IntNZ(f, "Menge"); }, "Menge", Qt::AlignRight, 10, 0.0, ""},
      {"RexLos", [](TField* f) { TFeldAnzeige::SetField_RexLos(f); }, "Los", Qt::AlignRight, 10, 2.0, "2"},
      {"RexPos", [](TField* f) { TFeldAnzeige::SetField_RexPos(f); }, "Pos", Qt::AlignRight, 10, 0.0, ""},
      {"ParHisArt 0", [](TField* f) { TFeldAnzeige::SetField_ParHisArt(f); }, "Parameter", Qt::AlignLeft, 25, 0.0,
       "Parhis wird noch nicht verwendet."},
      {"ParHisArt 1", [](TField* f) { TFeldAnzeige::SetField_ParHisArt(f); }, "Parameter", Qt::AlignLeft, 25, 1.0, ""},
  };
  for (const DisplayCase& c : cases) {
    SCOPED_TRACE(c.name);
    TkqvMemTable t;
    TField* f = t.AddField(QStringLiteral("F"), ftFloat);
    t.Open();
    t.Append();
    // Cases without a value still get 1.0, so the record is filled; their displayed text is not
    // checked.
    f->SetValue(c.value.isValid() ? c.value : QVariant(1.0));
    t.Post();
    c.setUp(f);
    EXPECT_EQ(c.label.toStdString(), f->DisplayLabel.toStdString());
    EXPECT_EQ(c.alignment, f->Alignment);
    EXPECT_EQ(c.width, f->DisplayWidth);
    if (c.value.isValid()) {
      // An ASSERT rather than an EXPECT, because the text comparison below has no meaning without
      // a handler.
      ASSERT_TRUE(bool(f->OnGetText));
      EXPECT_EQ(c.shown.toStdString(), f->DisplayText().toStdString());
    } else {
      EXPECT_FALSE(bool(f->OnGetText));
    }
  }
  TFeldAnzeige::SetField_Kurz(nullptr); // a missing field is ignored
}

TEST(TDatenbankDisplay, AnzahlTakesTheDecimalsFromTheSettingsCache) {
  TkqvMemTable t;
  TField* f = t.AddField(QStringLiteral("ANZAHL"), ftFloat);
  t.Open();
  t.Append();
  // 2.125 is exact in binary, so the result shows the rounding itself: a half goes up to 2,13,
  // where rounding to even would give 2,12.
  f->SetAsFloat(2.125);
  t.Post();
  TFeldAnzeige::SetField_AnzahlNZ(f);
  EXPECT_EQ("      2,13", f->DisplayText().toStdString()) << "no settings cache: two decimals";
  AppDatenbank db;
  db.Exec(QStringLiteral("INSERT INTO RE_PAR (ID, NAME, WERT) VALUES (GEN_ID(RE_PAR, 1), 'STANDARD_ANZAHLDECIMAL', '3')"));
  // The setting is inserted before this call brings the cache into use. The field is not set up
  // again, so the changed text shows that the handler looks up the decimals each time it displays
  // a value.
  dmFast();
  EXPECT_EQ("     2,125", f->DisplayText().toStdString());
  // The row is still in RE_PAR, yet the display returns to two decimals: the handler relies on the
  // cache and does not read the table itself.
  ResetdmFast();
  EXPECT_EQ("      2,13", f->DisplayText().toStdString());
}

} // namespace

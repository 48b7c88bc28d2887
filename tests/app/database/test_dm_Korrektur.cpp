// The corrections between builds on the application's test database: before the alteration (the
// RECHNR rule, a newer database) and after the build was raised (fills, generator repair, template
// import).

#include "app/data/common/dm_OT.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/start/dm_Korrektur.h"
#include "app/data/start/DatenbankStart.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::app_data;
using quendrel::test::AppTestDatenbank;
using quendrel::test::RecordingUi;

namespace {

// Firebird stores 1 for a NOT NULL column and may leave NULL for a nullable one. COALESCE makes
// the answer 0 or 1, where 0 means that RECHNR may be empty.
QString nullFlag(AppTestDatenbank& fx) {
  return fx.Value(QStringLiteral("SELECT COALESCE(RDB$NULL_FLAG, 0) FROM RDB$RELATION_FIELDS "
                                 "WHERE RDB$RELATION_NAME='RE_RECHNUNG' AND RDB$FIELD_NAME='RECHNR'"));
}

// Deletes first so that there is never more than one build row. A null text leaves the database
// without a build; other text is stored as given, blanks included.
void setBuild(AppTestDatenbank& fx, const QString& wert) {
  fx.Exec(QStringLiteral("DELETE FROM RE_PAR WHERE NAME='PROJEKTBUILD'"));
  if (!wert.isNull())
    fx.Exec(QStringLiteral("INSERT INTO RE_PAR (ID, NAME, WERT) VALUES (GEN_ID(RE_PAR, 1), 'PROJEKTBUILD', '%1')").arg(wert));
}

// A program template folder with its marker and one template.
struct Vorlagen {
  // The folder is deleted together with this object, so a test has to keep its Vorlagen alive
  // until the corrections have imported the templates.
  QTemporaryDir dir;
  Vorlagen() {
    const QString a = dir.path() + QStringLiteral("/Druckvorlagen/");
    QDir().mkpath(a + QStringLiteral("Rechnungen"));
    // Opening for writing is enough to create the empty marker file; the temporary QFile closes it
    // at the end of the statement.
    QFile(a + QStringLiteral("rd_manu.dat")).open(QIODevice::WriteOnly);
    QFile f(a + QStringLiteral("Rechnungen/_Rechnung.vor"));
    f.open(QIODevice::WriteOnly);
    f.write("Rechnung &RECHNUNG.RECHNR&");
    dmOT().SetProgrammDruckvorlagenDir(a);
  }
};

} // namespace

TEST(KorrekturVorUpdate, RechNrBecomesNullableUpToBuild1000) {
  struct Fall {
    const char* build;
    const char* nullFlag;
  };
  // Build 1000 is the last one to be corrected and 1001 the first to be left alone. The blanks
  // around 999 show that the stored text is trimmed before it is compared.
  for (const Fall& fall : {Fall{"1000", "0"}, Fall{" 999 ", "0"}, Fall{"1001", "1"}, Fall{"", "1"}}) {
    AppTestDatenbank fx;
    RecordingUi ui;
    // Set by hand so that a dropped NOT NULL can be told from one that was never there.
    fx.Exec(QStringLiteral("ALTER TABLE RE_RECHNUNG ALTER RECHNR SET NOT NULL"));
    setBuild(fx, QString::fromLatin1(fall.build));
    EXPECT_TRUE(KorrekturVorUpdate());
    EXPECT_EQ(QString::fromLatin1(fall.nullFlag), nullFlag(fx)) << fall.build;
    EXPECT_TRUE(ui.boxes.empty());
  }
}

TEST(KorrekturVorUpdate, NewerDatabaseEndsTheProgramWithExitCode1) {
  AppTestDatenbank fx;
  RecordingUi ui;
  setBuild(fx, QStringLiteral("1039 "));
  // Caught by hand instead of with EXPECT_THROW because the exit code has to be checked as well.
  try {
    KorrekturVorUpdate();
    FAIL() << "no end of program";
  } catch (const EProgrammEnde& e) {
    EXPECT_EQ(1, e.ExitCode);
  }
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(NeuereProgrammversionText(1039), ui.boxes[0].text);
}

TEST(KorrekturVorUpdate, DetachesTheMainConnectionItOpenedItself) {
  AppTestDatenbank fx;
  // A build between the two limits: above 1000, so RECHNR stays as it is, and below 1039, so the
  // program is not ended.
  setBuild(fx, QStringLiteral("1030"));
  // With the main connection closed, the correction has to open it, and must then leave it closed
  // as it found it.
  Datenbank().CloseDB();
  EXPECT_TRUE(KorrekturVorUpdate());
  EXPECT_FALSE(Datenbank().Connected());
}

// The corrections run inside the build check's scope on the main transaction.
bool nachUpdate(int alteVersion) {
  // Commit is reached only when the corrections return. If they throw, the scope is left without
  // it, which the failure test below relies on.
  base::FbTransactionScope scope(Datenbank().tr());
  const bool ok = KorrekturNachUpdate(alteVersion, Datenbank().tr());
  scope.Commit();
  return ok;
}

TEST(KorrekturNachUpdate, ThresholdsOfTheFills) {
  struct Fall {
    int alteVersion;
    bool unternehmerGefuellt;
    bool statusGefuellt;
  };
  // ISUNTERNEHMER is filled for old builds up to 1009 and STATUS up to 1021. The cases sit on both
  // sides of each limit: 1010 gets only STATUS, 1022 neither.
  for (const Fall& fall : {Fall{1009, true, true}, Fall{1010, false, true}, Fall{1021, false, true},
                           Fall{1022, false, false}, Fall{1030, false, false}}) {
    AppTestDatenbank fx;
    RecordingUi ui;
    Vorlagen vorlagen;
    fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ART, ADRNR, KURZ, ISUNTERNEHMER) VALUES (1, 3, 'K-0001', 'A', NULL)"));
    fx.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, STATUS) VALUES (1, 'A1', 'Artikel', NULL)"));
    // The generator fell behind the stored rows.
    fx.Exec(QStringLiteral("INSERT INTO RE_PAR (ID, NAME, WERT) VALUES (500, 'X', 'Y')"));
    EXPECT_TRUE(nachUpdate(fall.alteVersion));
    EXPECT_EQ(fall.unternehmerGefuellt ? QStringLiteral("0") : QString(),
              fx.Value(QStringLiteral("SELECT ISUNTERNEHMER FROM RE_ADRESSEN WHERE ID=1")))
        << fall.alteVersion;
    EXPECT_EQ(fall.statusGefuellt ? QStringLiteral("0") : QString(),
              fx.Value(QStringLiteral("SELECT STATUS FROM RE_ARTIKEL WHERE ID=1")))
        << fall.alteVersion;
    // GEN_ID with step 0 reads the generator without moving it. It must have caught up with the
    // highest stored ID, 500, for every old build in the list.
    EXPECT_EQ(QStringLiteral("500"), fx.Value(QStringLiteral("SELECT GEN_ID(RE_PAR, 0) FROM RDB$DATABASE")));
    // The template _Rechnung.vor is stored with its name in capitals.
    EXPECT_EQ(QStringLiteral("_RECHNUNG.VOR"), fx.Value(QStringLiteral("SELECT DATEINAME FROM RE_DRUCKV")));
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  }
}

TEST(KorrekturNachUpdate, ANewDatabaseGetsOnlyTheShippedTemplates) {
  AppTestDatenbank fx;
  RecordingUi ui;
  Vorlagen vorlagen;
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ART, ADRNR, KURZ, ISUNTERNEHMER) VALUES (1, 3, 'K-0001', 'A', NULL)"));
  fx.Exec(QStringLiteral("INSERT INTO RE_PAR (ID, NAME, WERT) VALUES (500, 'X', 'Y')"));
  // Read before the run, since the generator is expected to stay where it is, even with ID 500
  // stored.
  const QString generator = fx.Value(QStringLiteral("SELECT GEN_ID(RE_PAR, 0) FROM RDB$DATABASE"));
  // Old version 0 stands for a new database. It lies below both limits, yet the fills and the
  // generator repair must be skipped.
  EXPECT_TRUE(nachUpdate(0));
  EXPECT_EQ(QString(), fx.Value(QStringLiteral("SELECT ISUNTERNEHMER FROM RE_ADRESSEN WHERE ID=1")));
  EXPECT_EQ(generator, fx.Value(QStringLiteral("SELECT GEN_ID(RE_PAR, 0) FROM RDB$DATABASE")));
  EXPECT_EQ(QStringLiteral("RECHNUNGEN/_RECHNUNG.VOR"),
            fx.Value(QStringLiteral("SELECT PFAD || '/' || DATEINAME FROM RE_DRUCKV")));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(KorrekturNachUpdate, FailureIsShownRolledBackAndRaised) {
  AppTestDatenbank fx;
  RecordingUi ui;
  Vorlagen vorlagen;
  fx.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ART, ADRNR, KURZ, ISUNTERNEHMER) VALUES (1, 3, 'K-0001', 'A', NULL)"));
  fx.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, STATUS) VALUES (1, 'A1', 'Artikel', NULL)"));
  fx.Exec(QStringLiteral("CREATE EXCEPTION E_TEST 'Status verweigert'"));
  // Any update of RE_ARTIKEL now fails, and so does the STATUS fill, which is due for old build
  // 1005 just like the ISUNTERNEHMER fill.
  fx.Exec(QStringLiteral("CREATE TRIGGER T_TEST FOR RE_ARTIKEL BEFORE UPDATE AS BEGIN EXCEPTION E_TEST; END"));
  EXPECT_THROW(nachUpdate(1005), std::exception);
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("Status verweigert"))) << ui.boxes[0].text.toStdString();
  // Neither a filled address nor an imported template may remain after the failure.
  EXPECT_EQ(QString(), fx.Value(QStringLiteral("SELECT ISUNTERNEHMER FROM RE_ADRESSEN WHERE ID=1")));
  EXPECT_EQ(QStringLiteral("0"), fx.Value(QStringLiteral("SELECT COUNT(*) FROM RE_DRUCKV")));
}

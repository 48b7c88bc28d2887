#include "base/db/FbService.h"
#include "tests/support/db/TempDatabase.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <vector>

namespace quendrel::base {
namespace {

using test::TempDatabase;

TEST(FbService, BackupAndRestoreRoundTripWithVerboseLines) {
  TempDatabase db;
  db.Exec("CREATE TABLE T (S VARCHAR(10))");
  db.Exec("INSERT INTO T VALUES ('gesichert')");
  const QString gbk = db.folder() + "/q.gbk";
  const QString restored = db.folder() + "/wieder.fdb";

  FbBackupService backup;
  backup.Database = db.path();
  backup.BackupFile = QStringList{gbk};
  QStringList lines;
  backup.OnLine = [&](const QString& line) { lines << line; };
  backup.Run();
  EXPECT_TRUE(QFile::exists(gbk));
  EXPECT_FALSE(lines.isEmpty());

  FbRestoreService restore;
  restore.BackupFile = QStringList{gbk};
  restore.Database = QStringList{restored};
  restore.Run();
  FbConnection c;
  FbConnectParams p;
  p.database = restored;
  c.Attach(p);
  EXPECT_EQ(test::QueryValue(c, "SELECT S FROM T"), "gesichert");
  c.DropDatabase();
}

TEST(FbService, FailuresRaise) {
  TempDatabase db;
  FbBackupService backup;
  backup.Database = db.folder() + "/fehlt.fdb";
  backup.BackupFile = QStringList{db.folder() + "/x.gbk"};
  EXPECT_THROW(backup.Run(), EFbError);

  FbRestoreService restore;
  restore.BackupFile = QStringList{db.folder() + "/fehlt.gbk"};
  restore.Database = QStringList{db.folder() + "/neu.fdb"};
  EXPECT_THROW(restore.Run(), EFbError);
  EXPECT_FALSE(QFile::exists(db.folder() + "/neu.fdb"));
}


// The engine's own words for a summary: its status vector through the client's message texts,
// one count per line ("Number of index page warnings : 6"), summed by the word errors/warnings.
FbValidationResult CountsInTheEnginesWords(const std::vector<ISC_STATUS>& status) {
  FbValidationResult counts;
  if (status.empty())
    return counts;
  const QRegularExpression line(QStringLiteral("Number of .* (errors|warnings)\\s*:\\s*(\\d+)"));
  const ISC_STATUS* p = status.data();
  char buf[512];
  while (fb_interpret(buf, sizeof buf, &p) > 0) {
    const QRegularExpressionMatch m = line.match(QString::fromUtf8(buf));
    if (m.hasMatch())
      (m.captured(1) == QLatin1String("errors") ? counts.errors : counts.warnings) += m.captured(2).toInt();
  }
  return counts;
}

// Every count code of gfix's message facility that the client's own texts call a number of errors
// or of warnings is counted as such; the table comes from the client library, not from the parser.
TEST(FbRepairService, EveryCountOfTheSummaryIsAnErrorOrAWarningAsTheEngineNamesIt) {
  constexpr ISC_STATUS facility = 335740928;
  int errorCodes = 0;
  int warningCodes = 0;
  for (ISC_STATUS n = 0; n < 400; ++n) {
    const std::vector<ISC_STATUS> status = {isc_arg_gds, facility + 24, isc_arg_gds, facility + n,
                                            isc_arg_number, 7, isc_arg_end};
    const std::vector<ISC_STATUS> code = {isc_arg_gds, facility + n, isc_arg_number, 7, isc_arg_end};
    const FbValidationResult expected = CountsInTheEnginesWords(code);
    if (expected.errors + expected.warnings == 0)
      continue;
    (expected.errors ? errorCodes : warningCodes) += 1;
    FbValidationResult parsed;
    ASSERT_TRUE(FbRepairService::ParseSummary(status.data(), parsed)) << n;
    EXPECT_EQ(expected.errors, parsed.errors) << "code " << n;
    EXPECT_EQ(expected.warnings, parsed.warnings) << "code " << n;
  }
  // Firebird 3 names eight kinds of each.
  EXPECT_EQ(8, errorCodes);
  EXPECT_EQ(8, warningCodes);
}

// Damaged databases as the engine reports on them: what Run counts is what the engine's summary
// says in its own words, and a database with warnings only has no errors.
TEST(FbRepairService, ItCountsTheErrorsAndWarningsOfTheEnginesSummary) {
  TempDatabase db;
  db.Exec("CREATE TABLE T (ID INTEGER, S VARCHAR(100))");
  db.Exec("INSERT INTO T SELECT RDB$RELATION_ID, RDB$RELATION_NAME FROM RDB$RELATIONS");
  const QString pageOfT = db.Value("SELECT P.RDB$PAGE_NUMBER FROM RDB$PAGES P JOIN RDB$RELATIONS R ON "
                                   "R.RDB$RELATION_ID = P.RDB$RELATION_ID WHERE R.RDB$RELATION_NAME = 'T' AND "
                                   "P.RDB$PAGE_TYPE = 4");
  const qint64 pageSize = db.Value("SELECT MON$PAGE_SIZE FROM MON$DATABASE").toLongLong();
  db.connection().Detach();
  QFile original(db.path());
  ASSERT_TRUE(original.open(QIODevice::ReadOnly));
  const QByteArray whole = original.readAll();
  original.close();
  // The first data page of T: the first entry of its pointer page (header 16, sequence, next,
  // count, min, max: the page numbers start at 32).
  const qint64 pointerPage = pageOfT.toLongLong() * pageSize;
  const qint64 dataPage = qint64(*reinterpret_cast<const quint32*>(whole.constData() + pointerPage + 32)) * pageSize;

  struct Fall {
    const char* name;
    std::function<void(QByteArray&)> damage;
    bool errors;
    bool warnings;
  };
  const std::vector<Fall> faelle = {
      {"whole", [](QByteArray&) {}, false, false},
      // The page inventory's count of used pages set too low: a warning of the inventory page.
      {"inventory page count too low",
       [&](QByteArray& f) {
         quint32* used = reinterpret_cast<quint32*>(f.data() + pageSize + 24);
         *used = *used - 10;
       },
       false, true},
      // Five records of T overwritten behind their headers: record level errors.
      {"records overwritten",
       [&](QByteArray& f) {
         for (int line = 0; line < 5; ++line) {
           const char* slot = f.constData() + dataPage + 24 + 4 * line;
           const quint16 offset = *reinterpret_cast<const quint16*>(slot);
           const quint16 length = *reinterpret_cast<const quint16*>(slot + 2);
           std::fill(f.data() + dataPage + offset + 13, f.data() + dataPage + offset + length, '\0');
         }
       },
       true, false},
  };
  for (const Fall& fall : faelle) {
    QByteArray file = whole;
    fall.damage(file);
    const QString path = db.folder() + QStringLiteral("/fall.fdb");
    QFile::remove(path);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(file);
    out.close();
    FbRepairService check;
    check.Database = path;
    check.Run();
    const FbValidationResult engine = CountsInTheEnginesWords(check.SummaryStatus);
    EXPECT_EQ(engine.errors, check.Result.errors) << fall.name;
    EXPECT_EQ(engine.warnings, check.Result.warnings) << fall.name;
    EXPECT_EQ(fall.errors, check.Result.errors > 0) << fall.name << " " << check.SummaryLines.join('|').toStdString();
    EXPECT_EQ(fall.warnings, check.Result.warnings > 0) << fall.name << " " << check.SummaryLines.join('|').toStdString();
  }
  FbConnectParams p;
  p.database = db.path();
  db.connection().Attach(p);
}

} // namespace
} // namespace quendrel::base

// Inserts 100,000 rows of a 6-column table through one prepared statement in one transaction and
// fetches them all, on an embedded database, once through FbQuery and once through a plain C-API
// loop; prints the median rows/s of seven rounds for both and the layer's overhead.

#include "base/db/FbConnection.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace quendrel::base;

namespace {

// Each side gets its own database per round, and four timed functions return seconds that main
// collects by round and reduces to medians. The insert must run before the fetch on the same
// database, because the fetch reads the rows of table B that the insert committed. Both sides
// store the same values and convert the same columns back, so the two times differ by the route
// taken and not by the data. A change to one side's values, columns or timer position needs the
// same change on the other.
constexpr int Rows = 100000;
const char* const Ddl = "CREATE TABLE B (ID INTEGER NOT NULL, NAME VARCHAR(40), BETRAG NUMERIC(18,4), "
                        "DATUM TIMESTAMP, MENGE DOUBLE PRECISION, NR BIGINT)";

// Preparing and looking up the parameters happen before the clock starts; the commit falls inside
// it, as in plainInsert.
double layerInsert(FbConnection& c) {
  FbTransaction tr(&c);
  FbQuery q(&c, &tr);
  q.SetSQL("INSERT INTO B (ID, NAME, BETRAG, DATUM, MENGE, NR) VALUES (:ID, :NAME, :BETRAG, :DATUM, :MENGE, :NR)");
  q.Prepare();
  FbParam id = q.ParamByName("ID"), name = q.ParamByName("NAME"), betrag = q.ParamByName("BETRAG"),
          datum = q.ParamByName("DATUM"), menge = q.ParamByName("MENGE"), nr = q.ParamByName("NR");
  const QString text = QStringLiteral("Artikelbezeichnung");
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < Rows; ++i) {
    id.SetInteger(i);
    name.SetString(text);
    // The raw value counts ten-thousandths, matching NUMERIC(18,4): i = 5 gives 500, stored as
    // 0.0500.
    betrag.SetCurrency(Currency::FromRaw(i * 100));
    // Days with a fraction: .5 is noon, and the date repeats after 1000 rows. plainInsert builds
    // the same moment from separate date and time parts.
    datum.SetDateTime(44000.5 + i % 1000);
    menge.SetDouble(i * 0.5);
    nr.SetInteger(std::int64_t(i) * 1000);
    q.ExecQuery();
  }
  tr.Commit();
  return t.nsecsElapsed() / 1e9;
}

double layerFetch(FbConnection& c, std::int64_t& check) {
  FbTransaction tr(&c);
  FbQuery q(&c, &tr);
  q.SetSQL("SELECT ID, NAME, BETRAG, DATUM, MENGE, NR FROM B");
  QElapsedTimer t;
  t.start();
  q.ExecQuery();
  check = 0;
  while (!q.Eof()) {
    check += q.Field(0).AsInt64() + q.Field(1).AsString().size() + q.Field(2).AsCurrency().Raw() +
             std::int64_t(q.Field(3).AsDateTime()) + std::int64_t(q.Field(4).AsDouble()) + q.Field(5).AsInt64();
    q.Next();
  }
  double s = t.nsecsElapsed() / 1e9;
  tr.Commit();
  return s;
}

// An error is a vector that starts with 1 and has a nonzero code behind it; anything else passes.
// Exiting here skips the destructors of main's locals.
void check(ISC_STATUS* st) {
  if (st[0] == 1 && st[1]) {
    isc_print_status(st);
    std::exit(1);
  }
}

// The handle is a copy of the one the FbConnection holds, so this function must not detach it.
double plainInsert(isc_db_handle db) {
  ISC_STATUS_ARRAY st;
  isc_tr_handle tr = 0;
  static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
  isc_start_transaction(st, &tr, 1, &db, sizeof tpb, tpb);
  check(st);
  isc_stmt_handle stmt = 0;
  isc_dsql_allocate_statement(st, &db, &stmt);
  check(st);
  const char* sql = "INSERT INTO B (ID, NAME, BETRAG, DATUM, MENGE, NR) VALUES (?, ?, ?, ?, ?, ?)";
  isc_dsql_prepare(st, &tr, &stmt, 0, sql, 3, nullptr);
  check(st);
  // XSQLDA ends in an array declared with one element, so the macro computes the size for six.
  // sqln must state that capacity before the describe call fills the entries.
  XSQLDA* in = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(6)));
  in->version = SQLDA_VERSION1;
  in->sqln = 6;
  isc_dsql_describe_bind(st, &stmt, 3, in);
  check(st);
  ISC_LONG id;
  char name[42];
  ISC_INT64 betrag;
  ISC_TIMESTAMP datum;
  double menge;
  ISC_INT64 nr;
  short ind[6] = {0};
  // Replaces the described type with that of the C variable. The low bit of sqltype marks the
  // value as nullable, which makes the engine read the indicator; ind stays 0, meaning not null.
  // The addresses are bound once, so the loop only has to overwrite the variables.
  auto bind = [&](int i, short type, short len, short scale, void* data) {
    in->sqlvar[i].sqltype = short(type | 1);
    in->sqlvar[i].sqllen = len;
    in->sqlvar[i].sqlscale = scale;
    in->sqlvar[i].sqldata = static_cast<char*>(data);
    in->sqlvar[i].sqlind = &ind[i];
  };
  bind(0, SQL_LONG, 4, 0, &id);
  bind(1, SQL_VARYING, 40, 0, name);
  bind(2, SQL_INT64, 8, -4, &betrag);
  bind(3, SQL_TIMESTAMP, 8, 0, &datum);
  bind(4, SQL_DOUBLE, 8, 0, &menge);
  bind(5, SQL_INT64, 8, 0, &nr);
  in->sqlvar[1].sqlsubtype = 4;
  const char* text = "Artikelbezeichnung";
  QElapsedTimer t;
  t.start();
  for (int i = 0; i < Rows; ++i) {
    id = i;
    short len = short(std::strlen(text));
    // A VARYING value is a two-byte length followed by the text without a terminator: here 18,
    // then 18 bytes, within the 42 of name.
    std::memcpy(name, &len, 2);
    std::memcpy(name + 2, text, size_t(len));
    betrag = ISC_INT64(i) * 100;
    // Day 0 of the layer's date numbers is day 15018 of the engine's, so i = 0 gives 59018. The
    // time counts ten-thousandths of a second: 12 * 3600 * 10000 is noon.
    datum.timestamp_date = 15018 + 44000 + i % 1000;
    datum.timestamp_time = 432000000;
    menge = i * 0.5;
    nr = ISC_INT64(i) * 1000;
    isc_dsql_execute(st, &tr, &stmt, 3, in);
    check(st);
  }
  isc_commit_transaction(st, &tr);
  check(st);
  double s = t.nsecsElapsed() / 1e9;
  isc_dsql_free_statement(st, &stmt, DSQL_drop);
  std::free(in);
  return s;
}

double plainFetch(isc_db_handle db, std::int64_t& sum) {
  ISC_STATUS_ARRAY st;
  isc_tr_handle tr = 0;
  static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
  isc_start_transaction(st, &tr, 1, &db, sizeof tpb, tpb);
  check(st);
  isc_stmt_handle stmt = 0;
  isc_dsql_allocate_statement(st, &db, &stmt);
  check(st);
  XSQLDA* out = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(6)));
  out->version = SQLDA_VERSION1;
  out->sqln = 6;
  isc_dsql_prepare(st, &tr, &stmt, 0, "SELECT ID, NAME, BETRAG, DATUM, MENGE, NR FROM B", 3, out);
  check(st);
  // NAME is VARCHAR(40) in UTF8: up to 160 bytes and the length word.
  char bufs[6][256];
  short ind[6];
  for (int i = 0; i < 6; ++i) {
    // sqllen leaves out the length word of a VARCHAR, hence the 2. This has to be checked before
    // the fetch, which writes straight into the buffers.
    if (out->sqlvar[i].sqllen + 2 > int(sizeof bufs[i])) {
      std::fprintf(stderr, "column %d too long for its buffer\n", i);
      std::exit(1);
    }
    out->sqlvar[i].sqldata = bufs[i];
    out->sqlvar[i].sqlind = &ind[i];
  }
  QElapsedTimer t;
  t.start();
  isc_dsql_execute(st, &tr, &stmt, 3, nullptr);
  check(st);
  sum = 0;
  while (isc_dsql_fetch(st, &stmt, 3, out) == 0) {
    ISC_LONG id;
    // Copied out because a char buffer need not be aligned for the wider types.
    std::memcpy(&id, bufs[0], 4);
    short len;
    std::memcpy(&len, bufs[1], 2);
    QString name = QString::fromUtf8(bufs[1] + 2, len);
    ISC_INT64 betrag, nr;
    std::memcpy(&betrag, bufs[2], 8);
    ISC_TIMESTAMP ts;
    std::memcpy(&ts, bufs[3], 8);
    double menge;
    std::memcpy(&menge, bufs[4], 8);
    std::memcpy(&nr, bufs[5], 8);
    // Adds the same terms as layerFetch; row i = 3 gives 3 + 18 + 300 + 44003 + 1 + 3000 = 47325
    // on both sides.
    sum += id + name.size() + betrag + (ts.timestamp_date - 15018) + std::int64_t(menge) + nr;
  }
  double s = t.nsecsElapsed() / 1e9;
  isc_dsql_free_statement(st, &stmt, DSQL_drop);
  isc_commit_transaction(st, &tr);
  std::free(out);
  return s;
}

// Odd, so that the median is a single measured value.
constexpr int Rounds = 7;

// Takes a copy, so sorting leaves the caller's round order alone; index 7 / 2 = 3 is the fourth
// smallest.
double median(std::array<double, Rounds> v) {
  std::sort(v.begin(), v.end());
  return v[Rounds / 2];
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  // Rounds on fresh databases; the median of each figure is printed.
  std::array<double, Rounds> lis{}, pis{}, lfs{}, pfs{};
  std::int64_t lsum = 0, psum = 0;
  for (int round = 0; round < Rounds; ++round) {
    FbConnection layerDb, plainDb;
    FbConnectParams p;
    p.database = dir.filePath(QStringLiteral("layer%1.fdb").arg(round));
    layerDb.CreateDatabase(p, 8192);
    layerDb.ExecuteImmediate(Ddl);
    p.database = dir.filePath(QStringLiteral("plain%1.fdb").arg(round));
    plainDb.CreateDatabase(p, 8192);
    plainDb.ExecuteImmediate(Ddl);
    // Which side goes first alternates, so neither always meets the colder caches.
    const size_t r = size_t(round);
    if (round % 2 == 0) {
      lis[r] = layerInsert(layerDb);
      // The plain side borrows the handle of a layer connection, so only its statements and
      // transactions bypass the layer.
      pis[r] = plainInsert(*plainDb.Handle());
      lfs[r] = layerFetch(layerDb, lsum);
      pfs[r] = plainFetch(*plainDb.Handle(), psum);
    } else {
      pis[r] = plainInsert(*plainDb.Handle());
      lis[r] = layerInsert(layerDb);
      pfs[r] = plainFetch(*plainDb.Handle(), psum);
      lfs[r] = layerFetch(layerDb, lsum);
    }
    layerDb.DropDatabase();
    plainDb.DropDatabase();
  }
  const double li = median(lis), pi = median(pis), lf = median(lfs), pf = median(pfs);
  std::printf("rows: %d, 6 columns, embedded database, median of %d rounds\n", Rows, Rounds);
  // The overhead compares times, not rates: 1.1 s against 1.0 s prints +10.0%, and a negative
  // figure means the layer was faster.
  std::printf("insert  layer %10.0f rows/s   plain C API %10.0f rows/s   overhead %+.1f%%\n", Rows / li, Rows / pi,
              (li / pi - 1) * 100);
  std::printf("fetch   layer %10.0f rows/s   plain C API %10.0f rows/s   overhead %+.1f%%\n", Rows / lf, Rows / pf,
              (lf / pf - 1) * 100);
  std::printf("goal: overhead at most +15%%\n");
  // Comes after the loop, whose connections have all been destroyed by then.
  FbShutdown();
  return 0;
}

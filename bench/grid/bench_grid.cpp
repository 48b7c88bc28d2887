// The grid frame of the program's lists (TqlxBrowserCxGridFrame: its grid view over the data-set
// model, one column per field) over an FbDataSet of a query of 8 columns in primary-key order, on an embedded database made once in a temporary folder (rows inserted on the server by
// one EXECUTE BLOCK). Figures:
//   - time from opening the data set to the first painted screen (QWidget::grab renders it), and
//     the process's peak and resident memory then, at 100,000 and at 1,000,000 rows: each in a
//     fresh process (this program started again), so the figures hold nothing of the other size;
//   - time to Last (every row fetched into the data set, the grid following to the last row)
//     next to a plain C-API fetch of the same rows that decodes every column, in the same run,
//     median of three rounds with alternating order.
// Goals printed beside them: first screen within 100 ms, memory after the first screen the same
// for both sizes, Last within 1.3x the plain fetch.

#include "base/db/FbConnection.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbTransaction.h"
#include "controls/grid/DataSetModel.h"
#include "controls/grid/ql7_BrowserCxGridFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using namespace quendrel;
using namespace quendrel::base;

namespace {

const char* const Columns = "ID, NAME, BETRAG, DATUM, MENGE, NR, GRUPPE, KZ";

// VmHWM and VmRSS of this process in MiB.
std::pair<double, double> Memory() {
  QFile f(QStringLiteral("/proc/self/status"));
  double hwm = 0, rss = 0;
  if (f.open(QIODevice::ReadOnly))
    for (const QByteArray& line : f.readAll().split('\n')) {
      auto kib = [&] { return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024; };
      if (line.startsWith("VmHWM:"))
        hwm = kib();
      else if (line.startsWith("VmRSS:"))
        rss = kib();
    }
  return {hwm, rss};
}

void Check(ISC_STATUS* st) {
  if (st[0] == 1 && st[1]) {
    isc_print_status(st);
    std::exit(1);
  }
}

FbConnectParams Params(const QString& path) {
  FbConnectParams p;
  p.database = path;
  return p;
}

void CreateTable(FbConnection& c, const QString& table, int rows) {
  c.ExecuteImmediate(QStringLiteral("CREATE TABLE %1 (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                    "BETRAG NUMERIC(18,4), DATUM TIMESTAMP, MENGE DOUBLE PRECISION, NR BIGINT, "
                                    "GRUPPE VARCHAR(10), KZ SMALLINT)")
                         .arg(table));
  FbTransaction tr(&c);
  tr.Start();
  tr.ExecuteImmediate(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %2) DO BEGIN "
                                     "INSERT INTO %1 VALUES (:I, 'Artikelbezeichnung ' || :I, :I * 0.01, "
                                     "DATEADD(MOD(:I, 1000) DAY TO TIMESTAMP '2020-01-01 12:00:00'), :I * 0.5, "
                                     ":I * 1000, 'G' || MOD(:I, 100), MOD(:I, 3)); I = I + 1; END END")
                         .arg(table)
                         .arg(rows));
  tr.Commit();
}

struct Grid {
  FbConnection db;
  FbTransaction tr{&db};
  FbDataSet ds;
  controls::TqlxBrowserCxGridFrame frame;

  Grid(const QString& path, const QString& table) {
    db.Attach(Params(path));
    ds.SetConnection(&db);
    ds.SetTransaction(&tr);
    ds.SelectSQL = QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(QLatin1String(Columns), table);
    frame.resize(1200, 800);
  }
  // Opens the data set under the frame (its columns built from the fields) and paints the first screen.
  void OpenAndPaint() {
    ds.Open();
    frame.SetqlxDataSource(&ds);
    frame.show();
    frame.grab();
  }
};

// The first paint of any widget loads fonts and styles once per process; that is no cost of the grid.
void WarmUp() {
  QStandardItemModel m(3, 3);
  QTableView v;
  v.setModel(&m);
  v.resize(1200, 800);
  v.show();
  v.grab();
  controls::TqlxBrowserCxGridFrame empty;
  empty.resize(1200, 800);
  empty.show();
  empty.grab();
}

int ScreenMode(const QString& path, const QString& table) {
  WarmUp();
  Grid g(path, table);
  QElapsedTimer t;
  t.start();
  g.OpenAndPaint();
  const double ms = t.nsecsElapsed() / 1e6;
  const auto [hwm, rss] = Memory();
  std::printf("%.1f %.1f %.1f %d\n", ms, hwm, rss, g.ds.RecordCount());
  return 0;
}

double LayerLast(const QString& path, const QString& table, int& rows) {
  Grid g(path, table);
  QElapsedTimer t;
  t.start();
  g.OpenAndPaint();
  g.ds.Last();
  g.frame.grab();
  const double s = t.nsecsElapsed() / 1e9;
  rows = g.frame.gv->DataModel()->rowCount();
  return s;
}

// Every row of the same query through the C API, each column decoded (texts into QString).
double PlainFetch(const QString& path, const QString& table, int& rows) {
  FbConnection c;
  c.Attach(Params(path));
  isc_db_handle db = *c.Handle();
  ISC_STATUS_ARRAY st;
  isc_tr_handle tr = 0;
  static char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
  QElapsedTimer t;
  t.start();
  isc_start_transaction(st, &tr, 1, &db, sizeof tpb, tpb);
  Check(st);
  isc_stmt_handle stmt = 0;
  isc_dsql_allocate_statement(st, &db, &stmt);
  Check(st);
  XSQLDA* out = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(8)));
  out->version = SQLDA_VERSION1;
  out->sqln = 8;
  const QByteArray sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY ID").arg(QLatin1String(Columns), table).toUtf8();
  isc_dsql_prepare(st, &tr, &stmt, 0, sql.constData(), 3, out);
  Check(st);
  char bufs[8][256];
  short ind[8];
  for (int i = 0; i < 8; ++i) {
    out->sqlvar[i].sqldata = bufs[i];
    out->sqlvar[i].sqlind = &ind[i];
  }
  isc_dsql_execute(st, &tr, &stmt, 3, nullptr);
  Check(st);
  std::int64_t sum = 0;
  rows = 0;
  while (isc_dsql_fetch(st, &stmt, 3, out) == 0) {
    ISC_LONG id;
    std::memcpy(&id, bufs[0], 4);
    short len;
    std::memcpy(&len, bufs[1], 2);
    const QString name = QString::fromUtf8(bufs[1] + 2, len);
    ISC_INT64 betrag, nr;
    std::memcpy(&betrag, bufs[2], 8);
    ISC_TIMESTAMP ts;
    std::memcpy(&ts, bufs[3], 8);
    double menge;
    std::memcpy(&menge, bufs[4], 8);
    std::memcpy(&nr, bufs[5], 8);
    std::memcpy(&len, bufs[6], 2);
    const QString gruppe = QString::fromUtf8(bufs[6] + 2, len);
    short kz;
    std::memcpy(&kz, bufs[7], 2);
    sum += id + name.size() + betrag + (ts.timestamp_date - 15018) + std::int64_t(menge) + nr + gruppe.size() + kz;
    ++rows;
  }
  isc_dsql_free_statement(st, &stmt, DSQL_drop);
  isc_commit_transaction(st, &tr);
  const double s = t.nsecsElapsed() / 1e9;
  std::free(out);
  if (sum == 42)
    std::printf(" ");
  return s;
}

int LastMode(const QString& path, const QString& table) {
  WarmUp();
  constexpr int Rounds = 3;
  std::array<double, Rounds> layer{}, plain{};
  int layerRows = 0, plainRows = 0;
  for (int r = 0; r < Rounds; ++r) {
    if (r % 2 == 0) {
      layer[size_t(r)] = LayerLast(path, table, layerRows);
      plain[size_t(r)] = PlainFetch(path, table, plainRows);
    } else {
      plain[size_t(r)] = PlainFetch(path, table, plainRows);
      layer[size_t(r)] = LayerLast(path, table, layerRows);
    }
  }
  std::sort(layer.begin(), layer.end());
  std::sort(plain.begin(), plain.end());
  std::printf("%.3f %.3f %d %d %.1f\n", layer[Rounds / 2], plain[Rounds / 2], layerRows, plainRows, Memory().first);
  return 0;
}

// Runs this program in `mode` and returns the numbers of its one output line.
QList<double> Child(const QString& mode, const QString& path, const QString& table) {
  QProcess p;
  p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  p.start(QCoreApplication::applicationFilePath(), {mode, path, table});
  if (!p.waitForFinished(-1) || p.exitCode() != 0) {
    std::fprintf(stderr, "%s %s failed\n", qPrintable(mode), qPrintable(table));
    std::exit(1);
  }
  QList<double> r;
  for (const QByteArray& n : p.readAllStandardOutput().simplified().split(' '))
    r << n.toDouble();
  return r;
}

} // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 4 && args[1] == QLatin1String("screen"))
    return ScreenMode(args[2], args[3]);
  if (args.size() == 4 && args[1] == QLatin1String("last"))
    return LastMode(args[2], args[3]);

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("grid.fdb"));
  QElapsedTimer t;
  t.start();
  {
    FbConnection c;
    c.CreateDatabase(Params(path), 8192);
    CreateTable(c, QStringLiteral("G100K"), 100000);
    CreateTable(c, QStringLiteral("G1M"), 1000000);
    c.Detach();
  }
  std::printf("database of 100,000 and 1,000,000 rows (8 columns) made in %.1f s\n", t.nsecsElapsed() / 1e9);

  const QList<double> small = Child(QStringLiteral("screen"), path, QStringLiteral("G100K"));
  const QList<double> large = Child(QStringLiteral("screen"), path, QStringLiteral("G1M"));
  std::printf("first screen   %9s rows: %6.1f ms   peak %6.1f MiB   resident %6.1f MiB   rows fetched %d\n",
              "100,000", small[0], small[1], small[2], int(small[3]));
  std::printf("first screen   %9s rows: %6.1f ms   peak %6.1f MiB   resident %6.1f MiB   rows fetched %d\n",
              "1,000,000", large[0], large[1], large[2], int(large[3]));
  std::printf("goal: first screen within 100 ms; memory after it independent of the row count "
              "(peak differs by %+.1f MiB)\n",
              large[1] - small[1]);

  const QList<double> last = Child(QStringLiteral("last"), path, QStringLiteral("G1M"));
  std::printf("Last (grid)    %9s rows: %6.3f s   plain C-API fetch %6.3f s   ratio %.2fx   (rows %d / %d, peak %.0f MiB)\n",
              "1,000,000", last[0], last[1], last[0] / last[1], int(last[2]), int(last[3]), last[4]);
  std::printf("goal: Last within 1.3x the plain fetch\n");
  FbShutdown();
  return 0;
}

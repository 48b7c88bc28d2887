// The invoice list (Tam_Rechnungen) fetching its first 100 rows for a search text over 100,000
// invoices on an embedded database with the application's schema: the list's own refresh (the
// bound search statement opened, the grid's columns built) and every row of the result fetched.
// The database is filled once by one EXECUTE BLOCK in one transaction. Two search texts: one that
// many invoices hold in their project (the list stops after the 100 newest matches when it can
// walk the rows in list order) and one number that only one invoice holds (every row is read).
// Each is measured with the schema as it is, then again with a descending index on
// RE_RECHNUNG (DATUM, RECHNR), which the order of the list can use, unless the schema has one.
// Prints the median of 15 refreshes of each; goal: at most 100 ms for the first 100 rows.

#include "bench/BenchDatenbank.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/rechnungsliste/rechnungen.h"
#include "base/core/DateTime.h"
#include "base/db/FbConnection.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace quendrel;

namespace {

constexpr int Rechnungen = 100000;
constexpr int Runs = 15;
constexpr double GoalMs = 100;

using bench::exec;

std::int64_t value(const QString& sql) {
  base::FbTransaction tr(&app_data::Datenbank().db());
  base::FbQuery q(&app_data::Datenbank().db(), &tr);
  q.SetSQL(sql);
  q.ExecQuery();
  const std::int64_t v = q.Eof() ? 0 : q.Field(0).AsInt64();
  q.Close();
  tr.Commit();
  return v;
}

// 100 customers and 100,000 invoices over ten years, 20 invoices a day at most, each with a
// project of 20 kinds and head and foot texts as the edit dialog writes them.
void fill() {
  exec(QStringLiteral(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 100) DO BEGIN "
      "INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (:I, 'K-' || :I, 'Kunde ' || :I, 3); I = I + 1; END END"));
  exec(QStringLiteral(
           "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= %1) DO BEGIN "
           "INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, KOPFTEXT, FUSSTEXT, MWST, NETTO, BRUTTO, "
           "ERFASSTAM) VALUES (:I, 2, 'R-' || LPAD(:I, 7, '0'), 1 + MOD(:I, 100), "
           "DECODE(MOD(:I, 20), 0, 'Garage', 1, 'Dachsanierung', 2, 'Zaun', 3, 'Carport', 'Wartung ' || MOD(:I, 20)) "
           "|| ' Objekt ' || MOD(:I, 977), DATEADD(:I / 20 DAY TO DATE '2014-01-01'), "
           "'Sehr geehrte Damen und Herren,' || ASCII_CHAR(13) || ASCII_CHAR(10) || "
           "'für die ausgeführten Arbeiten erlauben wir uns zu berechnen:', "
           "'Zahlbar innerhalb von 14 Tagen ohne Abzug.' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'Vielen Dank für Ihren Auftrag.', "
           "0.19, MOD(:I, 5000) + 0.5, (MOD(:I, 5000) + 0.5) * 1.19, CURRENT_TIMESTAMP); I = I + 1; END END")
           .arg(Rechnungen));
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return (v[v.size() / 2] + v[(v.size() - 1) / 2]) / 2;
}

// Median milliseconds of the list's refresh for `suche` with every resulting row fetched; `rows`
// is the number of rows listed.
double measure(app::Tam_Rechnungen& liste, const QString& suche, int& rows) {
  liste.SetSuchstring(suche);
  liste.SuchStringTimer->stop(); // the refreshes below are the measured ones
  std::vector<double> ms;
  for (int i = 0; i <= Runs; ++i) {
    QElapsedTimer t;
    t.start();
    liste.BrowserRefresh();
    liste.dt->FetchAll();
    if (i > 0) // the first run warms the caches
      ms.push_back(double(t.nsecsElapsed()) / 1e6);
    rows = liste.dt->RecordCount();
  }
  return median(ms);
}

void report(const char* schema, app::Tam_Rechnungen& liste) {
  struct Fall {
    const char* name;
    const char* suche;
  };
  for (const Fall& f : {Fall{"project text, many matches", "garage"}, Fall{"one number, one match", "R-0042117"}}) {
    int rows = 0;
    const double ms = measure(liste, QString::fromLatin1(f.suche), rows);
    std::printf("%-34s %-28s %4d rows: median %8.1f ms (%d runs)%s\n", schema, f.name, rows, ms, Runs,
                rows == 100 ? (ms <= GoalMs ? "  goal met" : "  goal missed") : "");
  }
}

} // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir dir;
  // The list's settings go to a folder of this run, not to the user's.
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
  {
    QApplication application(argc, argv);
    bench::DatenbankAnlegen(dir.path());

    QElapsedTimer fuellen;
    fuellen.start();
    fill();
    std::printf("filled %d invoices in %.1f s\n", Rechnungen, double(fuellen.nsecsElapsed()) / 1e9);
    {
      app::Tam_Rechnungen liste;
      liste.SetUhr([] { return qint64(0); }); // no wait window between the runs
      liste.resize(1200, 800);
      liste.show();
      QTimer::singleShot(200, &application, &QApplication::quit);
      application.exec(); // the list's first showing builds it
      report("schema as it is:", liste);

      const std::int64_t absteigend = value(QStringLiteral(
          "SELECT COUNT(*) FROM RDB$INDICES I WHERE I.RDB$RELATION_NAME = 'RE_RECHNUNG' AND I.RDB$INDEX_TYPE = 1 "
          "AND (SELECT LIST(TRIM(S.RDB$FIELD_NAME)) FROM (SELECT S.RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS S "
          "WHERE S.RDB$INDEX_NAME = I.RDB$INDEX_NAME ORDER BY S.RDB$FIELD_POSITION) S) = 'DATUM,RECHNR'"));
      if (absteigend == 0) {
        liste.qlxTrennen();
        exec(QStringLiteral("CREATE DESCENDING INDEX BENCH_RECHNUNG_DATUM_DESC ON RE_RECHNUNG (DATUM, RECHNR)"));
        report("with DESC index (DATUM, RECHNR):", liste);
      }
      liste.qlxTrennen();
    }
    app_data::ModuleFreigeben();
  }
  base::FbShutdown();
  return 0;
}

// The Datanorm import of a generated supplier set on embedded databases with the application's
// schema: 1,000,000 articles, each with an "A;N" record naming its long text by a text key and
// the "T;N" long-text record of that key right behind it in DATANORM.001, their prices in "P;A"
// records of three articles each in DATPREIS.001 (list prices less the group's discount, every
// third a net price), and 50 discount groups in DATANORM.RAB.
//
// Measured in this order, each on a database of its own copied from one fresh schema:
//  1. a set of 100,000 articles imported into an empty database (peak memory of a small file);
//  2. the 1,000,000 set imported into an empty database;
//  3. the same set imported again into that, now filled, database (every article updated);
//  4. the plain prepared INSERT of the same 1,000,000 final rows in one transaction.
// Prints records (lines) per second of each import, the plain insert's rows per second, the
// ratio of import time to plain-insert time, and the process's peak memory (ru_maxrss) after each
// step. Goals: at least 100,000 records per second; at most 1.5 times the plain insert; the peak
// within its bound, whatever the file size.
//
// What bounds the memory: the files are streamed, so the program's own part stays the same. The
// engine's part grows with the rows a run writes until its page cache is full: the import has its
// connection attach anew for FbEmbeddedPageBuffers pages (128 MiB at the 4 KiB pages of the
// program's databases), which the staging table's pages and the catalogue's fill.
// The apply's join adds the engine's sort memory (TempCacheLimit, 64 MiB by default), beyond which
// it sorts in files. A small set fills part of the cache, a large one all of it: the peak grows
// with the file size up to that bound and no further.

#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/database/dm_DatenbankStruktur.h"
#include "app/data/datanorm/dm_ImportDatanorm.h"
#include "base/core/CommandLine.h"
#include "base/core/Currency.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/sys/ql7_sys.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

using namespace quendrel;

namespace {

// The sizes of the large and the small set; a first argument sets the large one (the small one is
// a tenth of it) for quicker runs.
int Gross = 1000000;
int Klein = 100000;
constexpr int Gruppen = 50;
constexpr double GoalRecords = 100000;
constexpr double GoalRatio = 1.5;

const char* const Einheiten[] = {"STK", "KG", "m", "qm", "Rolle"};

long PeakMiB() {
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_maxrss / 1024;
}

QString writeConf(const QString& folder, const QString& name, const QString& database) {
  const QString conf = folder + QLatin1Char('/') + name + QStringLiteral(".IBConf");
  QFile f(conf);
  f.open(QIODevice::WriteOnly);
  f.write(("DATABASE=" + database + "\r\n").toUtf8());
  return conf;
}

// For measuring only, two environment variables change the header of the bench's database copies
// (never a user's database): BENCH_FORCED_WRITES=0 turns forced writes off, BENCH_PAGE_BUFFERS=n
// sets the page cache to n pages.
void DatenbankEinstellen(const QString& datei) {
  const QByteArray fw = qgetenv("BENCH_FORCED_WRITES");
  const int puffer = qEnvironmentVariableIntValue("BENCH_PAGE_BUFFERS");
  if (fw.isEmpty() && puffer <= 0)
    return;
  base::FbDpb dpb;
  dpb.addString(isc_dpb_user_name, "SYSDBA");
  dpb.addString(isc_dpb_config, "Providers=Engine12");
  if (!fw.isEmpty())
    dpb.addInt(isc_dpb_force_write, fw.toInt() != 0 ? 1 : 0);
  if (puffer > 0)
    dpb.addInt(isc_dpb_set_page_buffers, puffer);
  const QByteArray name = datei.toUtf8();
  ISC_STATUS_ARRAY st;
  isc_db_handle h = 0;
  isc_attach_database(st, short(name.size()), name.constData(), &h, dpb.length(), dpb.data());
  base::FbCheck(st);
  isc_detach_database(st, &h);
}

QByteArray Nr(int i) { return QByteArray::number(1000000 + i); }

// The fixed-width header of a Datanorm 4 file: the version "04" in columns 124-125.
QByteArray Kopf(const QByteArray& text) {
  return ("V 131226" + text).leftJustified(123, ' ') + "04EUR\r\n";
}
int Rabatt(int gruppe) { return (gruppe * 137) % 4000; } // hundredths of a percent
int Preis(int i) { return 100 + (i * 7919) % 250000; }   // cents
int Gruppe(int i) { return i % Gruppen; }

// The supplier set of `anzahl` articles in `ordner` (code page 850 text; umlauts as its bytes).
// Returns the number of record lines (headers not counted).
qint64 Erzeugen(const QString& ordner, int anzahl) {
  QDir().mkpath(ordner);
  qint64 zeilen = 0;
  {
    QFile rab(ordner + QStringLiteral("/DATANORM.RAB"));
    rab.open(QIODevice::WriteOnly);
    for (int g = 0; g < Gruppen; ++g)
      rab.write("R;N;G" + QByteArray::number(g) + ";;" + QByteArray::number(Rabatt(g)) + ";Gruppe " +
                QByteArray::number(g) + "\r\n");
  }
  QFile artikel(ordner + QStringLiteral("/DATANORM.001"));
  artikel.open(QIODevice::WriteOnly);
  QByteArray puffer;
  puffer += Kopf("Bench Lieferant");
  for (int i = 0; i < anzahl; ++i) {
    const QByteArray nr = Nr(i);
    puffer += "A;N;" + nr + ";00;Kupferrohr " + QByteArray::number(i % 100) + " x 1;Stange " +
              QByteArray::number(i % 7) + " m Gr\x94\xE1" "e;1;" + QByteArray::number(i % 4) + ";" +
              Einheiten[i % 5] + ";" + QByteArray::number(Preis(i)) + ";G" + QByteArray::number(Gruppe(i)) +
              ";004;TX" + nr + "\r\n";
    puffer += "T;N;TX" + nr + ";;1;;Langtext Zeile eins " + QByteArray::number(i) + ";2;;Zeile zwei f\x81r " + nr +
              "\r\n";
    zeilen += 2;
    if (puffer.size() > (1 << 20)) {
      artikel.write(puffer);
      puffer.clear();
    }
  }
  artikel.write(puffer);
  artikel.close();
  puffer.clear();
  QFile preise(ordner + QStringLiteral("/DATPREIS.001"));
  preise.open(QIODevice::WriteOnly);
  puffer += Kopf("Bench Preise");
  for (int i = 0; i < anzahl; i += 3) {
    puffer += "P;A";
    for (int k = 0; k < 3; ++k) {
      const int j = i + k;
      if (k > 0)
        puffer += ";;;;";
      if (j < anzahl)
        puffer += ";" + Nr(j) + ";" + (k == 2 ? "2" : "1") + ";" + QByteArray::number(Preis(j) + 50) + ";;G" +
                  QByteArray::number(Gruppe(j));
      else
        puffer += ";;;;;";
    }
    puffer += "\r\n";
    ++zeilen;
    if (puffer.size() > (1 << 20)) {
      preise.write(puffer);
      puffer.clear();
    }
  }
  preise.write(puffer);
  return zeilen;
}

void Oeffnen(const QString& conf) {
  app_data::ModuleFreigeben();
  app_data::Datenbank().OpenDB(conf);
}

void Import(const char* name, const QString& conf, const QString& ordner, const QString& vorsilbe, double& sekunden) {
  Oeffnen(conf);
  QElapsedTimer t;
  t.start();
  const int zeilen = app_data::dmImportDatanorm().Importieren(vorsilbe, ordner + QStringLiteral("/DATANORM.001"));
  sekunden = double(t.nsecsElapsed()) / 1e9;
  const double rate = zeilen / sekunden;
  std::printf("%-44s %9d records in %6.1f s: %8.0f records/s%s, peak %ld MiB\n", name, zeilen, sekunden, rate,
              rate >= GoalRecords ? "  goal met" : "  goal missed", PeakMiB());
  std::fflush(stdout);
}

// The rows the import writes, inserted by one prepared INSERT in one transaction.
double PlainInsert(const QString& conf, int anzahl) {
  Oeffnen(conf);
  base::FbConnection* db = &app_data::Datenbank().db();
  // The page cache the import runs with.
  db->EnsurePageBuffers(base::FbEmbeddedPageBuffers);
  base::FbTransaction tr(db);
  base::FbQuery q(db, &tr);
  q.SetSQL(QStringLiteral(
      "INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, TEXT, EKP, PKZ, KENNUNG, EINHEIT, DNWGR, DNRAB, STATUS, DNPREIS) "
      "VALUES (NEXT VALUE FOR RE_ARTIKEL, :ARTNR, :KURZ, :TEXT, :EKP, :PKZ, 1, :EINHEIT, :DNWGR, :DNRAB, 0, :DNPREIS)"));
  QElapsedTimer t;
  t.start();
  tr.Start();
  // The parameters looked up once, as the import does, so the loop measures the engine's work.
  base::FbParam artnr = q.ParamByName(QStringLiteral("ARTNR")), kurzP = q.ParamByName(QStringLiteral("KURZ")),
                text = q.ParamByName(QStringLiteral("TEXT")), ekp = q.ParamByName(QStringLiteral("EKP")),
                dnpreis = q.ParamByName(QStringLiteral("DNPREIS")), pkz = q.ParamByName(QStringLiteral("PKZ")),
                einheit = q.ParamByName(QStringLiteral("EINHEIT")), dnwgr = q.ParamByName(QStringLiteral("DNWGR")),
                dnrab = q.ParamByName(QStringLiteral("DNRAB"));
  for (int i = 0; i < anzahl; ++i) {
    const QString nr = QString::fromLatin1(Nr(i));
    const QString kurz = QStringLiteral("Kupferrohr %1 x 1").arg(i % 100);
    artnr.SetString(QStringLiteral("AB") + nr);
    kurzP.SetString(kurz);
    text.SetString(kurz + QStringLiteral("\r\nStange %1 m Größe\r\nLangtext Zeile eins %2\r\nZeile zwei für ")
                              .arg(i % 7)
                              .arg(i) +
                   nr);
    // The list price of the article record stays beside a net price of the price file.
    const int rabatt = Rabatt(Gruppe(i));
    const qint64 cent = Preis(i) + 50;
    const bool netto = i % 3 == 2;
    ekp.SetCurrency(base::Currency::FromCents(netto ? cent : cent * (10000 - rabatt) / 10000));
    dnpreis.SetCurrency(base::Currency::FromCents(netto ? Preis(i) : cent));
    pkz.SetInteger(i % 3 == 2 ? 2 : 1);
    einheit.SetString(QString::fromLatin1(Einheiten[i % 5]));
    dnwgr.SetString(QStringLiteral("G%1").arg(Gruppe(i)));
    dnrab.SetCurrency(base::Currency::FromRaw(qint64(rabatt) * 100));
    q.ExecQuery();
  }
  tr.Commit();
  const double sekunden = double(t.nsecsElapsed()) / 1e9;
  std::printf("%-44s %9d rows    in %6.1f s: %8.0f rows/s, peak %ld MiB\n", "plain prepared INSERT of the same rows", anzahl,
              sekunden, anzahl / sekunden, PeakMiB());
  std::fflush(stdout);
  return sekunden;
}

} // namespace

int main(int argc, char** argv) {
  QTemporaryDir dir;
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
  qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
  if (argc > 1 && std::atoi(argv[1]) >= 10) {
    Gross = std::atoi(argv[1]);
    Klein = Gross / 10;
  }
  {
    QCoreApplication application(argc, argv);
    base::SetStartParameters({});
    base::InitSystemdatum();
    base::InitSys();

    const QString leer = dir.filePath(QStringLiteral("leer.fdb"));
    {
      app_data::TDatenbankStruktur struktur;
      struktur.OpenDatenbank(writeConf(dir.path(), QStringLiteral("leer"), leer), false);
    }
    QStringList confs;
    for (const char* name : {"klein", "gross", "plain"}) {
      const QString db = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".fdb"));
      QFile::copy(leer, db);
      DatenbankEinstellen(db);
      confs << writeConf(dir.path(), QString::fromLatin1(name), db);
    }
    app_data::Datenbank().SetEigeneDateienDir(dir.filePath(QStringLiteral("Dokumente")));

    const long basis = PeakMiB();
    QElapsedTimer erzeugen;
    erzeugen.start();
    const QString klein = dir.filePath(QStringLiteral("klein"));
    const QString gross = dir.filePath(QStringLiteral("gross"));
    Erzeugen(klein, Klein);
    const qint64 zeilen = Erzeugen(gross, Gross);
    std::printf("generated %d and %d articles (%lld record lines, %lld MB) in %.1f s, peak %ld MiB\n", Klein, Gross,
                zeilen, (QFileInfo(gross + QStringLiteral("/DATANORM.001")).size() +
                         QFileInfo(gross + QStringLiteral("/DATPREIS.001")).size()) / 1000000,
                double(erzeugen.nsecsElapsed()) / 1e9, PeakMiB());

    double s = 0, leerS = 0, gefuelltS = 0;
    const QByteArray kleinName = "import " + QByteArray::number(Klein) + " articles, empty database";
    const QByteArray grossName = "import " + QByteArray::number(Gross) + " articles, ";
    Import(kleinName.constData(), confs[0], klein, QStringLiteral("AB"), s);
    const long peakKlein = PeakMiB();
    Import((grossName + "empty database").constData(), confs[1], gross, QStringLiteral("AB"), leerS);
    const long peakGross = PeakMiB();
    Import((grossName + "filled database").constData(), confs[1], gross, QStringLiteral("AB"), gefuelltS);
    const double plain = PlainInsert(confs[2], Gross);
    app_data::ModuleFreigeben();

    std::printf("import / plain insert: empty %.2f, filled %.2f (goal at most %.1f)%s\n", leerS / plain,
                gefuelltS / plain, GoalRatio, leerS / plain <= GoalRatio && gefuelltS / plain <= GoalRatio ? "  goal met" : "  goal missed");
    // The bound: the process before the imports, the page cache and the sort memory.
    const long cache = long(base::FbEmbeddedPageBuffers) * 4096 / (1024 * 1024);
    const long sortierung = 64;
    const long grenze = basis + cache + sortierung;
    std::printf("peak memory after %d articles %ld MiB, after %d articles %ld MiB\n", Klein, peakKlein, Gross, peakGross);
    std::printf("memory bound: %ld MiB before the imports + page cache %ld MiB + sort memory %ld MiB = %ld MiB%s\n",
                basis, cache, sortierung, grenze, peakGross <= grenze ? "  goal met" : "  goal missed");
  }
  base::FbShutdown();
  return 0;
}

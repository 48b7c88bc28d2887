// A Datanorm re-import of 50,000 articles (one in 50 changed) killed with SIGKILL at a random
// moment, in a child process of its own: afterwards `gfix -v -full` finds no error in the
// database, the catalogue is either the one before the import or the one of the new files, and
// the next import runs.
//
// Rounds: QUENDREL_DATANORM_KILLS (3 unless set; scripts/datanorm-kill-test.sh runs 20).
// QUENDREL_DATANORM_GEAENDERT=1 changes every article: the case that docs/transactions.md
// describes as still exposed while the changes are applied.

#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/datanorm/dm_ImportDatanorm.h"
#include "base/core/CommandLine.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestChild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>

using namespace quendrel;

namespace {

constexpr const char* cRolle = "QUENDREL_DATANORM_ROLLE";
constexpr const char* cConf = "QUENDREL_DATANORM_CONF";
constexpr const char* cDatei = "QUENDREL_DATANORM_DATEI";
constexpr int Artikel = 50000;

// Every how many articles the re-import changes one; QUENDREL_DATANORM_GEAENDERT sets it (1:
// every article).
int Geaendert() {
  const int n = qEnvironmentVariableIntValue("QUENDREL_DATANORM_GEAENDERT");
  return n > 0 ? n : 50;
}
int AnzahlGeaendert() { return (Artikel + Geaendert() - 1) / Geaendert(); }

// A supplier's files of `Artikel` articles: an "A;N" record with its "T;N" long text each, the
// list price in cents. The new set names every article again; every Geaendert()-th has its price
// raised by 10,000.00 and its texts worded anew, as a supplier's update does.
QString Erzeugen(const QString& ordner, bool neu) {
  QDir().mkpath(ordner);
  QFile f(ordner + QStringLiteral("/DATANORM.001"));
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  QByteArray puffer = QByteArray("V 131226Testlieferant").leftJustified(123, ' ') + "04EUR\r\n";
  for (int i = 0; i < Artikel; ++i) {
    const bool anders = neu && i % Geaendert() == 0;
    const QByteArray wort = anders ? "neu" : "alt";
    const QByteArray nr = QByteArray::number(100000 + i);
    const QByteArray preis = QByteArray::number((anders ? 1000000 : 0) + 100 + (i * 7919) % 250000);
    puffer += "A;N;" + nr + ";00;Rohr " + wort + " " + QByteArray::number(i % 100) + ";Stange " +
              QByteArray::number(i % 7) + " m;1;0;STK;" + preis + ";G" + QByteArray::number(i % 50) + ";004;TX" + nr +
              "\r\n";
    puffer += "T;N;TX" + nr + ";;1;;Langtext " + wort + " " + QByteArray::number(i) + ";2;;Zeile zwei " + wort +
              "\r\n";
  }
  f.write(puffer);
  return f.fileName();
}

// "alt", "neu" or what else the catalogue is: rows, rows at new prices, rows with new texts,
// rows not active.
QString Katalog(test::AppTestDatenbank& db) {
  const QString stand =
      db.Value(QStringLiteral("SELECT COUNT(*) || '/' || SUM(IIF(DNPREIS >= 10000, 1, 0)) || '/' || "
                              "SUM(IIF(KURZ STARTING WITH 'Rohr neu' AND TEXT CONTAINING 'Langtext neu', 1, 0)) || '/' || "
                              "SUM(IIF(STATUS = 0, 0, 1)) FROM RE_ARTIKEL WHERE ARTNR STARTING WITH 'AB'"));
  const QString n = QString::number(Artikel), g = QString::number(AnzahlGeaendert());
  if (stand == n + QStringLiteral("/0/0/0"))
    return QStringLiteral("alt");
  if (stand == n + QLatin1Char('/') + g + QLatin1Char('/') + g + QStringLiteral("/0"))
    return QStringLiteral("neu");
  return stand;
}

// `gfix -v -full`: its report, empty when the database is valid. The errors are what counts:
// warnings (an orphan page, pointer-page bits behind a data page's state) are what the engine
// leaves after any crash and sets right itself; they are printed with the round.
struct Pruefung {
  QString fehler, bericht;
};
Pruefung Pruefen(const QString& datei) {
  const QString gfix = QStandardPaths::findExecutable(QStringLiteral("gfix"));
  EXPECT_FALSE(gfix.isEmpty()) << "gfix is not installed";
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(gfix, {QStringLiteral("-v"), QStringLiteral("-full"), datei});
  EXPECT_TRUE(p.waitForFinished(300000));
  Pruefung r;
  r.bericht = QString::fromLocal8Bit(p.readAll()).simplified();
  if (p.exitCode() != 0)
    r.fehler = QStringLiteral("gfix exit %1: %2").arg(p.exitCode()).arg(r.bericht);
  static const QRegularExpression zeile(QStringLiteral("Number of [a-z ]*errors\\s*:\\s*[1-9][0-9]*"));
  for (auto it = zeile.globalMatch(r.bericht); it.hasNext();)
    r.fehler += it.next().captured() + QLatin1Char(' ');
  return r;
}

void Starten(QProcess& p, const QString& conf, const QString& datei) {
  test::StartTestChild(p, QStringLiteral("DatanormImportKilled.AtARandomMomentLeavesTheCatalogueOldOrNewAndTheDatabaseValid"),
                       {{QString::fromLatin1(cRolle), QStringLiteral("IMPORT")},
                        {QString::fromLatin1(cConf), conf},
                        {QString::fromLatin1(cDatei), datei}});
}

} // namespace

TEST(DatanormImportKilled, AtARandomMomentLeavesTheCatalogueOldOrNewAndTheDatabaseValid) {
  if (qEnvironmentVariable(cRolle) == QLatin1String("IMPORT")) {
    test::RecordingUi ui;
    base::SetStartParameters({});
    app_data::Datenbank().OpenDB(qEnvironmentVariable(cConf));
    std::cout << "START" << std::endl;
    app_data::dmImportDatanorm().Importieren(QStringLiteral("AB"), qEnvironmentVariable(cDatei));
    std::cout << "FERTIG" << std::endl;
    app_data::ModuleFreigeben();
    std::exit(0);
  }

  test::AppTestDatenbank db;
  test::RecordingUi ui;
  QTemporaryDir dir;
  const QString alt = Erzeugen(dir.filePath(QStringLiteral("alt")), false);
  const QString neu = Erzeugen(dir.filePath(QStringLiteral("neu")), true);
  ASSERT_EQ(app_data::dmImportDatanorm().Importieren(QStringLiteral("AB"), alt), 2 * Artikel);
  ASSERT_EQ(Katalog(db), QStringLiteral("alt"));

  const QString conf = app_data::Datenbank().GetIBConfName();
  const QString datei = app_data::Datenbank().db().Params().database;
  const QString vorher = dir.filePath(QStringLiteral("vorher.fdb"));
  // The embedded engine opens the file for one process at a time.
  app_data::ModuleFreigeben();
  ASSERT_TRUE(QFile::copy(datei, vorher));

  // One run to its end: its length sets the moments of the kills.
  qint64 dauer = 0;
  {
    QProcess p;
    Starten(p, conf, neu);
    ASSERT_TRUE(p.waitForStarted(30000));
    ASSERT_TRUE(p.waitForReadyRead(120000));
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(p.waitForFinished(600000));
    dauer = t.elapsed();
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().contains("FERTIG"));
    EXPECT_EQ(Pruefen(datei).bericht, QString());
    app_data::Datenbank().OpenDB(conf);
    EXPECT_EQ(Katalog(db), QStringLiteral("neu"));
    app_data::ModuleFreigeben();
  }

  const int runden = qEnvironmentVariableIsSet("QUENDREL_DATANORM_KILLS") ? qEnvironmentVariableIntValue("QUENDREL_DATANORM_KILLS") : 3;
  // The moments uniform over the run's length; the seed is printed, QUENDREL_DATANORM_SEED
  // repeats it.
  const std::uint64_t seed = qEnvironmentVariableIsSet("QUENDREL_DATANORM_SEED")
                                 ? qEnvironmentVariable("QUENDREL_DATANORM_SEED").toULongLong()
                                 : std::random_device{}();
  std::cout << "seed " << seed << std::endl;
  std::mt19937_64 zufall(seed);
  std::uniform_int_distribution<qint64> verteilung(0, dauer);
  int alte = 0, neue = 0;
  for (int runde = 1; runde <= runden; ++runde) {
    ASSERT_TRUE(QFile::remove(datei));
    ASSERT_TRUE(QFile::copy(vorher, datei));
    QFile::setPermissions(datei, QFile::ReadOwner | QFile::WriteOwner);
    QProcess p;
    Starten(p, conf, neu);
    ASSERT_TRUE(p.waitForStarted(30000));
    QByteArray ausgabe;
    while (!ausgabe.contains("START") && p.waitForReadyRead(120000))
      ausgabe += p.readAllStandardOutput();
    const qint64 moment = verteilung(zufall);
    QThread::msleep(quint64(moment));
    ::kill(pid_t(p.processId()), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(30000));
    ausgabe += p.readAllStandardOutput();

    const Pruefung pruefung = Pruefen(datei);
    EXPECT_EQ(pruefung.fehler, QString()) << "round " << runde << ", killed after " << moment << " of " << dauer << " ms";
    app_data::Datenbank().OpenDB(conf);
    const QString stand = Katalog(db);
    std::cout << "round " << runde << ": killed after " << moment << " of " << dauer << " ms, catalogue "
              << stand.toStdString() << ", gfix: " << (pruefung.bericht.isEmpty() ? "clean" : pruefung.bericht.toStdString())
              << std::endl;
    if (stand == QLatin1String("alt"))
      ++alte;
    else if (stand == QLatin1String("neu"))
      ++neue;
    else
      ADD_FAILURE() << "round " << runde << ": the catalogue is neither old nor new: " << stand.toStdString();
    app_data::ModuleFreigeben();
  }
  std::cout << "old: " << alte << ", new: " << neue << std::endl;

  // The next import after a kill runs and gives the new catalogue.
  app_data::Datenbank().OpenDB(conf);
  EXPECT_EQ(app_data::dmImportDatanorm().Importieren(QStringLiteral("AB"), neu), 2 * Artikel);
  EXPECT_EQ(Katalog(db), QStringLiteral("neu"));
  app_data::ModuleFreigeben();
  EXPECT_EQ(Pruefen(datei).fehler, QString());
  app_data::Datenbank().OpenDB(conf);
}

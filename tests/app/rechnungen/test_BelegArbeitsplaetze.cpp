// Saves of several processes: two workstations on the Firebird server of QUENDREL_TEST_SERVER
// (skipped without it) saving invoices at the same time, and a process killed with SIGKILL in the
// middle of saving 200 positions on an embedded database. The children are this test program
// started again with a role in the environment.

#include "tests/app/rechnungen/RechnungenTest.h"

#include "app/data/common/dm_OT.h"
#include "app/data/database/ModulRegister.h"
#include "app/database/dm_DatenbankStrukturIBC.h"
#include "app/data/start/DatenbankStart.h"
#include "base/core/CommandLine.h"
#include "base/db/FbConnection.h"
#include "base/db/ql7_fib.h"
#include "tests/support/TestChild.h"
#include "tests/support/db/TempDatabase.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <iostream>

using namespace quendrel;
using base::Currency;

namespace quendrel::test {
namespace {

const char* const cRolle = "QUENDREL_BELEG_ROLLE";
const char* const cConf = "QUENDREL_BELEG_CONF";

// The net amount of position k (1-based) of a saved invoice: distinct cents so a lost or
// doubled position changes the total.
Currency PositionsNetto(int k) { return Currency::FromCents(100 + k); }

// Saves one invoice of aAnzahl positions with aNummer (a new number on every duplicate when
// aNeueNummer); its ID. Commits.
int RechnungSpeichern(int aAnzahl, QString aNummer, bool aNeueNummer, bool aAnkuendigen) {
  BelegSitzung s;
  s.NeuerKopf(2, aNummer);
  for (int k = 1; k <= aAnzahl; ++k)
    s.Position(1, k, PositionsNetto(k));
  if (aAnkuendigen)
    std::cout << "SPEICHERT " << aNummer.toStdString() << std::endl;
  for (;;) {
    try {
      if (s.beleg.Speichern() == app::TBeleg::TSpeichernErgebnis::Gespeichert)
        break;
      if (!aNeueNummer)
        return 0;
      std::cout << "DOPPELT" << std::endl;
      s.dt.FieldByName(QStringLiteral("RECHNR"))->SetAsString(app::dmOT().NeueRechnungsNummer(s.qu));
    } catch (const base::EFbError& e) {
      // The lock wait of this transaction ran out: try again, as a user would.
      std::cout << "WARTET " << e.gdscode() << std::endl;
    }
  }
  const int id = s.beleg.KopfID();
  s.tr.Commit();
  return id;
}

// The connection of a child: the program's start road (the first one creates a server database).
bool Verbinden(const QString& conf) {
  base::SetStartParameters({QStringLiteral("Datenbank=") + conf});
  app::TDatenbank& d = app::ModulEinsetzen(std::make_unique<app::TDatenbank>(
      [](const QString& c, bool mitLogfile, const std::function<void()>& korrektur) {
        return app::OpenDatenbankStruktur(c, mitLogfile, korrektur);
      }));
  d.SetEigeneDateienDir(QFileInfo(conf).path() + QStringLiteral("/Dokumente_") + QString::number(QCoreApplication::applicationPid()));
  return Verbunden(d, true);
}

// One workstation: for aSekunden, invoices of 1 to 5 positions with numbers from the numbering;
// "GESPEICHERT <id> <positions>" for each.
int Arbeitsplatz(const QString& conf, int aSekunden) {
  RecordingUi ui;
  if (!Verbinden(conf)) {
    std::cout << "NICHT VERBUNDEN " << ui.lastText().toStdString() << std::endl;
    return 2;
  }
  const QDeadlineTimer ende(qint64(aSekunden) * 1000);
  while (!ende.hasExpired()) {
    const int anzahl = 1 + QRandomGenerator::global()->bounded(5);
    QString nummer;
    {
      base::FbTransaction tr(&app::Datenbank().db());
      base::FbReadScope lesen(tr);
      base::FbQuery q(&app::Datenbank().db(), &tr);
      nummer = app::dmOT().NeueRechnungsNummer(q);
    }
    const int id = RechnungSpeichern(anzahl, nummer, true, false);
    std::cout << "GESPEICHERT " << id << ' ' << anzahl << std::endl;
  }
  app::ModuleFreigeben();
  return 0;
}

// The fixture rows the children need, written once by the first start.
void StammdatenAnlegen() {
  base::FbTransactionScope scope(app::Datenbank().tr());
  base::QuExec(app::Datenbank().qu(), QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (1000, 'K-T', 'Testkunde', 3)"));
  base::QuExec(app::Datenbank().qu(), QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, KENNUNG) VALUES (2000, 'ART-1', 'Schraube', 1)"));
  scope.Commit();
}

void Starten(QProcess& p, const QString& rolle, const QString& conf, const QString& filter) {
  test::StartTestChild(p, filter, {{QString::fromLatin1(cRolle), rolle}, {QString::fromLatin1(cConf), conf}});
}

TEST(BelegArbeitsplaetze, TwoWorkstationsSaveAtOnceWithoutDuplicateNumbersOrPositions) {
  const QString rolle = qEnvironmentVariable(cRolle);
  if (rolle == QLatin1String("ANLEGEN")) {
    RecordingUi ui;
    const bool ok = Verbinden(qEnvironmentVariable(cConf));
    if (ok)
      StammdatenAnlegen();
    app::ModuleFreigeben();
    std::exit(ok ? 0 : 2);
  }
  if (rolle == QLatin1String("ARBEITSPLATZ"))
    std::exit(Arbeitsplatz(qEnvironmentVariable(cConf), 30));
  const ServerTestSettings s = ServerSettings();
  if (!s.available())
    GTEST_SKIP() << "QUENDREL_TEST_SERVER not set";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString datenbank =
      s.dir + QStringLiteral("/quendrel_belege_%1.fdb").arg(QCoreApplication::applicationPid());
  const QString conf = test::WriteServerConfigFile(s, dir.path(), datenbank);
  const QString filter = QStringLiteral("BelegArbeitsplaetze.TwoWorkstationsSaveAtOnceWithoutDuplicateNumbersOrPositions");
  {
    QProcess anlegen;
    Starten(anlegen, QStringLiteral("ANLEGEN"), conf, filter);
    ASSERT_TRUE(anlegen.waitForFinished(180000));
    ASSERT_EQ(anlegen.exitCode(), 0) << anlegen.readAllStandardOutput().constData();
  }

  QProcess a, b;
  Starten(a, QStringLiteral("ARBEITSPLATZ"), conf, filter);
  Starten(b, QStringLiteral("ARBEITSPLATZ"), conf, filter);
  ASSERT_TRUE(a.waitForFinished(180000));
  ASSERT_TRUE(b.waitForFinished(180000));
  const QByteArray ausgabe = a.readAllStandardOutput() + b.readAllStandardOutput();
  EXPECT_EQ(a.exitCode(), 0) << ausgabe.constData();
  EXPECT_EQ(b.exitCode(), 0) << ausgabe.constData();

  // What each workstation says it saved: ID -> positions.
  QMap<int, int> gespeichert;
  for (const QByteArray& zeile : ausgabe.split('\n'))
    if (zeile.startsWith("GESPEICHERT ")) {
      const QList<QByteArray> teile = zeile.trimmed().split(' ');
      gespeichert.insert(teile.at(1).toInt(), teile.at(2).toInt());
    }
  EXPECT_GT(gespeichert.size(), 10) << ausgabe.constData();
  std::cout << "saved: " << gespeichert.size() << ", duplicate numbers refused under the lock: "
            << ausgabe.count("DOPPELT") << std::endl;

  base::FbConnectParams params;
  params.database = s.server + "/" + s.port + ":" + datenbank;
  params.userName = s.user;
  params.password = s.password;
  base::FbConnection c;
  c.Attach(params);
  {
    base::FbTransaction tr(&c);
    base::FbReadScope lesen(tr);
    base::FbQuery q(&c, &tr);
    q.SetSQL(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT UPPER(RECHNR)) FROM RE_RECHNUNG"));
    q.ExecQuery();
    EXPECT_EQ(q.Field(0).AsInteger(), gespeichert.size());
    EXPECT_EQ(q.Field(1).AsInteger(), gespeichert.size()) << "duplicate numbers";
    q.Close();
    // Every invoice has exactly its positions 1..n with their amounts, and its total.
    q.SetSQL(QStringLiteral("SELECT K.ID, COUNT(X.ID), COUNT(DISTINCT X.POS), SUM(X.NETTO), K.NETTO FROM RE_RECHNUNG K "
                            "LEFT JOIN RE_REX X ON X.RECH_ID = K.ID GROUP BY K.ID, K.NETTO"));
    q.ExecQuery();
    int geprueft = 0;
    for (; !q.Eof(); q.Next(), ++geprueft) {
      const int id = q.Field(0).AsInteger();
      ASSERT_TRUE(gespeichert.contains(id)) << id;
      const int n = gespeichert.value(id);
      Currency summe;
      for (int k = 1; k <= n; ++k)
        summe += PositionsNetto(k);
      EXPECT_EQ(q.Field(1).AsInteger(), n) << "invoice " << id;
      EXPECT_EQ(q.Field(2).AsInteger(), n) << "invoice " << id;
      EXPECT_EQ(q.Field(3).AsCurrency(), summe) << "invoice " << id;
      EXPECT_EQ(q.Field(4).AsCurrency(), summe) << "invoice " << id;
    }
    q.Close();
    EXPECT_EQ(geprueft, gespeichert.size());
  }
  c.DropDatabase();
}

TEST(BelegArbeitsplaetze, AnAbortedProcessLeavesTheDocumentWholeOrNotAtAll) {
  if (qEnvironmentVariable(cRolle) == QLatin1String("ABBRUCH")) {
    RecordingUi ui;
    base::SetStartParameters({});
    app::Datenbank().OpenDB(qEnvironmentVariable(cConf));
    const QString nummer = qEnvironmentVariable("QUENDREL_BELEG_NUMMER");
    RechnungSpeichern(200, nummer, false, true);
    std::cout << "FERTIG" << std::endl;
    app::ModuleFreigeben();
    std::exit(0);
  }

  AppTestDatenbank db;
  db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (1000, 'K-T', 'Testkunde', 3)"));
  db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, KENNUNG) VALUES (2000, 'ART-1', 'Schraube', 1)"));
  const QString conf = app::Datenbank().GetIBConfName();
  Currency summe;
  for (int k = 1; k <= 200; ++k)
    summe += PositionsNetto(k);

  int ganz = 0, fehlt = 0;
  for (int runde = 1; runde <= 5; ++runde) {
    const QString nummer = QStringLiteral("K-%1").arg(runde);
    // The embedded engine opens the file for one process at a time.
    app::Datenbank().CloseDB();
    QProcess p;
    qputenv("QUENDREL_BELEG_NUMMER", nummer.toUtf8());
    Starten(p, QStringLiteral("ABBRUCH"), conf,
            QStringLiteral("BelegArbeitsplaetze.AnAbortedProcessLeavesTheDocumentWholeOrNotAtAll"));
    qunsetenv("QUENDREL_BELEG_NUMMER");
    ASSERT_TRUE(p.waitForStarted(30000));
    QByteArray ausgabe;
    while (!ausgabe.contains("SPEICHERT ") && p.waitForReadyRead(120000))
      ausgabe += p.readAllStandardOutput();
    ASSERT_TRUE(ausgabe.contains("SPEICHERT ")) << ausgabe.constData();
    QThread::msleep(QRandomGenerator::global()->bounded(runde == 1 ? 5 : 300));
    ::kill(pid_t(p.processId()), SIGKILL);
    ASSERT_TRUE(p.waitForFinished(30000));
    ausgabe += p.readAllStandardOutput();

    // A restart: the database opened anew.
    app::Datenbank().OpenDB(conf);
    const QString kopf = db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_RECHNUNG WHERE RECHNR = '%1'").arg(nummer));
    const QString positionen = db.Value(
        QStringLiteral("SELECT COUNT(*) || '/' || COALESCE(CAST(SUM(X.NETTO) * 100 AS BIGINT), 0) || '/' || "
                       "COALESCE(CAST(MAX(K.NETTO) * 100 AS BIGINT), '') || '/' || "
                       "COALESCE(CAST(MAX(K.BRUTTO) * 100 AS BIGINT), '') FROM RE_REX X JOIN RE_RECHNUNG K "
                       "ON K.ID = X.RECH_ID WHERE K.RECHNR = '%1'")
            .arg(nummer));
    if (kopf == QLatin1String("0")) {
      ++fehlt;
      EXPECT_EQ(positionen, QStringLiteral("0/0//")) << "positions without their head";
      EXPECT_FALSE(ausgabe.contains("FERTIG"));
    } else {
      ++ganz;
      EXPECT_EQ(kopf, QStringLiteral("1"));
      const Currency brutto = app::BelegBrutto(summe, Currency::FromRaw(1900));
      EXPECT_EQ(positionen, QStringLiteral("200/%1/%1/%2").arg(summe.Raw() / 100).arg(brutto.Raw() / 100))
          << "a half-saved invoice";
    }
  }
  // Which way each round went depends on the timing; both are allowed.
  std::cout << "whole: " << ganz << ", absent: " << fehlt << std::endl;
  // Nothing stray either: only whole invoices, no positions of a vanished head.
  EXPECT_EQ(db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_REX")), QString::number(200 * ganz));
}

} // namespace
} // namespace quendrel::test

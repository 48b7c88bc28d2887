// Two workstations on one database through the Firebird server: two processes of this test, each
// running the program's start road (config file with a SERVER line, structure check, forced
// records) and its data modules, see each other's addresses while both are connected. The first
// one creates the database on the server. Needs the server of QUENDREL_TEST_SERVER (the CI starts
// one); skipped without it.

#include "app/data/common/dm_OT.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/database/dm_DatenbankStrukturIBC.h"
#include "app/data/start/DatenbankStart.h"
#include "base/core/CommandLine.h"
#include "base/db/FbConnection.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestChild.h"
#include "tests/support/db/TempDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <iostream>
#include <string>

using namespace quendrel;

namespace {

const char* const cRolle = "QUENDREL_ARBEITSPLATZ";
const char* const cConf = "QUENDREL_ARBEITSPLATZ_CONF";

// The customers' short names, in order, each followed by ';'.
QString Kunden(app::TDatenbank& d) {
  base::FbTransaction tr(&d.db());
  base::FbReadScope lesen(tr);
  base::FbQuery q(&d.db(), &tr);
  q.SetSQL(QStringLiteral("SELECT KURZ FROM RE_ADRESSEN WHERE ART = 3 ORDER BY KURZ"));
  q.ExecQuery();
  QString text;
  for (; !q.Eof(); q.Next())
    text += q.FieldByName(QStringLiteral("KURZ")).AsString() + QLatin1Char(';');
  q.Close();
  return text;
}

// One workstation: connects as the program does, adds the customer "Arbeitsplatz <rolle>",
// prints the customers it sees; the first one then waits for a line on stdin and prints them
// again. Every line goes to stdout for the parent.
int Arbeitsplatz(const QString& rolle, const QString& conf, const QString& ordner) {
  test::RecordingUi ui;
  base::SetStartParameters({QStringLiteral("Datenbank=") + conf});
  app::TDatenbank& d = app::ModulEinsetzen(std::make_unique<app::TDatenbank>(
      [](const QString& c, bool mitLogfile, const std::function<void()>& korrektur) {
        return app::OpenDatenbankStruktur(c, mitLogfile, korrektur);
      }));
  d.SetEigeneDateienDir(ordner + QStringLiteral("/Dokumente_") + rolle);
  if (!Verbunden(d, true)) {
    std::cout << "NICHT VERBUNDEN " << (ui.boxes.empty() ? std::string() : ui.lastText().toStdString()) << std::endl;
    return 2;
  }
  {
    base::FbTransactionScope scope(d.tr());
    app::dmOT().InsertAdresse(d.qu(), 3, QStringLiteral("K-") + rolle, QStringLiteral("Arbeitsplatz ") + rolle);
    scope.Commit();
  }
  std::cout << "SIEHT " << Kunden(d).toStdString() << std::endl;
  if (rolle == QLatin1String("A")) {
    std::string zeile;
    std::getline(std::cin, zeile);
    std::cout << "SIEHT " << Kunden(d).toStdString() << std::endl;
  }
  app::ModuleFreigeben();
  return 0;
}

// The line starting with "SIEHT " that a workstation printed last, without the prefix.
QString Gesehen(const QByteArray& ausgabe) {
  QString letzte;
  for (const QByteArray& zeile : ausgabe.split('\n'))
    if (zeile.startsWith("SIEHT "))
      letzte = QString::fromUtf8(zeile.mid(6)).trimmed();
  return letzte;
}

TEST(GemeinsameDatenbank, TwoWorkstationsSeeEachOthersAddresses) {
  if (!qEnvironmentVariableIsEmpty(cRolle)) {
    // The child's run: only the workstation, its exit code says how it went.
    std::exit(Arbeitsplatz(qEnvironmentVariable(cRolle), qEnvironmentVariable(cConf),
                           QFileInfo(qEnvironmentVariable(cConf)).path()));
  }
  const test::ServerTestSettings s = test::ServerSettings();
  if (!s.available())
    GTEST_SKIP() << "QUENDREL_TEST_SERVER not set";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString datenbank =
      s.dir + QStringLiteral("/quendrel_gemeinsam_%1.fdb").arg(QCoreApplication::applicationPid());
  const QString conf = test::WriteServerConfigFile(s, dir.path(), datenbank);

  const auto starten = [&](QProcess& p, const char* rolle) {
    test::StartTestChild(p, QStringLiteral("GemeinsameDatenbank.TwoWorkstationsSeeEachOthersAddresses"),
                         {{QString::fromLatin1(cRolle), QString::fromLatin1(rolle)}, {QString::fromLatin1(cConf), conf}},
                         QProcess::MergedChannels);
  };

  // A creates the database on the server and stays connected.
  QProcess a;
  starten(a, "A");
  QByteArray ausgabeA;
  while (!ausgabeA.contains("SIEHT ") && a.waitForReadyRead(120000))
    ausgabeA += a.readAll();
  ASSERT_TRUE(ausgabeA.contains("SIEHT ")) << ausgabeA.constData();
  EXPECT_EQ(Gesehen(ausgabeA), QStringLiteral("Arbeitsplatz A;"));

  // B, started while A is connected, sees A's customer and adds its own.
  QProcess b;
  starten(b, "B");
  ASSERT_TRUE(b.waitForFinished(120000));
  const QByteArray ausgabeB = b.readAll();
  EXPECT_EQ(b.exitCode(), 0) << ausgabeB.constData();
  EXPECT_EQ(Gesehen(ausgabeB), QStringLiteral("Arbeitsplatz A;Arbeitsplatz B;")) << ausgabeB.constData();

  // A, still on its first connection, sees B's customer.
  a.write("weiter\n");
  ASSERT_TRUE(a.waitForFinished(120000));
  ausgabeA += a.readAll();
  EXPECT_EQ(a.exitCode(), 0) << ausgabeA.constData();
  EXPECT_EQ(Gesehen(ausgabeA), QStringLiteral("Arbeitsplatz A;Arbeitsplatz B;")) << ausgabeA.constData();

  base::FbConnectParams params;
  params.database = s.server + "/" + s.port + ":" + datenbank;
  params.userName = s.user;
  params.password = s.password;
  base::FbConnection c;
  c.Attach(params);
  c.DropDatabase();
}

} // namespace

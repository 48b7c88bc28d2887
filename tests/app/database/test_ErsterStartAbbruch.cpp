// A first start killed at any moment: the program is started as a child process on a folder with a
// config file and no database, killed with SIGKILL at a random moment of its first start, then
// started twice more. Each later start must reach the main window without a box, and the database
// must be complete: the same structure as one built without interruption, its bookkeeping row,
// build, forced addresses and imported templates, and no build file left beside it. Meanwhile
// another program stays open on a database of its own, so a kill inside the embedded engine's
// shared files would make later starts wait if they shared its lock folder. The children choose
// their engine's lock folder as the program does (FIREBIRD_LOCK unset).
//
// Each killed start and its two successors take some seconds, so CTest kills 3 starts;
// scripts/first-start-kills.sh kills 20 (QUENDREL_ABBRUCH_ANZAHL). The random seed is printed,
// and QUENDREL_ABBRUCH_SAAT repeats a run.

#include "base/db/FbConnection.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/structure/KqvIBDACDef.h"
#include "tests/app/database/AppDatenbank.h"
#include "tests/support/ProgrammKind.h"
#include "tests/support/TestChild.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace quendrel;

namespace {

const char* const cOrdner = "QUENDREL_ABBRUCH_ORDNER";
const char* const cOffen = "QUENDREL_ABBRUCH_OFFEN";

// The program file of a start folder; its config file "quendrel.IBConf" names "daten.fdb" there.
QString Programm(const QString& ordner) {
  return ordner + QStringLiteral("/quendrel");
}
QString Datenbankdatei(const QString& ordner) {
  return ordner + QStringLiteral("/daten.fdb");
}

QString StartOrdnerAnlegen(const QTemporaryDir& dir, const QString& name) {
  const QString ordner = dir.filePath(name);
  QDir().mkpath(ordner);
  test::WriteConfigFile(ordner, Datenbankdatei(ordner), QStringLiteral("quendrel.IBConf"));
  return ordner;
}

struct Lauf {
  int exitCode = -1;
  bool gekillt = false;
  QString ausgabe; // the child's report lines ("HAUPTFENSTER", "BOX"), without the test framework's
};

void KindStarten(QProcess& p, const QString& ordner, bool offen = false) {
  QList<QPair<QString, QString>> env = {{QString::fromLatin1(cOrdner), ordner}, {QStringLiteral("FIREBIRD_LOCK"), QString()}};
  if (offen)
    env << qMakePair(QString::fromLatin1(cOffen), QStringLiteral("1"));
  test::StartTestChild(p, QStringLiteral("ErsterStartKind.Start"), env);
}

// Starts the program as a child on `ordner`; with killNachMs >= 0 it is killed after that many
// milliseconds (when it has not ended by then).
Lauf Starten(const QString& ordner, qint64 killNachMs = -1, qint64* dauerMs = nullptr) {
  QProcess p;
  KindStarten(p, ordner);
  Lauf lauf;
  if (!p.waitForStarted(30000))
    return lauf;
  QElapsedTimer uhr;
  uhr.start();
  if (killNachMs >= 0 && !p.waitForFinished(int(killNachMs))) {
    p.kill(); // SIGKILL
    lauf.gekillt = true;
  }
  EXPECT_TRUE(test::ChildEnds(p, 300000)) << "the program child did not end";
  if (dauerMs)
    *dauerMs = uhr.elapsed();
  lauf.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  lauf.ausgabe = test::ReportLines(QString::fromUtf8(p.readAllStandardOutput()));
  return lauf;
}

// What a complete database holds: its structure in numbers and the rows the first start writes.
QStringList Bestand(const QString& datenbank) {
  base::FbConnection c;
  base::FbConnectParams cp;
  cp.database = datenbank;
  c.Attach(cp);
  QStringList werte;
  {
    base::FbTransaction tr(&c);
    base::FbQuery q(&c, &tr);
    for (const char* sql : {
             "SELECT 'Tabellen ' || COUNT(*) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0",
             "SELECT 'Felder ' || COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$SYSTEM_FLAG = 0",
             "SELECT 'Indizes ' || COUNT(*) FROM RDB$INDICES WHERE RDB$SYSTEM_FLAG = 0",
             "SELECT 'Trigger ' || COUNT(*) FROM RDB$TRIGGERS WHERE RDB$SYSTEM_FLAG = 0",
             "SELECT 'Prozeduren ' || COUNT(*) FROM RDB$PROCEDURES",
             "SELECT 'Generatoren ' || COUNT(*) FROM RDB$GENERATORS WHERE RDB$SYSTEM_FLAG = 0",
             "SELECT 'Buchhaltung ' || COUNT(*) FROM KQV$UPDATE",
             "SELECT 'Build ' || WERT FROM RE_PAR WHERE NAME = 'PROJEKTBUILD'",
             "SELECT 'Adressen ' || LIST(ART || ':' || KURZ, ',') FROM (SELECT ART, KURZ FROM RE_ADRESSEN ORDER BY ART)",
             "SELECT 'Vorlagen ' || COUNT(*) FROM RE_DRUCKV",
         }) {
      q.SetSQL(QString::fromLatin1(sql));
      q.ExecQuery();
      werte << (q.Eof() ? QStringLiteral("<keine Zeile>") : q.Field(0).AsString().trimmed());
      q.Close();
    }
    tr.Commit();
  }
  c.Detach();
  return werte;
}

int AnzahlAbbrueche() {
  bool ok = false;
  const int n = qEnvironmentVariableIntValue("QUENDREL_ABBRUCH_ANZAHL", &ok);
  return ok && n > 0 ? n : 3;
}

} // namespace

// The child: one start of the program on the folder its parent names, the main window included
// (open ones until the file "ende" appears), with the shipped templates that a first start imports.
TEST(ErsterStartKind, Start) {
  const QString ordner = qEnvironmentVariable(cOrdner);
  if (ordner.isEmpty())
    GTEST_SKIP() << "runs only as the child of ErsterStartAbgebrochen";
  test::ProgrammKindOptionen optionen;
  optionen.druckvorlagen = QStringLiteral(QUENDREL_DRUCKVORLAGEN "/");
  if (qEnvironmentVariableIsSet(cOffen))
    optionen.endeDatei = ordner + QStringLiteral("/ende");
  test::ProgrammKindStarten(Programm(ordner), optionen);
}

TEST(ErsterStartAbgebrochen, EveryLaterStartReachesTheMainWindowOnACompleteDatabase) {
  QTemporaryDir dir;
  const QString ohneAbbruch = StartOrdnerAnlegen(dir, QStringLiteral("vorbild"));
  qint64 dauerMs = 0;
  const Lauf vorbild = Starten(ohneAbbruch, -1, &dauerMs);
  ASSERT_EQ(0, vorbild.exitCode) << vorbild.ausgabe.toStdString();
  ASSERT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), vorbild.ausgabe);
  const QStringList vollstaendig = Bestand(Datenbankdatei(ohneAbbruch));
  ASSERT_NE(QStringLiteral("Vorlagen 0"), vollstaendig.last()) << "the shipped templates were not imported";

  const quint32 saat = qEnvironmentVariableIsSet("QUENDREL_ABBRUCH_SAAT")
                           ? quint32(qEnvironmentVariableIntValue("QUENDREL_ABBRUCH_SAAT"))
                           : QRandomGenerator::global()->generate();
  std::printf("Saat %u, erster Start %lld ms\n", saat, static_cast<long long>(dauerMs));
  QRandomGenerator zufall(saat);
  const int anzahl = AnzahlAbbrueche();
  int gekillt = 0;
  qint64 laengsterStart = 0;
  // Another program stays open through every kill.
  const QString danebenOrdner = StartOrdnerAnlegen(dir, QStringLiteral("daneben"));
  QProcess daneben;
  KindStarten(daneben, danebenOrdner, true);
  const QString danebenAusgabe = test::ChildOutputUntil(daneben, QStringLiteral("HAUPTFENSTER"), 300000);
  ASSERT_TRUE(danebenAusgabe.contains(QStringLiteral("HAUPTFENSTER 1"))) << danebenAusgabe.toStdString();
  for (int i = 0; i < anzahl; ++i) {
    const qint64 moment = qint64(zufall.bounded(double(dauerMs)));
    SCOPED_TRACE(testing::Message() << "Saat " << saat << ", Abbruch " << i << " nach " << moment << " ms");
    const QString ordner = StartOrdnerAnlegen(dir, QStringLiteral("lauf%1").arg(i));
    gekillt += Starten(ordner, moment).gekillt ? 1 : 0;
    for (int n = 1; n <= 2; ++n) {
      qint64 dauer = 0;
      const Lauf danach = Starten(ordner, -1, &dauer);
      laengsterStart = std::max(laengsterStart, dauer);
      EXPECT_EQ(0, danach.exitCode) << "Start " << n << ":\n" << danach.ausgabe.toStdString();
      EXPECT_EQ(QStringLiteral("HAUPTFENSTER 1\n"), danach.ausgabe) << "Start " << n;
    }
    EXPECT_EQ(vollstaendig, Bestand(Datenbankdatei(ordner)));
    EXPECT_FALSE(QFileInfo::exists(base::TKqvIBCDef::NewDatabaseBuildPath(Datenbankdatei(ordner))));
    QDir(ordner).removeRecursively();
  }
  QFile ende(danebenOrdner + QStringLiteral("/ende"));
  ASSERT_TRUE(ende.open(QIODevice::WriteOnly));
  ende.close();
  EXPECT_TRUE(test::ChildEnds(daneben, 120000));
  EXPECT_EQ(0, daneben.exitCode()) << "the program that stayed open";
  // A moment late in the start can miss a child that runs faster than the first one did.
  std::printf("%d von %d Starts gekillt, laengster spaeterer Start %lld ms\n", gekillt, anzahl,
              static_cast<long long>(laengsterStart));
}

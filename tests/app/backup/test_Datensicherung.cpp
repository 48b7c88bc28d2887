// Backup and restore without windows: the file names, the target folder and the proposals as
// tables, then real backups and restores of the embedded test database (and of the CI's server
// when QUENDREL_TEST_SERVER is set).

#include "app/data/backup/Datensicherung.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/database/dm_DatenbankStruktur.h"
#include "app/data/settings/ParNamen.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/DateTime.h"
#include "base/core/Exceptions.h"
#include "base/db/FbConnection.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/kqvIBConfigFile.h"
#include "base/xlsx/XlsxTabelle.h"
#include "controls/grid/ql7_BrowserCxGridFrame.h"
#include "documents/pages/PageRenderer.h"
#include "documents/pages/PageStream.h"
#include "documents/pages/PageWriter.h"
#include "documents/pages/RPTools.h"
#include "tests/app/backup/DatensicherungTestHilfen.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/ModusWaechter.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/db/TempDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>
#include <zip.h>

#include <functional>
#include <iostream>
#include <vector>

#include <sys/stat.h>

using namespace quendrel;
using app_data::TDatensicherungKonfig;

namespace {

const base::TDateTime cSonntag = base::EncodeDateTime(2021, 2, 21, 14, 3, 5, 0); // KW 7, Sunday
// By the ISO calendar this day still belongs to the last week of 2020, while the name with the
// year takes the calendar year: a rotation on this day writes "_2021" beside "_kw_53".
const base::TDateTime cNeujahr = base::EncodeDateTime(2021, 1, 1, 9, 0, 0, 0);   // KW 53 of 2020, Friday

// ---------------------------------------------------------------------------------------------
// Tables

struct NamenFall {
  base::TDateTime jetzt;
  int modus;
  QStringList endungen; // after "/srv/sich/quendrel"
};

// A rotation gives four names in a fixed order: year, week with two digits, weekday with Sunday as
// 0, and last the plain name. A mode without a meaning, here 7, behaves like the single file.
TEST(Datensicherung, FileNamesFollowTheMode) {
  const NamenFall faelle[] = {
      {cSonntag, app_data::bm_Einzeln, {".gbk"}},
      {cSonntag, app_data::bm_MitDatum, {"_20210221_140305.gbk"}},
      {cSonntag, app_data::bm_Rotation, {"_2021.gbk", "_kw_07.gbk", "_wt_0.gbk", ".gbk"}},
      {cNeujahr, app_data::bm_Rotation, {"_2021.gbk", "_kw_53.gbk", "_wt_5.gbk", ".gbk"}},
      {cSonntag, 7, {".gbk"}},
  };
  for (const NamenFall& f : faelle) {
    QStringList erwartet;
    for (const QString& e : f.endungen)
      erwartet << QStringLiteral("/srv/sich/quendrel") + e;
    EXPECT_EQ(app_data::BackupDateinamen("/srv/sich/", "quendrel", f.modus, f.jetzt), erwartet) << "Modus " << f.modus;
  }
}

// The separator is taken from the path itself, since a Windows server's path has to be split on
// another system too. Without a separator in the path the result is '/' and an empty folder. Only
// the last extension is cut off, so "quendrel.v2.fdb" gives "quendrel.v2".
TEST(Datensicherung, TheServerPathGivesSeparatorFolderAndBaseName) {
  struct Fall {
    QString database;
    QChar trenner;
    QString ordner;
    QString basis;
  } faelle[] = {
      {"/var/lib/firebird/data/quendrel.fdb", '/', "/var/lib/firebird/data/", "quendrel"},
      {"C:\\Daten\\Quendrel.FDB", '\\', "C:\\Daten\\", "Quendrel"},
      {"daten/quendrel.fdb", '/', "daten/", "quendrel"},
      {"quendrel", '/', "", "quendrel"},
      {"/srv/a.b/quendrel.v2.fdb", '/', "/srv/a.b/", "quendrel.v2"},
  };
  for (const Fall& f : faelle) {
    const QChar t = app_data::ServerTrenner(f.database);
    EXPECT_EQ(t, f.trenner) << f.database.toStdString();
    EXPECT_EQ(app_data::OrdnerTeil(f.database, t), f.ordner) << f.database.toStdString();
    EXPECT_EQ(app_data::DatenbankBasisname(f.database, t), f.basis) << f.database.toStdString();
  }
}

// The order of precedence is BACKUPDIR, the remembered last backup, the stored target, and then a
// default: the user's own folder for a local database, the database's folder on a server. Each
// result ends with the separator of the system the path belongs to.
TEST(Datensicherung, ProposedBackupTarget) {
  QTemporaryDir dokumente;
  const QString eigene = dokumente.path() + "/Quendrel/";
  const QString gesichert = eigene + "Datensicherungen/";
  struct Fall {
    const char* name;
    QStringList konf;
    QString gespeichert; // null: nothing stored, the default comes back
    QString erwartet;
    // Whether the stored setting was asked for at all; with BACKUPDIR set it must not be.
    bool gelesen;
  } faelle[] = {
      {"BACKUPDIR wins", {"DATABASE=/data/q.fdb", "BACKUPDIR=/srv/backup"}, "/anders/q.gbk", "/srv/backup/", false},
      {"BACKUPDIR with separator", {"DATABASE=/data/q.fdb", "BACKUPDIR= /srv/backup/ "}, {}, "/srv/backup/", false},
      {"BACKUPDIR Windows", {"SERVER=win", "DATABASE=C:\\Daten\\q.fdb", "BACKUPDIR=D:\\Sich"}, {}, "D:\\Sich\\", false},
      {"doubled underscore kept", {"DATABASE=/data/q.fdb", "BACKUPDIR=/srv/alt__neu"}, {}, "/srv/alt__neu/", false},
      {"local first backup", {"DATABASE=/data/q.fdb"}, {}, gesichert, true},
      {"local stored", {"DATABASE=/data/q.fdb"}, "/mnt/usb__2/q_kw_07.gbk", "/mnt/usb__2/", true},
      {"server default", {"SERVER=db", "DATABASE=/var/lib/firebird/data/q.fdb"}, {}, "/var/lib/firebird/data/", true},
      {"server Windows default", {"SERVER=db", "DATABASE=C:\\Daten\\q.fdb"}, {}, "C:\\Daten\\", true},
      {"server stored", {"SERVER=db", "DATABASE=/var/data/q.fdb"}, "/srv/b/q.gbk", "/srv/b/", true},
      {"stored without folder", {"SERVER=db", "DATABASE=/var/data/q.fdb"}, "q.gbk", "/var/data/", true},
  };
  for (const Fall& f : faelle) {
    bool gelesen = false;
    // The callback behaves like reading a setting with a default: it is given the default and
    // returns it when nothing is stored. The test is for null rather than empty, because the rows
    // use {} for "nothing stored".
    const QString ziel = app_data::BackupZielVorschlag(TDatensicherungKonfig::AusZeilen(f.konf), eigene,
                                                  [&](const QString& vorgabe) {
                                                    gelesen = true;
                                                    return f.gespeichert.isNull() ? vorgabe : f.gespeichert;
                                                  });
    EXPECT_EQ(ziel, f.erwartet) << f.name;
    EXPECT_EQ(gelesen, f.gelesen) << f.name;
  }
  EXPECT_TRUE(QFileInfo(gesichert).isDir()) << "the default folder is created";

  // The last backup of this workstation comes before the stored target, unless BACKUPDIR is set
  // or its local folder is gone.
  struct Gemerkt {
    // The first row needs the default folder on disk, which the loop above has made. In the second
    // row the folder "weg" was never created, so the stored /mnt/usb/ is used. The server row
    // takes its folder unchecked, as it lies on another machine.
    QStringList konf;
    QString gemerkt;
    QString erwartet;
  } gemerkt[] = {
      {{"DATABASE=/data/q.fdb"}, gesichert + "q.gbk", gesichert},
      {{"DATABASE=/data/q.fdb"}, eigene + "weg/q.gbk", "/mnt/usb/"},
      {{"DATABASE=/data/q.fdb", "BACKUPDIR=/srv/backup"}, gesichert + "q.gbk", "/srv/backup/"},
      {{"SERVER=db", "DATABASE=/var/data/q.fdb"}, "/srv/neu/q.gbk", "/srv/neu/"},
  };
  for (const Gemerkt& f : gemerkt) {
    const QString ziel = app_data::BackupZielVorschlag(
        TDatensicherungKonfig::AusZeilen(f.konf), eigene, [](const QString&) { return QStringLiteral("/mnt/usb/q.gbk"); },
        f.gemerkt);
    EXPECT_EQ(ziel, f.erwartet) << f.gemerkt.toStdString();
  }
}

// Blanks at the ends are cut and exactly one separator is added. Input of blanks only stays empty;
// a separator added there would turn it into the root folder.
TEST(Datensicherung, TargetFolderFromTheInput) {
  struct Fall {
    QString eingabe;
    QChar trenner;
    QString erwartet;
  } faelle[] = {
      {"/srv/backup", '/', "/srv/backup/"}, // the last part is a folder, not a file name
      {"  /srv/backup/  ", '/', "/srv/backup/"},
      {"/srv/alt__neu", '/', "/srv/alt__neu/"},
      {"D:\\Sich", '\\', "D:\\Sich\\"},
      {"   ", '/', ""},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(app_data::BackupZielOrdner(f.eingabe, f.trenner), f.erwartet) << f.eingabe.toStdString();
}

TEST(Datensicherung, ProposedRestoreFile) {
  QTemporaryDir dir;
  // This file really has to exist, since a remembered local file is proposed only if it is still
  // there.
  const QString vorhanden = dir.filePath("q_kw_07.gbk");
  QFile datei(vorhanden);
  ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  datei.close();
  struct Fall {
    QStringList konf;
    QString gespeichert;
    QString gemerkt;
    QString erwartet;
  } faelle[] = {
      {{"DATABASE=/data/q.fdb"}, {}, {}, "/home/u/quendrel.gbk"},
      {{"DATABASE=/data/q.fdb"}, "/mnt/usb/q_kw_07.gbk", {}, "/mnt/usb/q_kw_07.gbk"},
      {{"DATABASE=/data/q.fdb", "BACKUPDIR=/srv/backup"}, "/anders.gbk", vorhanden, "/srv/backup/quendrel.gbk"},
      {{"DATABASE=/data/q.fdb", "BACKUPDIR=/srv/backup/"}, {}, {}, "/srv/backup/quendrel.gbk"},
      {{"SERVER=win", "DATABASE=C:\\Daten\\q.fdb", "BACKUPDIR=D:\\Sich"}, {}, {}, "D:\\Sich\\quendrel.gbk"},
      // What this workstation last wrote or restored from outlives a restore of the settings.
      {{"DATABASE=/data/q.fdb"}, {}, vorhanden, vorhanden},
      {{"DATABASE=/data/q.fdb"}, "/mnt/usb/alt.gbk", vorhanden, vorhanden},
      // A local file that is gone is not proposed; a server's file cannot be checked here.
      {{"DATABASE=/data/q.fdb"}, "/mnt/usb/alt.gbk", dir.filePath("weg.gbk"), "/mnt/usb/alt.gbk"},
      {{"SERVER=db", "DATABASE=/var/data/q.fdb"}, "/srv/alt.gbk", "/srv/neu.gbk", "/srv/neu.gbk"},
  };
  for (const Fall& f : faelle) {
    // With BACKUPDIR or without any stored name, the proposed name comes from "quendrel.IBConf",
    // not from the database: q.fdb gives "quendrel.gbk". Without BACKUPDIR the remembered file
    // comes first, then the stored one, and last a file beside the configuration.
    const QString v = app_data::RestoreVorschlag(
        "/home/u/quendrel.IBConf", TDatensicherungKonfig::AusZeilen(f.konf),
        [&](const QString& vorgabe) { return f.gespeichert.isNull() ? vorgabe : f.gespeichert; }, f.gemerkt);
    EXPECT_EQ(v, f.erwartet) << f.konf.join(";").toStdString() << " " << f.gemerkt.toStdString();
  }
}

// The comparison is case sensitive and the word may stand behind a prefix: "gbak: ERROR:" counts
// as a failure, "gbak:error:" does not.
TEST(Datensicherung, OnlyErrorInCapitalsIsAFailure) {
  struct Fall {
    const char* zeile;
    bool fehler;
  } faelle[] = {
      {"gbak: ERROR:unexpected end of file on backup file", true},
      {"ERROR: x", true},
      {"gbak:error: lower case is a message, not an error", false},
      {"Error: mixed case", false},
      {"gbak:    restoring data for table RE_PAR", false},
      {"", false},
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(app_data::IstRestoreFehlerzeile(f.zeile), f.fehler) << f.zeile;
}

// A label is filled up to 20 characters and followed by one blank: "Client-DLL:" has 11
// characters, so 10 blanks stand before the value. A longer label is not cut.
TEST(Datensicherung, LogLineAndErrorReportWithoutThePassword) {
  EXPECT_EQ(app_data::ProtokollZeile("Client-DLL:", "\"x\""), "Client-DLL:          \"x\"");
  EXPECT_EQ(app_data::ProtokollZeile("Ein Text länger als zwanzig", "w"), "Ein Text länger als zwanzig w");

  base::FbRestoreService r;
  // The password has to be in the parameters here, otherwise its absence from the report would
  // prove nothing. The report keeps the entry but shows stars for the value.
  r.Params = TDatensicherungKonfig::AusZeilen({"USER_NAME=SYSDBA", "PASSWORD=geheim99"}).ServiceParams();
  r.Database = {"/data/q.fdb"};
  r.BackupFile = {"/srv/q.gbk"};
  const QStringList z = app_data::RestoreFehlerbericht(r, base::Exception("kaputt"));
  EXPECT_FALSE(z.join('\n').contains("geheim99")) << z.join('\n').toStdString();
  EXPECT_TRUE(z.contains(app_data::ProtokollZeile("password=*****")));
  EXPECT_EQ(z.first(), app_data::ProtokollZeile("Fehler bei Restore"));
  EXPECT_TRUE(z.contains(app_data::ProtokollZeile("Replace", "J")));
  EXPECT_TRUE(z.contains(app_data::ProtokollZeile("NoShadow", "N")));
  EXPECT_TRUE(z.contains(app_data::ProtokollZeile("Restore Protocol: ", "TCP")));
  // The exception's own text closes the report, after the settings of the run.
  EXPECT_EQ(z.last(), "kaputt");
}

// ---------------------------------------------------------------------------------------------
// Real backups and restores on the test database

// Every row of the query as "col|col|...", one per line.
QString Zeilen(const QString& sql) {
  base::FbConnection& db = app_data::Datenbank().db();
  // A transaction for this call alone, so that each call reads the rows as they are now and not as
  // an earlier snapshot saw them; the comparisons before and after a restore depend on this.
  base::FbTransaction tr(&db);
  base::FbReadScope lesen(tr);
  base::FbQuery q(&db, &tr);
  q.SetSQL(sql);
  q.ExecQuery();
  QStringList zeilen;
  for (; !q.Eof(); q.Next()) {
    QStringList felder;
    // NULL gets a text of its own, so that it differs from an empty string in the comparisons.
    for (int i = 0; i < q.FieldCount(); ++i)
      felder << (q.Field(i).IsNull() ? QStringLiteral("<null>") : q.Field(i).AsString());
    zeilen << felder.join('|');
  }
  q.Close();
  return zeilen.join('\n');
}

// The sorting is needed because two results are compared as text, and a restored table need not
// return its rows in the same order by itself.
const QString cAdressen = QStringLiteral("SELECT ID, ADRNR, KURZ, ART FROM RE_ADRESSEN ORDER BY ID");

// Reads the file anew on each call, so lines that a test has appended to it take effect in the
// next run.
TDatensicherungKonfig KonfigDerDatenbank() {
  QStringList zeilen;
  base::ReadTextLines(app_data::Datenbank().GetIBConfName(), zeilen);
  return TDatensicherungKonfig::AusZeilen(zeilen);
}

// The run reports to the recorder while it works, so p has to outlive the returned object. The
// database name is read here, which needs an open database.
std::unique_ptr<app_data::TBackupLauf> BackupLauf(test::ProtokollRecorder& p) {
  auto lauf = std::make_unique<app_data::TBackupLauf>(KonfigDerDatenbank(), p);
  lauf->DBName = app_data::Datenbank().GetDBName();
  return lauf;
}

// Takes the program's clock, which the test database has set; tests that build the run themselves
// pass the time directly.
bool Sichern(test::ProtokollRecorder& p, const QString& ziel, int modus) {
  return BackupLauf(p)->Sichern(ziel, modus, base::SystemdatumUhrzeit());
}

// Fills in everything a restore needs from the database open at this moment, so it has to be
// called before that database is closed. BeimStart is left as it is; a test sets it afterwards,
// before asking for file names.
std::unique_ptr<app_data::TRestoreLauf> RestoreLauf(test::ProtokollRecorder& p, const QString& gbk) {
  auto lauf = std::make_unique<app_data::TRestoreLauf>(KonfigDerDatenbank(), p);
  lauf->IBConfName = app_data::Datenbank().GetIBConfName();
  lauf->DBName = app_data::Datenbank().GetDBName();
  lauf->ClientLibrary = app_data::Datenbank().GetLibraryName();
  lauf->BackupDatei = gbk;
  return lauf;
}

// Three rows with known IDs: 2001 is renamed and 2002 deleted by Aendern, while 2003 stays and
// also serves as the user who makes a backup.
void Adressen(test::AppTestDatenbank& t) {
  t.Exec("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (2001, 'K-1', 'Erster Kunde', 3)");
  t.Exec("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (2002, 'K-2', 'Zweiter Kunde', 3)");
  t.Exec("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (2003, 'B-1', 'HB', 1)");
}

// One insert, one update and one delete, so a restore has to undo each kind of change. The rows
// afterwards differ from those of Adressen in three places.
void Aendern(test::AppTestDatenbank& t) {
  t.Exec("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (2004, 'K-3', 'Nachher', 3)");
  t.Exec("UPDATE RE_ADRESSEN SET KURZ = 'Umbenannt' WHERE ID = 2001");
  t.Exec("DELETE FROM RE_ADRESSEN WHERE ID = 2002");
}

TEST(Datensicherung, EmbeddedBackupWritesTheFourSettingsAndGbakRestoresIt) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  Adressen(t);
  // The ID leads to the short name of this address, which is why the settings later say "HB".
  app_data::Datenbank().SetBearbeiter_ID(2003);
  const QString ziel = QFileInfo(app_data::Datenbank().GetDBName()).path() + "/Sicherung";
  QDir().mkpath(ziel);

  test::ProtokollRecorder p;
  ASSERT_TRUE(Sichern(p, ziel, app_data::bm_Rotation)) << p.bericht.join('\n').toStdString();
  // The window's progress: one run over the four files, a step per chunk of the service.
  ASSERT_GE(p.fortschritt.lines.size(), 2);
  EXPECT_EQ(QStringLiteral("Start 0"), p.fortschritt.lines.first());
  EXPECT_EQ(QStringLiteral("Stop"), p.fortschritt.lines.last());
  // Everything between the first and the last entry has to be a step: a second start would mean
  // that the progress began again for one of the four files.
  for (const QString& zeile : p.fortschritt.lines.mid(1, p.fortschritt.lines.size() - 2))
    EXPECT_EQ(QStringLiteral("Step"), zeile);
  EXPECT_EQ(0, p.fortschritt.depth);
  const QString basis = ziel + "/quendrel";
  for (const char* e : {"_2021.gbk", "_kw_07.gbk", "_wt_0.gbk", ".gbk"})
    EXPECT_TRUE(QFile::exists(basis + e)) << e;
  EXPECT_TRUE(p.modal.isEmpty());
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.lastText(), "Die Datenbank wurde gesichert nach:\r" + basis + ".gbk");

  // Recording the settings is a step of its own here, after the run. It is given the plain file,
  // the last of the four names.
  app_data::BackupEinstellungenSchreiben(basis + ".gbk", app_data::bm_Rotation);
  app_data::TdmPar& par = app_data::dmPar();
  EXPECT_EQ(par.getString(app_data::cParDatensicherungZiel, ""), basis + ".gbk");
  // The bare 2 fixes the number that is stored for the rotation, so renumbering the modes, which
  // would change the meaning of saved settings, fails here.
  EXPECT_EQ(par.getInt(app_data::cParDatensicherungModus, -1), 2);
  EXPECT_EQ(par.getString(app_data::cParDatensicherungVon, ""), "HB");
  EXPECT_EQ(par.getString(app_data::cParDatensicherungAm, ""), "21.02.2021 14:03:05");

  // The server's own tool reads the file back.
  const QString neu = ziel + "/gbak.fdb";
  QProcess gbak;
  // One of the rotation files is read back rather than the plain one, to show that those are
  // complete backups too. With -c gbak creates the new database and would refuse a file that
  // already exists.
  gbak.start("/usr/bin/gbak", {"-c", "-user", "SYSDBA", basis + "_kw_07.gbk", neu});
  ASSERT_TRUE(gbak.waitForFinished(120000));
  ASSERT_EQ(gbak.exitCode(), 0) << gbak.readAllStandardError().toStdString();
  base::FbConnection c;
  base::FbConnectParams cp;
  cp.database = neu;
  c.Attach(cp);
  // A row read from the restored copy shows that the data came along, not just the structure.
  EXPECT_EQ(test::QueryValue(c, "SELECT KURZ FROM RE_ADRESSEN WHERE ID = 2002"), "Zweiter Kunde");
  c.DropDatabase();
}

TEST(Datensicherung, AnUnwritableTargetIsAnError) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  // A folder below a plain file can be written by nobody, root included.
  const QString datei = QFileInfo(app_data::Datenbank().GetDBName()).path() + "/datei.txt";
  QFile f(datei);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();

  test::ProtokollRecorder p;
  auto lauf = BackupLauf(p);
  EXPECT_FALSE(lauf->Sichern(datei + "/unter", app_data::bm_Rotation, cSonntag));
  // After a failed run there is no file name, so a caller cannot record a backup that was not
  // made.
  EXPECT_TRUE(lauf->LetzterDateiname().isEmpty());
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  // The failure reaches the report (an exception) or the window (lines), never silence.
  EXPECT_FALSE(p.bericht.isEmpty() && p.modal.isEmpty());
  EXPECT_EQ(0, p.fortschritt.depth);
  // value() returns an empty string for a position outside the list, so a run without any progress
  // fails the comparison instead of crashing.
  EXPECT_EQ(QStringLiteral("Stop"), p.fortschritt.lines.value(p.fortschritt.lines.size() - 1));
}

TEST(Datensicherung, TheBackupsErrorReportShowsNoPassword) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  QFile conf(app_data::Datenbank().GetIBConfName());
  ASSERT_TRUE(conf.open(QIODevice::Append));
  // Written before KonfigDerDatenbank reads the file, so the password really is part of the run's
  // parameters.
  conf.write("USER_NAME=SYSDBA\r\nPASSWORD=geheim99\r\n");
  conf.close();
  test::ProtokollRecorder p;
  app_data::TBackupLauf lauf(KonfigDerDatenbank(), p);
  lauf.DBName = app_data::Datenbank().GetDBName();
  EXPECT_FALSE(lauf.Sichern("/nirgends/da/", 0, cSonntag));
  // An empty report would pass the next check without showing anything, so it ends the test here.
  ASSERT_FALSE(p.bericht.isEmpty());
  EXPECT_FALSE(p.bericht.join('\n').contains("geheim99")) << p.bericht.join('\n').toStdString();
}

struct ZipInhalt {
  QStringList namen;
  QString kommentar;
};

// An archive that cannot be opened gives empty contents, and the caller's comparison fails. The
// names and the comment belong to libzip and are valid only while the archive is open; they are
// copied into strings before zip_discard, which closes it without writing.
ZipInhalt ZipLesen(const QString& datei) {
  ZipInhalt inhalt;
  int err = 0;
  zip_t* za = zip_open(QFile::encodeName(datei).constData(), ZIP_RDONLY, &err);
  if (!za)
    return inhalt;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i)
    inhalt.namen << QString::fromUtf8(zip_get_name(za, static_cast<zip_uint64_t>(i), 0));
  int len = 0;
  const char* k = zip_get_archive_comment(za, &len, 0);
  inhalt.kommentar = QString::fromUtf8(k, len);
  zip_discard(za);
  return inhalt;
}

TEST(Datensicherung, TheZipCopyCarriesTheFileNameAndTheDate) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  const QString ordner = QFileInfo(app_data::Datenbank().GetDBName()).path();
  QDir().mkpath(ordner + "/kopie");
  QDir().mkpath(ordner + "/sich");
  test::ProtokollRecorder p;
  app_data::TBackupLauf lauf(KonfigDerDatenbank(), p);
  lauf.DBName = app_data::Datenbank().GetDBName();
  lauf.MitZipKopie = true;
  lauf.ZipKopieNach = ordner + "/kopie";
  ASSERT_TRUE(lauf.Sichern(ordner + "/sich", app_data::bm_Rotation, cSonntag));
  EXPECT_EQ(lauf.ZipDatei(), ordner + "/kopie/quendrel.zip");
  const ZipInhalt z = ZipLesen(lauf.ZipDatei());
  // The rotation wrote four files, but the archive holds one entry, under the plain name without a
  // path. The date is in the archive's comment.
  EXPECT_EQ(z.namen, QStringList{"quendrel.gbk"});
  EXPECT_EQ(z.kommentar, "21.02.2021");
  // One box: the copy's, not the backup's.
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_TRUE(ui.lastText().startsWith("Die Datei \r" + lauf.ZipDatei() + "\rwurde mit ")) << ui.lastText().toStdString();
}

// The copy is an extra: the run still returns true and keeps its file name, while the name of the
// archive stays empty. The error about the copy comes first, then the usual message about the
// backup, which a successful copy would have replaced.
TEST(Datensicherung, AZipFailureLeavesTheBackupValid) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  const QString ordner = QFileInfo(app_data::Datenbank().GetDBName()).path();
  // A folder where the archive should go: the archive cannot be written.
  QDir().mkpath(ordner + "/kopie/quendrel.zip");
  QDir().mkpath(ordner + "/sich");
  test::ProtokollRecorder p;
  app_data::TBackupLauf lauf(KonfigDerDatenbank(), p);
  lauf.DBName = app_data::Datenbank().GetDBName();
  lauf.MitZipKopie = true;
  lauf.ZipKopieNach = ordner + "/kopie";
  EXPECT_TRUE(lauf.Sichern(ordner + "/sich", app_data::bm_Einzeln, cSonntag));
  EXPECT_EQ(lauf.LetzterDateiname(), ordner + "/sich/quendrel.gbk");
  EXPECT_TRUE(lauf.ZipDatei().isEmpty());
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[0].kind, base::MsgKind::Error);
  EXPECT_TRUE(ui.boxes[0].text.startsWith("Die ZIP-Kopie der Datensicherung wurde nicht erstellt.")) << ui.boxes[0].text.toStdString();
  EXPECT_EQ(ui.boxes[1].text, "Die Datenbank wurde gesichert nach:\r" + ordner + "/sich/quendrel.gbk");
}

// The backup holds every customer and bank record: each file of a run and the ZIP copy are
// readable by the user only, whatever the umask, and also where an older run left a file that
// everybody could read.
TEST(Datensicherung, BackupAndZipCopyAreReadableByTheUserOnly) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  // Only the nine permission bits count. A file that cannot be read gives 0, which never equals
  // the expected 0600, so a file that was not written fails as well.
  const auto modus = [](const QString& datei) {
    struct stat st {};
    return ::stat(QFile::encodeName(datei).constData(), &st) == 0 ? st.st_mode & 0777u : 0u;
  };
  const QString ordner = QFileInfo(app_data::Datenbank().GetDBName()).path();
  QDir().mkpath(ordner + "/kopie");
  QDir().mkpath(ordner + "/sich");
  QFile alt(ordner + "/sich/quendrel_2021.gbk");
  ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
  alt.write("eine alte Sicherung");
  alt.close();
  // Set explicitly, since the umask of the test process may already have taken rights away from
  // the new file.
  ASSERT_EQ(0, ::chmod(QFile::encodeName(alt.fileName()).constData(), 0644));

  // Under 022 an ordinary new file gets 0644, so 0600 can only come from the program itself.
  const mode_t umaskVorher = ::umask(022);
  test::ProtokollRecorder p;
  app_data::TBackupLauf lauf(KonfigDerDatenbank(), p);
  lauf.DBName = app_data::Datenbank().GetDBName();
  lauf.MitZipKopie = true;
  lauf.ZipKopieNach = ordner + "/kopie";
  // The result is kept and asserted later: a failing ASSERT leaves the function at once, and the
  // changed umask would stay in force for the following tests.
  const bool ok = lauf.Sichern(ordner + "/sich", app_data::bm_Rotation, cSonntag);
  ::umask(umaskVorher);
  ASSERT_TRUE(ok) << p.bericht.join('\n').toStdString();
  for (const char* e : {"_2021.gbk", "_kw_07.gbk", "_wt_0.gbk", ".gbk"})
    EXPECT_EQ(0600u, modus(ordner + "/sich/quendrel" + e)) << e;
  // The old content has 19 characters, so more than 100 bytes means that a real backup took its
  // place.
  EXPECT_GT(QFileInfo(alt.fileName()).size(), 100) << "the old file was written anew";
  EXPECT_EQ(0600u, modus(lauf.ZipDatei()));
}

// A backup that fails leaves no empty file where none was.
TEST(Datensicherung, AFailedBackupLeavesNoEmptyFile) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  const QString ordner = QFileInfo(app_data::Datenbank().GetDBName()).path();
  // The source is what fails here: the database does not exist, while the target folder can be
  // written. The target would be named after it, "fehlt.gbk".
  const QString fehlt = ordner + "/fehlt.fdb";
  test::ProtokollRecorder p;
  app_data::TBackupLauf lauf(TDatensicherungKonfig::AusZeilen({"DATABASE=" + fehlt, "USER_NAME=SYSDBA"}), p);
  lauf.DBName = fehlt;
  EXPECT_FALSE(lauf.Sichern(ordner, app_data::bm_Einzeln, cSonntag));
  EXPECT_FALSE(QFileInfo::exists(ordner + "/fehlt.gbk"));
}

TEST(Datensicherung, RestoreBringsBackTheRowsFromBeforeTheChange) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  Adressen(t);
  const QString ordner = QFileInfo(app_data::Datenbank().GetDBName()).path();
  test::ProtokollRecorder p;
  ASSERT_TRUE(Sichern(p, ordner, app_data::bm_Einzeln));
  const QString vorher = Zeilen(cAdressen);
  Aendern(t);
  // Guards the test itself: if the change had no effect, the comparison after the restore would
  // hold without any restore.
  ASSERT_NE(Zeilen(cAdressen), vorher);

  // The blanks around the path are deliberate; the protocol has to show the name without them.
  auto lauf = RestoreLauf(p, " " + ordner + "/quendrel.gbk ");
  EXPECT_TRUE(lauf->Ruecksichern()) << lauf->Meldungen().join('\n').toStdString();
  EXPECT_EQ(lauf->FehlerAnz(), 0);
  ASSERT_TRUE(app_data::Datenbank().Connected());
  EXPECT_EQ(Zeilen(cAdressen), vorher);
  EXPECT_TRUE(QFile::exists(lauf->SicherheitsDatei()));
  // The new database is built under a name of its own beside the old one. After success that name
  // is free again, while the safety file stays.
  EXPECT_FALSE(QFile::exists(lauf->NeueDatei()));
  EXPECT_EQ(lauf->Meldungen().first(), app_data::ProtokollZeile("Restore beginnt..."));
  EXPECT_TRUE(lauf->Meldungen().contains(app_data::ProtokollZeile("Restore von:", "\"" + ordner + "/quendrel.gbk\"")));
  EXPECT_EQ(ui.lastText(), "Die Datenbank wurde rückgesichert.\rDas Programm wird beendet und muss neu gestartet werden.");

  // The safety file holds the data as they were before the restore, and restoring it does not
  // overwrite it first.
  auto zurueck = RestoreLauf(p, lauf->SicherheitsDatei());
  // The source is now the safety file, so this run must choose another name for its own; with the
  // same name it would overwrite the backup it is about to read.
  EXPECT_NE(zurueck->SicherheitsDatei(), lauf->SicherheitsDatei());
  EXPECT_TRUE(zurueck->Ruecksichern()) << zurueck->Meldungen().join('\n').toStdString();
  // The row that Aendern added is back, in the form Zeilen writes: the four columns with bars
  // between them.
  EXPECT_TRUE(Zeilen(cAdressen).contains("2004|K-3|Nachher|3"));
}

TEST(Datensicherung, ABrokenBackupLeavesTheDatabaseUnchanged) {
  test::AppTestDatenbank t(cSonntag);
  Adressen(t);
  const QString ordner = QFileInfo(app_data::Datenbank().GetDBName()).path();
  {
    test::RecordingUi ui;
    test::ProtokollRecorder p;
    ASSERT_TRUE(Sichern(p, ordner, app_data::bm_Einzeln));
  }
  QFile gut(ordner + "/quendrel.gbk");
  ASSERT_TRUE(gut.open(QIODevice::ReadOnly));
  // The good backup is needed in memory for the first case: half of it begins as a valid file and
  // breaks off later, whereas the second case is wrong from its first byte.
  const QByteArray inhalt = gut.readAll();
  gut.close();
  Aendern(t);

  struct Fall {
    const char* name;
    QByteArray daten;
  } faelle[] = {
      {"cut in half", inhalt.left(inhalt.size() / 2)},
      {"not a backup", QByteArray(4096, 'x')},
  };
  for (const Fall& f : faelle) {
    const QString datei = ordner + "/kaputt.gbk";
    QFile k(datei);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly | QIODevice::Truncate));
    k.write(f.daten);
    k.close();
    // Read anew in each round, because the update at the end of a round changes a row.
    const QString vorher = Zeilen(cAdressen);

    test::RecordingUi ui;
    test::ProtokollRecorder p;
    auto lauf = RestoreLauf(p, datei);
    EXPECT_FALSE(lauf->Ruecksichern()) << f.name;
    ASSERT_TRUE(app_data::Datenbank().Connected()) << f.name;
    EXPECT_EQ(Zeilen(cAdressen), vorher) << f.name;
    // Writing, and not just reading, shows that the failed restore left a connection that can be
    // worked with.
    t.Exec("UPDATE RE_ADRESSEN SET KURZ = 'noch nutzbar' WHERE ID = 2003");
    EXPECT_EQ(t.Value("SELECT KURZ FROM RE_ADRESSEN WHERE ID = 2003"), "noch nutzbar") << f.name;
    EXPECT_FALSE(QFile::exists(lauf->NeueDatei())) << f.name;
    // Recorder and run are new in each round, so exactly one caption is expected, not one more per
    // round.
    EXPECT_EQ(p.vorne, QStringList{"Die Datenbank wurde NICHT rückgesichert."}) << f.name;
    EXPECT_TRUE(p.zeilen.contains("Die Datenbank ist unverändert.")) << f.name;
  }
}

// The protocol's line "Sicherheitskopie:" names the file that keeps the database as it was only
// when that file was made: a restore at the start keeps the damaged file only once it succeeded,
// a restore in the program writes its safety backup first. A failed restore whose file was not
// made names none; one whose safety backup was written names it.
TEST(Datensicherung, AFailedRestoresProtocolNamesOnlyAKeptFileThatExists) {
  test::AppTestDatenbank t(cSonntag);
  Adressen(t);
  const QString ordner = QFileInfo(app_data::Datenbank().GetDBName()).path();
  const QString conf = app_data::Datenbank().GetIBConfName();
  const QString kaputt = ordner + "/kaputt.gbk";
  {
    QFile k(kaputt);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    k.write(QByteArray(4096, 'x'));
  }
  QString gut;
  {
    test::RecordingUi ui;
    test::ProtokollRecorder p;
    auto lauf = BackupLauf(p);
    ASSERT_TRUE(lauf->Sichern(ordner, app_data::bm_Einzeln, cSonntag)) << p.bericht.join('\n').toStdString();
    gut = lauf->LetzterDateiname();
  }
  struct Fall {
    const char* name;
    bool beimStart;
    QString sicherung;
    bool sicherheitsDateiVerbaut; // a folder stands under the safety backup's name
    bool genannt;                 // the safety backup is written and named
  } faelle[] = {
      {"at the start, a broken backup", true, kaputt, false, false},
      {"in the program, the safety backup cannot be written", false, gut, true, false},
      {"in the program, a broken backup", false, kaputt, false, true},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    test::RecordingUi ui;
    test::ProtokollRecorder p;
    auto lauf = RestoreLauf(p, f.sicherung);
    lauf->BeimStart = f.beimStart;
    // The name is asked before the run, so that the test can put a folder in its place and later
    // look for exactly this file.
    const QString sicherheitsDatei = lauf->SicherheitsDatei();
    if (f.sicherheitsDateiVerbaut) {
      ASSERT_TRUE(QDir().mkdir(sicherheitsDatei));
    }
    // Taken after the obstacle was created: the folder then appears in both lists, and any other
    // difference is something the run left behind.
    const QStringList vorher = QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    EXPECT_FALSE(lauf->Ruecksichern());
    QStringList genannt;
    for (const QString& zeile : p.zeilen)
      if (zeile.startsWith("Sicherheitskopie:"))
        genannt << zeile;
    if (f.genannt) {
      // The whole line is compared, with the filled label and the quotes around the path, and it
      // may appear only once.
      EXPECT_EQ(QStringList{app_data::ProtokollZeile("Sicherheitskopie:", "\"" + sicherheitsDatei + "\"")}, genannt);
      EXPECT_TRUE(QFileInfo(sicherheitsDatei).isFile());
      QFile::remove(sicherheitsDatei);
    } else {
      EXPECT_EQ(QStringList(), genannt) << p.zeilen.join('\n').toStdString();
      EXPECT_EQ(vorher, QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
    // Clears the name again, because the next row expects the safety backup to be written under
    // it.
    if (f.sicherheitsDateiVerbaut)
      QDir().rmdir(sicherheitsDatei);
    // The next round takes its names from the open database, so it is opened again if the run has
    // left it closed.
    if (!app_data::Datenbank().Connected())
      app_data::Datenbank().OpenDB(conf);
  }
}

// ---------------------------------------------------------------------------------------------
// A restore killed in the middle

const char* const cKindConf = "QUENDREL_RESTORE_KIND_CONF";
// Hands the backup file to the child process. The other variable, with the configuration, is also
// the sign by which the test knows that it runs in the child.
const char* const cKindGbk = "QUENDREL_RESTORE_KIND_GBK";

// The child: restores, announces when the data are being written, then holds the restore so the
// parent kills it before the new database could be put in place.
[[noreturn]] void RestoreKind() {
  test::RecordingUi ui;
  // The child is a new process without the test database's setup, so it sets the documents folder
  // and opens the database by itself.
  app_data::Datenbank().SetEigeneDateienDir(QFileInfo(qEnvironmentVariable(cKindConf)).path() + "/Dokumente");
  app_data::Datenbank().OpenDB(qEnvironmentVariable(cKindConf));
  test::ProtokollRecorder p;
  auto lauf = RestoreLauf(p, qEnvironmentVariable(cKindGbk));
  // Announced once the server writes data into the new database.
  lauf->OnZeile = [](const QString& zeile) {
    // Other lines pass unheeded; the first line about a table's data means that the new database
    // file exists and is being filled.
    if (!zeile.contains("restoring data for table"))
      return;
    // endl also empties the buffer. Output to a pipe would otherwise stay in the child while the
    // parent waits for it.
    std::cout << "RESTORE LAEUFT" << std::endl;
    // The callback does not return, and with it the restore stands still; this gives the parent up
    // to a minute to kill the process in the middle.
    QThread::sleep(60);
  };
  lauf->Ruecksichern();
  std::cout << "RESTORE FERTIG" << std::endl;
  // Leaves without destructors and without going back to the test framework, which would otherwise
  // go on with the parent's part. The code is not zero, so reaching this point does not look like
  // a success.
  std::_Exit(3);
}

TEST(Datensicherung, AnAbortedRestoreKeepsTheOldDatabase) {
  // The same test runs in both processes. The branch has to come before the test database is
  // created, otherwise the child would set up one of its own.
  if (!qEnvironmentVariableIsEmpty(cKindConf))
    RestoreKind();
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  Adressen(t);
  // Enough data that the restore takes a while.
  t.Exec("CREATE TABLE BALLAST (ID INTEGER, T VARCHAR(200))");
  // 100000 rows of 150 characters, roughly 15 MB of text; the same number is counted again after
  // the kill.
  t.Exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 100000) DO BEGIN "
         "INSERT INTO BALLAST VALUES (:I, LPAD('', 150, 'x')); I = I + 1; END END");
  const QString ordner = QFileInfo(app_data::Datenbank().GetDBName()).path();
  {
    test::ProtokollRecorder p;
    ASSERT_TRUE(Sichern(p, ordner, app_data::bm_Einzeln));
  }
  Aendern(t);
  const QString vorher = Zeilen(cAdressen);
  const QString conf = app_data::Datenbank().GetIBConfName();
  test::ProtokollRecorder leer;
  // A run that is never started, just to learn the name under which the child will build its
  // database. It needs the database open, so it comes before CloseDB.
  const QString neueDatei = RestoreLauf(leer, {})->NeueDatei();
  // The child opens the same database file, so this process lets go of it first.
  app_data::Datenbank().CloseDB();

  QProcess kind;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(cKindConf, conf);
  env.insert(cKindGbk, ordner + "/quendrel.gbk");
  kind.setProcessEnvironment(env);
  // Error output of the child arrives in the same stream and appears in the message if the marker
  // never comes.
  kind.setProcessChannelMode(QProcess::MergedChannels);
  kind.start(QCoreApplication::applicationFilePath(),
             {"--gtest_filter=Datensicherung.AnAbortedRestoreKeepsTheOldDatabase"});
  QByteArray ausgabe;
  // The output is collected, because the marker may arrive in two pieces. The loop also ends when
  // the child exits or stays silent for two minutes; the assertion that follows tells the cases
  // apart.
  while (!ausgabe.contains("RESTORE LAEUFT") && kind.waitForReadyRead(120000))
    ausgabe += kind.readAll();
  ASSERT_TRUE(ausgabe.contains("RESTORE LAEUFT")) << ausgabe.constData();
  EXPECT_TRUE(QFile::exists(neueDatei)) << "the restore writes beside the database";
  // The signal cannot be caught, so nothing in the child cleans up, as in a crash of the program.
  kind.kill(); // SIGKILL
  // Only once the process is gone has it released the database file that is opened next.
  ASSERT_TRUE(kind.waitForFinished(30000));

  // The next start finds the old database with every row.
  app_data::Datenbank().OpenDB(conf);
  EXPECT_EQ(Zeilen(cAdressen), vorher);
  EXPECT_EQ(t.Value("SELECT COUNT(*) FROM BALLAST"), "100000");
  // The leftover file does not stand in the way of the next restore.
  test::ProtokollRecorder p;
  auto lauf = RestoreLauf(p, ordner + "/quendrel.gbk");
  EXPECT_TRUE(lauf->Ruecksichern()) << lauf->Meldungen().join('\n').toStdString();
  EXPECT_FALSE(Zeilen(cAdressen).contains("Nachher"));
}

// ---------------------------------------------------------------------------------------------
// The same through the Firebird server (the CI's; skipped without it)

TEST(Datensicherung, ServerRestoreAndABrokenBackup) {
  const test::ServerTestSettings s = test::ServerSettings();
  if (!s.available())
    GTEST_SKIP() << "QUENDREL_TEST_SERVER not set";
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  QTemporaryDir dir;
  // The server reads the broken backup from here.
  QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                        QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup);
  // The process number keeps test runs on the same server apart. It is also part of the backup's
  // name, which follows the database.
  const QString datenbank = s.dir + QStringLiteral("/quendrel_sicherung_%1.fdb").arg(QCoreApplication::applicationPid());
  const QString conf = test::WriteServerConfigFile(s, dir.path(), datenbank);
  {
    app_data::TDatenbankStruktur struktur;
    struktur.Def().ProgramFileDate = [] { return base::FromQDate(QDate(2024, 1, 1)); };
    struktur.OpenDatenbank(conf, false);
  }
  // From here on Datenbank() means the database on the server, and so do Zeilen, BackupLauf and
  // RestoreLauf, which take their names from it.
  app_data::Datenbank().CloseDB();
  app_data::Datenbank().OpenDB(conf);
  Adressen(t);

  test::ProtokollRecorder p;
  // The target is a folder of the server, since the server writes the file and not this process.
  ASSERT_TRUE(Sichern(p, s.dir, app_data::bm_Einzeln)) << p.bericht.join('\n').toStdString();
  const QString gbk = s.dir + QStringLiteral("/quendrel_sicherung_%1.gbk").arg(QCoreApplication::applicationPid());
  const QString vorher = Zeilen(cAdressen);
  Aendern(t);
  // Kept for the second half: after the restore the same changes are applied to the same rows, so
  // this text is again the state before the failing run.
  const QString geaendert = Zeilen(cAdressen);

  auto lauf = RestoreLauf(p, gbk);
  EXPECT_TRUE(lauf->Ruecksichern()) << lauf->Meldungen().join('\n').toStdString();
  ASSERT_TRUE(app_data::Datenbank().Connected());
  EXPECT_EQ(Zeilen(cAdressen), vorher);

  // A broken backup: the server's restore fails and the safety backup takes its place again.
  Aendern(t);
  const QString kaputt = dir.path() + "/kaputt.gbk";
  QFile k(kaputt);
  ASSERT_TRUE(k.open(QIODevice::WriteOnly));
  k.write(QByteArray(4096, 'x'));
  k.close();
  // The server runs under an account of its own and has to be able to open the file, so that the
  // restore fails over the contents and not over the rights.
  k.setPermissions(k.permissions() | QFile::ReadOther | QFile::ReadGroup);
  test::ProtokollRecorder p2;
  auto fehl = RestoreLauf(p2, kaputt);
  EXPECT_FALSE(fehl->Ruecksichern());
  ASSERT_TRUE(app_data::Datenbank().Connected());
  EXPECT_EQ(Zeilen(cAdressen), geaendert);
  EXPECT_TRUE(p2.zeilen.contains("Die Sicherheitskopie wurde zurückgespielt, die Daten sind wie vor dem Rücksichern."))
      << p2.zeilen.join('\n').toStdString();
  // The database lies in the server's folder, outside the temporary directories, so the test
  // removes it itself.
  app_data::Datenbank().db().DropDatabase();
}

} // namespace

// Every file the program writes with customer data is readable by its user only from its creation
// on, whatever the umask, also where an older run left a file of that name that everybody could
// read. Before, the safety copy of a restore, the PDF files, the spreadsheet and the CSV export
// were created with the umask's mode (0644).
TEST(PrivateDateiAnlegen, EveryFileWithCustomerDataIsReadableByItsUserOnly) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  Adressen(t);
  const QString ordner = QFileInfo(app_data::Datenbank().GetDBName()).path();
  // Returns 0 for a file that is not there, so a wrong path fails the comparison with 0600 as
  // well.
  const auto modus = [](const QString& datei) {
    struct stat st {};
    return ::stat(QFile::encodeName(datei).constData(), &st) == 0 ? st.st_mode & 0777u : 0u;
  };
  // One recorded page, the source of the PDF files.
  const QString seiten = ordner + "/seiten.qlxReport";
  {
    // The handler runs inside execute(). The writer goes at the end of the block, before the PDF
    // cases read the page file.
    documents::PageWriter w;
    w.setOutputFile(seiten);
    w.setPrintHandler([&w] { w.println(QStringLiteral("Rechnung für Familie Krause")); });
    ASSERT_TRUE(w.execute());
  }
  QDir().mkpath(ordner + "/kopie");
  // An old export that everybody could read is written anew.
  const QString alteListe = ordner + "/alt.csv";
  {
    QFile f(alteListe);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("alt");
  }
  ASSERT_EQ(0, ::chmod(QFile::encodeName(alteListe).constData(), 0644));

  struct Fall {
    const char* was;
    // Writes one file and returns its path. These functions use EXPECT, since an ASSERT needs a
    // function that returns nothing.
    std::function<QString()> schreiben; // the written file
  };
  test::ProtokollRecorder p;
  // Set by the first case and read by the two after it, so the order of the list matters: moved to
  // the front, the second case would return an empty name and the third would restore from
  // nothing.
  QString sicherung;
  const std::vector<Fall> faelle{
      {"Datensicherung und ihre ZIP-Kopie",
       [&] {
         // One run writes two files: the archive is returned and checked now, the backup itself
         // through the next case.
         auto lauf = BackupLauf(p);
         lauf->MitZipKopie = true;
         lauf->ZipKopieNach = ordner + "/kopie";
         EXPECT_TRUE(lauf->Sichern(ordner, app_data::bm_Einzeln, cSonntag)) << p.bericht.join('\n').toStdString();
         sicherung = lauf->LetzterDateiname();
         return lauf->ZipDatei();
       }},
      {"Datensicherung", [&] { return sicherung; }},
      {"Sicherheitskopie vor dem Rücksichern",
       [&] {
         // The interest is in the backup made before the restore replaces the database, so its
         // name is returned and not that of the database.
         auto lauf = RestoreLauf(p, sicherung);
         EXPECT_TRUE(lauf->Ruecksichern()) << lauf->Meldungen().join('\n').toStdString();
         return lauf->SicherheitsDatei();
       }},
      {"PDF-Archiv und E-Mail-Anhang des Drucklaufs",
       [&] {
         const QString pdf = ordner + "/R-0001.pdf";
         EXPECT_TRUE(documents::RPNdrToPdf(seiten, pdf, "Rechnung"));
         return pdf;
       }},
      {"PDF aus der Vorschau (Speichern, E-Mail)",
       [&] {
         const QString pdf = ordner + "/Druck.pdf";
         EXPECT_TRUE(documents::RenderPdfFile(documents::PageStream::load(seiten), pdf, "Rechnung"));
         return pdf;
       }},
      {"Tabellenexport xlsx",
       [&] {
         const QString xlsx = ordner + "/liste.xlsx";
         base::XlsxTabelle tabelle(xlsx);
         tabelle.Kopf(0, "Kunde");
         tabelle.Text(0, 0, "Familie Krause");
         EXPECT_TRUE(tabelle.Schliessen());
         return xlsx;
       }},
      {"CSV-Export einer Liste",
       [&] {
         controls::TqlxBrowserCxGridFrame liste;
         EXPECT_TRUE(liste.ExportToCSVSilent(alteListe));
         return alteListe;
       }},
      {"Verbindungsdatei",
       [&] {
         // The file does not exist yet; with CreateDefaultFile set, loading writes it, and that
         // creation is what is checked.
         base::TkqvIBConfigFile conf;
         conf.Options = base::cfoUseUser;
         conf.ConfigFile = ordner + "/neu.IBConf";
         conf.CreateDefaultFile = true;
         EXPECT_TRUE(conf.LoadFromFile());
         return conf.ConfigFile;
       }},
  };
  // In force for all cases, so that a file made with the usual rights would show up as 0644. The
  // loop has no assertion that leaves the function, so the old umask comes back in any case.
  const mode_t umaskVorher = ::umask(022);
  for (const Fall& f : faelle) {
    const QString datei = f.schreiben();
    EXPECT_GT(QFileInfo(datei).size(), 0) << f.was << " " << datei.toStdString();
    EXPECT_EQ(0600u, modus(datei)) << f.was << " " << datei.toStdString();
  }
  ::umask(umaskVorher);
}

// The engine gives the file a restore creates mode 0660 whatever the umask. A restored local
// database is its user's only from its creation on: under a umask of 022 nothing appears in the
// database's folder that others may open, in the program's restore and in the one a start offers
// for a damaged database (which keeps the file as it was under a second name); and nothing of the
// run stays behind.
TEST(Datensicherung, ARestoredDatabaseIsTheUsersOnlyFromItsCreation) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  Adressen(t);
  const QString db = app_data::Datenbank().GetDBName();
  const QString ordner = QFileInfo(db).path();
  const QString conf = app_data::Datenbank().GetIBConfName();
  QString gbk;
  {
    test::ProtokollRecorder p;
    auto lauf = BackupLauf(p);
    ASSERT_TRUE(lauf->Sichern(ordner, app_data::bm_Einzeln, cSonntag)) << p.bericht.join('\n').toStdString();
    gbk = lauf->LetzterDateiname();
  }
  // The contents of the folder before the round, backup included. It is read again after each
  // round, so that what the first one leaves does not count as new in the second.
  QStringList vorher = QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const bool beimStart : {false, true}) {
    SCOPED_TRACE(beimStart ? "beim Start" : "im Programm");
    test::ProtokollRecorder p;
    auto lauf = RestoreLauf(p, gbk);
    lauf->BeimStart = beimStart;
    // Watches the folder during the run, because the final mode would not show a file that was
    // open to others for a moment only. It has to run before the restore begins; otherwise its
    // empty result would mean nothing.
    test::ModusWaechter waechter(ordner);
    ASSERT_TRUE(waechter.laeuft());
    const mode_t umaskVorher = ::umask(022);
    // Kept instead of asserted, so that the umask is put back before a check can end the test.
    const bool ok = lauf->Ruecksichern();
    ::umask(umaskVorher);
    EXPECT_TRUE(ok) << lauf->Meldungen().join('\n').toStdString();
    EXPECT_EQ(QStringList(), waechter.Stop());
    struct stat st {};
    ASSERT_EQ(0, ::stat(QFile::encodeName(db).constData(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    // Old entries are taken out of the new listing, so what remains is exactly what this round
    // added.
    QStringList neu = QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : vorher)
      neu.removeAll(name);
    if (beimStart) {
      // At the start nothing is backed up first: the damaged database is kept under a name that
      // begins with "_vor_Restore_" after its base name, and the message to the user ends with
      // that path.
      ASSERT_EQ(1, neu.size()) << neu.join(' ').toStdString();
      EXPECT_TRUE(neu[0].startsWith(QFileInfo(db).completeBaseName() + "_vor_Restore_")) << neu[0].toStdString();
      EXPECT_TRUE(ui.boxes.back().text.endsWith(ordner + "/" + neu[0])) << ui.boxes.back().text.toStdString();
    } else {
      // In the program the one new file is the safety backup, with the fixed name
      // "_vor_Restore.gbk".
      EXPECT_EQ(QStringList{QFileInfo(db).completeBaseName() + "_vor_Restore.gbk"}, neu);
    }
    // The following round reads its names from the open database again, so a run that ended with
    // it closed is made good here.
    if (!app_data::Datenbank().Connected())
      app_data::Datenbank().OpenDB(conf);
    vorher = QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
}

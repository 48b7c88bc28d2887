/*
 * Follows the way from a connection config file to an open Firebird connection: decoding the text,
 * looking up keys, unscrambling the password, building the URLs and handing the result to the two
 * connection classes. The first tests call the free functions directly. The fixture tests load
 * temporary files through one TkqvIBConfigFile, whose Options decide whether user name and
 * password are taken over. The remaining ones open databases, redirect the database name through a
 * handler and check log lines and error texts.
 */
#include "base/core/CommandLine.h"
#include "base/db/FbService.h"
#include "base/db/kqvFIBDatabase.h"
#include "base/db/kqvIBConfigFile.h"
#include "base/db/kqvIBDACConnection.h"
#include "base/sys/kqv_SHFolder.h"
#include "base/sys/kqv_dbtools.h"
#include "tests/base/sys/UserFolders.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/db/TempDatabase.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace quendrel::base {
namespace {

// ASSERT_TRUE leaves only this function, so after a failed open the calling test goes on.
// WriteOnly truncates, which lets a test rewrite the same file again and again.
void writeFile(const QString& path, const QByteArray& text) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
}

// The first line with a matching key wins, whatever its letter case: SERVER gives "erster", not
// "zweiter". Nothing is trimmed, so "DATABASE " with its blank is a different key from DATABASE,
// and the user name keeps both blanks. A leading # has no special meaning here and simply belongs
// to the key. A line without an equals sign gives the same empty result as a key that is absent.
TEST(ConfigFileValue, KeyLookupRules) {
  const QStringList lines{"#SERVER=kommentar", "server=erster", "SERVER=zweiter", "DATABASE =mit blank",
                          "USER_NAME= sysdba ", "OHNE GLEICH"};
  const std::pair<const char*, const char*> cases[] = {
      {"SERVER", "erster"}, {"Server", "erster"}, {"DATABASE", ""}, {"USER_NAME", " sysdba "},
      {"#SERVER", "kommentar"}, {"OHNE GLEICH", ""}, {"FEHLT", ""}};
  for (auto [key, value] : cases)
    EXPECT_EQ(ConfigFileValue(lines, key), value) << key;
}

TEST(ReadTextLines, MarksOrUtf8ElseWindows1252) {
  struct Case {
    const char* name;
    QByteArray data;
    QStringList lines;
  };
  // A byte order mark decides first, then valid UTF-8, and Windows-1252 is the fallback. A lone E9
  // at the end is an incomplete UTF-8 sequence and is therefore read as é, while C3 A9 is a valid
  // pair and gives one é. The first literal is split after \xFC because the hex escape would
  // otherwise swallow the following c. The length 12 counts a mark of two bytes and five
  // characters of two bytes; without it the data would end at the first zero byte.
  const Case cases[] = {
      {"Windows-1252", QByteArray("DATABASE=/daten/B\xFC" "cher \x80.fdb\r\nSERVER=x"),
       {QString::fromUtf8("DATABASE=/daten/Bücher €.fdb"), "SERVER=x"}},
      {"Windows-1252, accent last", QByteArray("USER_NAME=Ren\xE9"), {QString::fromUtf8("USER_NAME=René")}},
      {"UTF-8", QByteArray("USER_NAME=Ren\xC3\xA9\n"), {QString::fromUtf8("USER_NAME=René")}},
      {"UTF-16 BE with mark", QByteArray("\xFE\xFF\0S\0=\0\r\0\n\0#", 12), {"S=", "#"}},
      {"empty", QByteArray(), {}},
  };
  QTemporaryDir dir;
  const QString name = dir.filePath("k.ibconf");
  for (const Case& c : cases) {
    writeFile(name, c.data);
    // The old entry shows that reading replaces the list and does not append to it, even when the
    // file is empty.
    QStringList lines{"alt"};
    EXPECT_TRUE(ReadTextLines(name, lines)) << c.name;
    EXPECT_EQ(c.lines, lines) << c.name;
  }
  QStringList lines;
  EXPECT_FALSE(ReadTextLines(dir.filePath("fehlt.ibconf"), lines));
}

// Digits are read in pairs and in either letter case. In these vectors the text is one character
// shorter than the number of pairs: seven pairs give the six letters of "geheim", two pairs give
// "a".
TEST(UnscramblePassword, Vectors) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"3AF6389489A074", "geheim"},
      {"105869BBAEA2A1AAC546", "masterkey"},
      {"FF36", "a"},
      {"3af6389489a074", "geheim"},
      {"3AF6389489A0745", "geheim"},  // odd length: the last digit is not read
      {"FF367", "a"},
  };
  for (auto [in, out] : cases)
    EXPECT_EQ(UnscramblePassword(in), QString::fromLatin1(out)) << in;
  // One pair is too short, so "AB" raises although both digits are valid. A blank between pairs is
  // not skipped but counts as a wrong digit.
  for (const char* bad : {"A", "AB", "3AG6", "3A F6"})
    EXPECT_THROW(UnscramblePassword(bad), EConvertError) << bad;
}

class ConfigFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    // The firebird.conf of an instance and the client library are looked for below this directory,
    // so the tests do not depend on an installed server.
    qputenv("FIREBIRD", QFile::encodeName(dir.path()));
    cf.Options = cfoUseUser | cfoUsePassword;
    cf.ConfigFile = dir.filePath("test.IBConf");
  }
  // The environment belongs to the whole process; left set, the variable would send later tests to
  // a directory that has been deleted.
  void TearDown() override { qunsetenv("FIREBIRD"); }
  QTemporaryDir dir;
  TkqvIBConfigFile cf;
};

TEST_F(ConfigFileTest, Urls) {
  struct Case {
    const char* fileText;
    const char* conf;  // firebird.conf of the instance, or nullptr
    const char* url;
    const char* serverUrl;
  };
  // The port comes from RemoteServicePort in firebird.conf and follows the server name after a
  // slash: srv and 3051 give "srv/3051". A line starting with # does not count, so the fifth case
  // falls back to plain "srv". Blanks around key and value are accepted there, unlike in the
  // config file itself. Without a server the URL is the bare path; without a database the colon
  // still stands at the end.
  const Case cases[] = {
      {"DATABASE=/data/q.fdb\n", nullptr, "/data/q.fdb", ""},
      {"SERVER=srv\nDATABASE=/data/q.fdb\n", nullptr, "srv:/data/q.fdb", "srv"},
      {"SERVER=srv\nINSTANCE=kqv\nDATABASE=/data/q.fdb\n", "RemoteServicePort=3051\n", "srv/3051:/data/q.fdb", "srv/3051"},
      {"SERVER=srv\nINSTANCE=kqv\nDATABASE=/d.fdb\n", "#RemoteServicePort=1\n  RemoteServicePort = 3051 \n", "srv/3051:/d.fdb", "srv/3051"},
      {"SERVER=srv\nINSTANCE=kqv\nDATABASE=/d.fdb\n", "#RemoteServicePort=3051\n", "srv:/d.fdb", "srv"},
      {"SERVER=srv\nINSTANCE=kqv\n", "RemoteServicePort=3051\n", "srv/3051:", "srv/3051"},
  };
  for (const Case& c : cases) {
    // A firebird.conf left by the case before would lend its port to a case that has none.
    QFile::remove(dir.filePath("firebird.conf"));
    if (c.conf)
      writeFile(dir.filePath("firebird.conf"), c.conf);
    writeFile(cf.ConfigFile, c.fileText);
    ASSERT_TRUE(cf.LoadFromFile());
    EXPECT_EQ(cf.DB_URL(), c.url) << c.fileText;
    EXPECT_EQ(cf.DBServer_URL(), c.serverUrl) << c.fileText;
  }
}

TEST_F(ConfigFileTest, UserPasswordAndLibraryRules) {
  // isKey says whether PASSWORD is scrambled, and "jA" counts as yes in any mix of letter case.
  // With "nein", in the second load, the same digits are the password itself. FIREBIRD=ja puts the
  // directory from the environment variable in front of the library name.
  writeFile(cf.ConfigFile, "USER_NAME=anna\nPASSWORD=3AF6389489A074\nisKey=jA\nFIREBIRD=ja\n");
  ASSERT_TRUE(cf.LoadFromFile());
  EXPECT_EQ(cf.UserName(), "anna");
  EXPECT_EQ(cf.Password(), "geheim");
  EXPECT_EQ(cf.LibraryName(), dir.path() + "/libfbclient.so.2");
  EXPECT_FALSE(cf.UseCache());
  writeFile(cf.ConfigFile, "USER_NAME=anna\nPASSWORD=3AF6389489A074\nisKey=nein\n");
  ASSERT_TRUE(cf.LoadFromFile());
  EXPECT_EQ(cf.Password(), "3AF6389489A074");
  EXPECT_EQ(cf.LibraryName(), "libfbclient.so.2");
  cf.Options = cfoUseUser;
  writeFile(cf.ConfigFile, "USER_NAME=bert\nPASSWORD=neu\n");
  ASSERT_TRUE(cf.LoadFromFile());
  EXPECT_EQ(cf.Password(), "3AF6389489A074");  // kept without cfoUsePassword
  // Without cfoUseUser a load clears both name and password, whereas leaving out only
  // cfoUsePassword kept the old password.
  cf.Options = 0;
  ASSERT_TRUE(cf.LoadFromFile());
  EXPECT_EQ(cf.UserName(), "");
  EXPECT_EQ(cf.Password(), "");
  // A single digit cannot be unscrambled, so the load raises. SERVER=x must not have been taken
  // over by then, or the object would hold a mixture of old and new settings.
  writeFile(cf.ConfigFile, "SERVER=x\nPASSWORD=A\nisKey=ja\n");
  cf.Options = cfoUseUser | cfoUsePassword;
  EXPECT_THROW(cf.LoadFromFile(), EConvertError);
  EXPECT_EQ(cf.DBServer(), "");  // unchanged
}

TEST_F(ConfigFileTest, MissingFileAndDefaults) {
  // The directory does not exist, so no default file can be written here. With CreateDefaultFile
  // the load still succeeds and works with the default values in memory.
  cf.ConfigFile = dir.filePath("fehlt/test.IBConf");
  EXPECT_FALSE(cf.LoadFromFile());
  cf.CreateDefaultFile = true;
  EXPECT_TRUE(cf.LoadFromFile());
  EXPECT_EQ(cf.DBServer(), "127.0.0.1");
  EXPECT_FALSE(QFile::exists(cf.ConfigFile));
  cf.ConfigFile = dir.filePath("neu.IBConf");
  // The default file holds the password: readable by the user only, whatever the umask says.
  const mode_t umaskVorher = ::umask(022);
  // Under mask 022 a file created the usual way would get 0666 & ~022 = 0644, so the 0600 expected
  // below needs an explicit restriction. The old mask is put back at once because it applies to
  // the whole process.
  EXPECT_TRUE(cf.LoadFromFile());
  ::umask(umaskVorher);
  EXPECT_TRUE(QFile::exists(cf.ConfigFile));
  struct stat st {};
  ASSERT_EQ(0, ::stat(QFile::encodeName(cf.ConfigFile).constData(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
}

TEST_F(ConfigFileTest, CommandParameter) {
  cf.Options |= cfoCommandParameter;
  SetStartParameters({"-ibConf"});
  EXPECT_FALSE(cf.CommandParameter());
  // The switch is found at any position and in any letter case, but needs a value after it. Of
  // "andere.txt" only the base name survives: it gets the extension .ibconf and the directory of
  // the present ConfigFile.
  SetStartParameters({"x", "-IBCONF", "andere.txt"});
  EXPECT_TRUE(cf.CommandParameter());
  EXPECT_EQ(cf.ConfigFile, dir.filePath("andere.ibconf"));
  // The start parameters outlive the test, so they are emptied for those that follow.
  SetStartParameters({});
}

TEST_F(ConfigFileTest, PathWithVariablesLongerThan260Characters) {
  // The two directory names, their slash and "/q.IBConf" make 120 + 1 + 120 + 9 = 250 characters;
  // the temporary directory in front takes the path past 260. Two names are needed because common
  // file systems allow at most 255 characters in one.
  const QString deep = dir.filePath(QString(120, QLatin1Char('a')) + "/" + QString(120, QLatin1Char('b')));
  ASSERT_TRUE(QDir().mkpath(deep));
  qputenv("QUENDREL_CONF_DIR", QFile::encodeName(deep));
  cf.Options = 0;
  cf.ConfigFile = "%QUENDREL_CONF_DIR%/q.IBConf";
  writeFile(deep + "/q.IBConf", "DATABASE=/d.fdb\n");
  ASSERT_GT(cf.FilePath().size(), 260);
  EXPECT_TRUE(cf.LoadFromFile());
  EXPECT_EQ(cf.DBName, "/d.fdb");
  qunsetenv("QUENDREL_CONF_DIR");
}

class MainConnection : public test::UserFolders {
protected:
  QStringList logTexts() {
    QFile log(GetUserDataDir() + "LogFiles/datenbank.open.log");
    if (!log.open(QIODevice::ReadOnly))
      return {};
    QStringList texts;
    // Keeps only the text after the first " - ", so the comparison does not depend on what the log
    // writes in front of it.
    for (const QString& line : QString::fromUtf8(log.readAll()).split("\r\n", Qt::SkipEmptyParts))
      texts << line.mid(line.indexOf(" - ") + 3);
    return texts;
  }
};

TEST_F(MainConnection, OpenLogsRedirectsAndDoesNotRereadWhenOpen) {
  ASSERT_TRUE(QDir().mkpath(GetUserDataDir()));
  // The log lines checked below depend on this empty marker file. The temporary QFile closes it at
  // the end of the statement.
  QFile(GetUserDataDir() + "kqv_log_datei_on.txt").open(QIODevice::WriteOnly);
  ResetLogState();
  test::TempDatabase data;
  data.Exec("CREATE TABLE T (S VARCHAR(10))");
  data.Exec("INSERT INTO T VALUES ('hallo')");

  TkqvFIBDatabase db;
  db.ConfigFile().Options = cfoUseUser | cfoUsePassword;
  db.ConfigFile().ConfigFile = home() + "/q.IBConf";
  writeFile(db.ConfigFile().ConfigFile, "DATABASE=/umgeleitet.fdb\nUSER_NAME=SYSDBA\n");
  QString seen;
  // The handler gets the name from the file by reference and may replace it before the connection
  // is made. Only the replaced path leads to the database with the row "hallo".
  db.OnChangeDatabaseName = [&](QObject*, QString& name) {
    seen = name;
    name = data.path();
  };
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(seen, "/umgeleitet.fdb");
  EXPECT_EQ(db.DBName, data.path());
  EXPECT_EQ(test::QueryValue(db, "SELECT S FROM T"), "hallo");
  // Already open: no log line, and the (now broken) file is not read.
  writeFile(db.ConfigFile().ConfigFile, "DATABASE=/x.fdb\nPASSWORD=A\nisKey=ja\n");
  // Reading the file now would raise, because "A" cannot be unscrambled, so a plain true proves
  // that it was left alone.
  EXPECT_TRUE(db.Open());
  EXPECT_EQ(logTexts(), (QStringList{"Open: " + db.ConfigFile().ConfigFile, "Datenbank geoeffnet"}));

  // A failing open writes only its first line.
  db.Close();
  db.OnChangeDatabaseName = nullptr;
  writeFile(db.ConfigFile().ConfigFile, ("DATABASE=" + home() + "/fehlt.fdb\n").toUtf8());
  EXPECT_FALSE(db.Open(false));
  EXPECT_THROW(db.Open(), EFbError);
  // Open(false) reports the failure by its result and Open() by raising, yet both log the same
  // single line. mid(2) skips the two lines of the successful open.
  EXPECT_EQ(logTexts().mid(2), (QStringList{"Open: " + db.ConfigFile().ConfigFile, "Open: " + db.ConfigFile().ConfigFile}));
}

TEST(BackupRestoreFehlerbericht, MasksPasswords) {
  FbRestoreService s;
  s.Params = QStringList{"user_name=SYSDBA", "password=geheim"};
  s.Database = QStringList{"/d/q.fdb"};
  s.BackupFile = QStringList{"/b/q.fbk"};
  s.Server = "srv";
  QStringList lines;
  QString titel;
  BackupRestoreFehlerbericht(s, Exception("kaputt"), lines, titel);
  EXPECT_EQ(titel, "Fehler beim Restore");
  // The six letters of the password become five stars, so not even its length shows. Protocol and
  // library were not set and appear with their defaults.
  EXPECT_EQ(lines, (QStringList{"Fehler beim Restore mit folgenden Parametern:", "user_name=SYSDBA", "password=*****",
                                "Datenbank", "/d/q.fdb", "Sicherungsdatei", "/b/q.fbk", "Restore Servername: srv",
                                "Restore Protocol: 0", "Library : libfbclient.so.2", "", "Fehlermeldung : kaputt"}));
}

TEST(TkqvIBCConnection, TakesCachedLinesWithoutAFileAndLetsTheHandlerRedirect) {
  TkqvIBCConnection con;
  con.ConfigFile().Options = cfoUseUser | cfoUsePassword;
  con.ConfigFile().LoadFromList({"SERVER=srv", "DATABASE=/alt.fdb", "USER_NAME=anna", "PASSWORD=pw"});
  con.OnChangeDatabaseName = [](QObject*, QString& name) { name = "/neu.fdb"; };
  con.UpdateParams();
  EXPECT_EQ(con.Server, "srv");
  EXPECT_EQ(con.Database, "/neu.fdb");
  EXPECT_EQ(con.Username, "anna");
  EXPECT_EQ(con.Password, "pw");
  EXPECT_FALSE(con.LoginPrompt);
}

TEST(IBCFehlerMeldung, ShowsMessageLastStatementAndText) {
  test::RecordingUi ui;
  // The function returns a reference to a text that outlives the test, hence the clear() after the
  // call; otherwise later messages could still show this statement.
  LetztesIBDACStatement() = "SELECT 1";
  IBCFehlerMeldung(Exception("kaputt"), "beim Verbinden");
  LetztesIBDACStatement().clear();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.lastText(), "kaputt\rSELECT 1\rbeim Verbinden");
}

TEST(ServerMode, ConnectsThroughConfigFileAndRefusesAWrongPassword) {
  const test::ServerTestSettings s = test::ServerSettings();
  if (!s.available())
    GTEST_SKIP() << "QUENDREL_TEST_SERVER not set";
  // The process id keeps test runs that share one server from using the same database file.
  const QString path = s.dir + "/quendrel_test_" + QString::number(QCoreApplication::applicationPid()) + ".fdb";
  {
    FbConnection c;
    FbConnectParams p{s.server + "/" + s.port + ":" + path, s.user, s.password, QStringLiteral("UTF8"), QString()};
    c.CreateDatabase(p, 8192);
    c.ExecuteImmediate("CREATE TABLE T (S VARCHAR(10))");
    c.ExecuteImmediate("INSERT INTO T VALUES ('hallo')");
  }
  QTemporaryDir dir;
  TkqvFIBDatabase db;
  db.ConfigFile().Options = cfoUseUser | cfoUsePassword;
  db.ConfigFile().ConfigFile = dir.filePath("q.IBConf");
  writeFile(db.ConfigFile().ConfigFile, ("SERVER=" + s.server + "\nDATABASE=" + path + "\nUSER_NAME=" + s.user +
                                         "\nPASSWORD=" + s.password + "\n").toUtf8());
  ASSERT_TRUE(db.Open());
  EXPECT_EQ(test::QueryValue(db, "SELECT S FROM T"), "hallo");
  // The database may go before the next part: a wrong password is refused at login, whether or not
  // the path exists.
  db.DropDatabase();

  TkqvIBCConnection bad;
  bad.ConfigFile().Options = cfoUseUser | cfoUsePassword;
  bad.ConfigFile().ConfigFile = dir.filePath("bad.IBConf");
  writeFile(bad.ConfigFile().ConfigFile, ("SERVER=" + s.server + "\nDATABASE=" + path + "\nUSER_NAME=" + s.user +
                                          "\nPASSWORD=falsch\n").toUtf8());
  try {
    bad.Connect();
    // FAIL() records the failure and returns from the test; it does not throw, so the handler
    // below sees only errors of Connect().
    FAIL() << "connected with a wrong password";
  } catch (const EFbError& e) {
    EXPECT_EQ(e.gdscode(), fbcode::LoginRefused);
  }
}

} // namespace
} // namespace quendrel::base

/*
 * Tests the log file functions and the lookup of Qt properties by name. The log tests place a
 * switch file in the per-user folder, write lines and read them back through logTexts, which
 * checks the time stamps and removes them. Whether logging is on and which files a run has already
 * begun is state that outlives a single call, so ResetLogState marks the start of a new run. The
 * property tests need no files and work on small QObjects.
 */
#include "base/sys/kqv_dbtools.h"

#include "tests/base/sys/UserFolders.h"
#include "tests/support/RecordingUi.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace quendrel::base;
using quendrel::test::UserFolders;

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// The texts of a log file's lines ("" for an empty line), time stamps checked and dropped.
QStringList logTexts(const QString& datei) {
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly))
    return {U("<keine Datei>")};
  const QString all = QString::fromUtf8(f.readAll());
  // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_TRUE(all.endsWith(U("\r\n")));
  QStringList lines = all.split(U("\r\n"));
  // Splitting a text that ends in a line break leaves an empty last element: "a", CR LF, "b", CR
  // LF gives "a", "b" and "". Without this step each log would seem to end in an empty line.
  lines.removeLast();
  // The time of day is optional, so a date alone passes as well as a date with a time.
  static const QRegularExpression stamp(U("^\\d\\d\\.\\d\\d\\.\\d{4}( \\d\\d:\\d\\d:\\d\\d)? - "));
  for (QString& l : lines) {
    if (l.isEmpty())
      continue;
    EXPECT_TRUE(stamp.match(l).hasMatch()) << l.toStdString();
    l.remove(stamp);
  }
  return lines;
}

class Logging : public UserFolders {
protected:
  QString norvane() const { return home() + U("/data/Norvane/"); }
  // The switch is the mere presence of this file; its content is empty. It must exist before the
  // first log call of a run.
  void switchOn() {
    QDir().mkpath(norvane());
    QFile f(norvane() + U("kqv_log_datei_on.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QString log() const { return norvane() + U("LogFiles/datenbank.open.log"); }
};

} // namespace

TEST_F(Logging, WithoutSwitchNothingIsWritten) {
  quendrel::test::RecordingUi ui;
  // This first question settles the answer for the run, which is why the switch set further down
  // has no effect.
  EXPECT_FALSE(IsLogEnabled());
  WriteLogLine(U("datenbank.open.log"), U("a"));
  EXPECT_FALSE(QFileInfo::exists(norvane() + U("LogFiles")));
  switchOn();
  WriteLogLine(U("datenbank.open.log"), U("b")); // the switch counts from the next run on
  EXPECT_FALSE(QFileInfo::exists(norvane() + U("LogFiles")));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Logging, EachRunReplacesTheFileUnlessKept) {
  switchOn();
  for (int run = 1; run <= 2; ++run) {
    // Acts as a restart of the program. Without it the second round would append, and the file
    // would hold six lines instead of three.
    ResetLogState();
    for (int i = 1; i <= 3; ++i)
      WriteLogLine(U("datenbank.open.log"), QStringLiteral("Lauf %1 Zeile %2").arg(run).arg(i));
  }
  EXPECT_EQ((QStringList{U("Lauf 2 Zeile 1"), U("Lauf 2 Zeile 2"), U("Lauf 2 Zeile 3")}), logTexts(log()));

  ResetLogState();
  WriteLogLine(U("datenbank.open.log"), U("behalten 1"), true);
  WriteLogLine(U("datenbank.open.log"), U("behalten 2"), true);
  // A kept file gets one empty line before the first entry of the new run, and none between the
  // entries of the same run.
  EXPECT_EQ((QStringList{U("Lauf 2 Zeile 1"), U("Lauf 2 Zeile 2"), U("Lauf 2 Zeile 3"), U(""), U("behalten 1"),
                         U("behalten 2")}),
            logTexts(log()));
}

TEST_F(Logging, FileNamePartLowerCasedChoosesTheFile) {
  switchOn();
  // A backslash counts as a path separator here too, so only the last part of the name, in lower
  // case, picks the file.
  WriteLogLine(U("C:\\x\\Datenbank.Open.log"), U("eins"));
  // Another folder, same file: the second line of the run appends instead of starting afresh.
  WriteLogLine(U("/var/y/DATENBANK.OPEN.LOG"), U("zwei"));
  EXPECT_EQ((QStringList{U("eins"), U("zwei")}), logTexts(log()));
  EXPECT_EQ((QStringList{U("datenbank.open.log")}), QDir(norvane() + U("LogFiles")).entryList(QDir::Files));
}

TEST_F(Logging, UnwritableLogFolderRaisesNothing) {
  switchOn();
  {
    // A file that occupies the folder's name makes creating the folder fail, even for root.
    QFile f(norvane() + U("LogFiles"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  quendrel::test::RecordingUi ui;
  EXPECT_NO_THROW(WriteLogLine(U("datenbank.open.log"), U("a")));
  EXPECT_TRUE(QFileInfo(norvane() + U("LogFiles")).isFile());
  EXPECT_TRUE(ui.boxes.empty());
}

namespace {

// The unnamed namespace makes this class visible in this file only, so the generated moc code has
// to be included below it. Both object pointers are plain references and own nothing.
class Beleg : public QObject {
  Q_OBJECT
  Q_PROPERTY(QString Nummer MEMBER m_nummer)
  Q_PROPERTY(QObject* SelectSQL MEMBER m_sql)
  Q_PROPERTY(QObject* Leer MEMBER m_leer)

public:
  QString m_nummer;
  QObject* m_sql = nullptr;
  QObject* m_leer = nullptr;
};

} // namespace

TEST(Eigenschaften, LookupByNameIgnoringAsciiCase) {
  Beleg beleg, sql;
  beleg.m_sql = &sql;
  // Kind 0 accepts a property of any type; it must merely exist.
  EXPECT_TRUE(HasPropOfKind(&beleg, U("nummer"), 0));
  EXPECT_TRUE(HasPropOfKind(&beleg, U("NUMMER"), QMetaType::QString));
  EXPECT_FALSE(HasPropOfKind(&beleg, U("Nummer"), QMetaType::Int));
  EXPECT_FALSE(HasPropOfKind(&beleg, U("Fehlt"), 0));
  EXPECT_EQ(int(QMetaType::QString), GetPropKind(&beleg, U("nummer")));
  EXPECT_EQ(0, GetPropKind(nullptr, U("nummer")));
  EXPECT_EQ(&sql, GetObjectPropByName(&beleg, U("selectsql")));
  // A property that holds no object gives null, just like an object property that is empty.
  EXPECT_EQ(nullptr, GetObjectPropByName(&beleg, U("Nummer")));
  EXPECT_EQ(nullptr, GetObjectPropByName(&beleg, U("Leer")));
  EXPECT_EQ(&sql, GetObjectPropOfClass(&beleg, U("SelectSQL"), Beleg::staticMetaObject));
  // An empty meta-object is not among the classes sql derives from, so the object is withheld.
  EXPECT_EQ(nullptr, GetObjectPropOfClass(&beleg, U("SelectSQL"), QMetaObject()));
}

#include "test_kqv_dbtools.moc"

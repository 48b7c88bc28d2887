/*
 * Drives TkqvIniFile against real files and checks both what its readers return and which bytes
 * its writers leave on disk. Most tests make a temporary folder, fill a file through writeFile or
 * the object itself, then compare through the object or through readFile. Reading covers
 * encodings, spelling and quotes; writing covers layout, line breaks and errors. Two tests go
 * beyond a single object: one lets two objects share a file, the other lets two forked processes
 * write to it at the same time.
 */
#include "base/sys/Kqv_ini.h"

#include "base/core/Exceptions.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

using namespace quendrel::base;

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// The assertion leaves only this helper, so a failed open marks the test as failed but the caller
// runs on. The file is closed when f goes out of scope, so the bytes are on disk before the caller
// reads them.
void writeFile(const QString& name, const QByteArray& data) {
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// A file that cannot be opened gives the same empty array as an empty file. Where the difference
// matters, the tests ask QFileInfo::exists as well.
QByteArray readFile(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(TkqvIniFile, DefaultsWithoutFileAndFirstWriteCreatesIt) {
  QTemporaryDir dir;
  const QString name = dir.filePath(U("r.ini"));
  TkqvIniFile ini(name);
  EXPECT_EQ(U("vorgabe"), ini.ReadString(U("S"), U("K"), U("vorgabe")));
  EXPECT_EQ(42, ini.ReadInteger(U("S"), U("K"), 42));
  EXPECT_TRUE(ini.ReadBool(U("S"), U("K"), true));
  EXPECT_FALSE(ini.SectionExists(U("S")));
  EXPECT_TRUE(ini.ReadSections().isEmpty());
  // Reading and asking for sections must not create the file; only the write below may do that.
  EXPECT_FALSE(QFileInfo::exists(name));

  ini.WriteString(U("TfmMain"), U("Left"), U("10"));
  EXPECT_TRUE(QFileInfo::exists(name));
  EXPECT_EQ(QByteArray("[TfmMain]\nLeft=10\n"), readFile(name));
}

TEST(TkqvIniFile, ReadsAUtf16FileWithMarkAndBrokenUtf8AsReplacement) {
  QTemporaryDir dir;
  const QString name = dir.filePath(U("r.ini"));
  const QString text = U("[Kunde]\r\nOrt=Köln\r\n");
  // FF FE marks little-endian UTF-16. utf16() yields units in the byte order of the machine, so
  // mark and data agree on a little-endian one. The text has 19 units and therefore gives 38
  // bytes.
  writeFile(name, QByteArray("\xFF\xFE") +
                      QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2));
  EXPECT_EQ(U("Köln"), TkqvIniFile(name).ReadString(U("Kunde"), U("Ort"), U("-")));

  // F6 is "ö" in Latin-1 but no valid byte in UTF-8. It is read as one replacement character,
  // U+FFFD, and the letters around it survive.
  writeFile(name, "[Kunde]\nOrt=K\xF6ln\n");
  EXPECT_EQ(U("K\xEF\xBF\xBDln"), TkqvIniFile(name).ReadString(U("Kunde"), U("Ort"), U("-")));
}

TEST(TkqvIniFile, ReadsWithoutCaseTrimmedAndUnquoted) {
  QTemporaryDir dir;
  const QString name = dir.filePath(U("r.ini"));
  writeFile(name, "\xEF\xBB\xBF; Kommentar\r\n[TfmMain]\r\n  Left = 12 \r\nTitel=\"  mit Blanks  \"\r\n"
                  "Zitat='a'\r\nHalb=\"a\r\nKeinWert\r\n\r\n[Andere]\r\nLeft=99\r\n");
  const TkqvIniFile ini(name);
  // The default "-" shows that a key was not found. A quote without its partner stays in the value
  // (Halb), a line without "=" is no key (KeinWert), and blanks around the requested section name
  // are ignored.
  const struct {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"TFMMAIN", "left", "12"},       {"tfmmain", "TITEL", "  mit Blanks  "},
      {"TfmMain", "Zitat", "a"},       {"TfmMain", "Halb", "\"a"},
      {"TfmMain", "KeinWert", "-"},    {" andere ", "LEFT", "99"},
      {"Fehlt", "Left", "-"},          {"TfmMain", "; Kommentar", "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.section) + "/" + c.key);
    EXPECT_EQ(U(c.expected), ini.ReadString(U(c.section), U(c.key), U("-")));
  }
  EXPECT_EQ(12, ini.ReadInteger(U("tfmmain"), U("LEFT"), 0));
  // The key exists, but its text is not a number, so the default comes back.
  EXPECT_EQ(7, ini.ReadInteger(U("tfmmain"), U("Titel"), 7));
  // Names come in the order and spelling of the file, not of the request, and KeinWert is left
  // out.
  EXPECT_EQ((QStringList{U("Left"), U("Titel"), U("Zitat"), U("Halb")}), ini.ReadSection(U("tfmMAIN")));
  EXPECT_EQ((QStringList{U("Left=12"), U("Titel=  mit Blanks  "), U("Zitat=a"), U("Halb=\"a")}),
            ini.ReadSectionValues(U("tfmMAIN")));
  EXPECT_TRUE(ini.ReadSectionValues(U("Fehlt")).isEmpty());
  EXPECT_EQ((QStringList{U("TfmMain"), U("Andere")}), ini.ReadSections());
  EXPECT_TRUE(ini.ValueExists(U("ANDERE"), U("left")));
}

TEST(TkqvIniFile, WritesKeepOtherLinesAndKeySpelling) {
  QTemporaryDir dir;
  const QString name = dir.filePath(U("r.ini"));
  writeFile(name, "; Kopf\n[A]\nEins=1\n; Notiz\n\n[B]\nx=1\n");
  TkqvIniFile ini(name);
  // The lookup ignores case, so this changes the line "Eins=1" and keeps the key as it was spelled
  // there.
  ini.WriteString(U("a"), U("EINS"), U("eins"));
  ini.WriteString(U("A"), U("Zwei"), U("2"));
  ini.WriteInteger(U("C"), U("Drei"), 3);
  ini.WriteBool(U("B"), U("y"), false);
  // A new key goes behind the last line of its section that is not empty, here after "; Notiz" and
  // before the blank line. A new section is set off by a blank line, and false is stored as 0.
  EXPECT_EQ(QByteArray("; Kopf\n[A]\nEins=eins\n; Notiz\nZwei=2\n\n[B]\nx=1\ny=0\n\n[C]\nDrei=3\n"), readFile(name));

  ini.DeleteKey(U("a"), U("zwei"));
  ini.EraseSection(U("b"));
  // Erasing [B] takes one of the two blank lines around it along, so a single one remains before
  // [C].
  EXPECT_EQ(QByteArray("; Kopf\n[A]\nEins=eins\n; Notiz\n\n[C]\nDrei=3\n"), readFile(name));
}

TEST(TkqvIniFile, ValuesRoundTripUnchanged) {
  QTemporaryDir dir;
  const QString name = dir.filePath(U("r.ini"));
  // The empty text must come back as empty and not as the default "-", which keeps an empty value
  // apart from a missing key.
  const QString values[] = {U("a;b;c;"), U("x=y=z"), U("@#@"), U("Größe äöü ÄÖÜ ß €"), U("#kein Kommentar"),
                            U(""), U("C:\\Pfad\\Datei.txt"), U("1;Müller, Hans;")};
  {
    TkqvIniFile ini(name);
    int i = 0;
    for (const QString& v : values)
      ini.WriteString(U("Werte"), U("K") + QString::number(i++), v);
  }
  // A second object has to get the values from the file, not from anything the writer still holds.
  TkqvIniFile again(name);
  int i = 0;
  for (const QString& v : values)
    EXPECT_EQ(v, again.ReadString(U("werte"), U("k") + QString::number(i++), U("-")));
}

TEST(TkqvIniFile, LineBreakInValueCannotInjectKeys) {
  QTemporaryDir dir;
  TkqvIniFile ini(dir.filePath(U("r.ini")));
  ini.WriteString(U("S"), U("Text"), U("a\r\n[X]\nb=1"));
  // CR LF turns into one blank, not two, and so does the single LF. The value stays on one line,
  // and "[X]" cannot become a section.
  EXPECT_EQ(U("a [X] b=1"), ini.ReadString(U("S"), U("Text"), QString()));
  EXPECT_FALSE(ini.SectionExists(U("X")));
}

TEST(TkqvIniFile, SeesChangesByAnotherObject) {
  QTemporaryDir dir;
  const QString name = dir.filePath(U("r.ini"));
  // Both objects exist before the file does. Each must notice what the other wrote, even after a
  // write of its own.
  TkqvIniFile a(name), b(name);
  a.WriteString(U("S"), U("K"), U("1"));
  EXPECT_EQ(U("1"), b.ReadString(U("S"), U("K"), QString()));
  b.WriteString(U("S"), U("K"), U("2"));
  EXPECT_EQ(U("2"), a.ReadString(U("S"), U("K"), QString()));
}

TEST(TkqvIniFile, TwoProcessesWritingKeepEveryKey) {
  QTemporaryDir dir;
  const QString name = dir.filePath(U("r.ini"));
  // Each process writes 60 keys of 200 characters, so the file grows beyond 24000 bytes while both
  // change it. A writer that put back an older state of the file would drop keys of the other, and
  // the counts at the end would fall short.
  constexpr int perProcess = 60;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = fork();
    ASSERT_GE(children[p], 0);
    if (children[p] == 0) {
      int rc = 0;
      try {
        TkqvIniFile ini(name);
        for (int i = 0; i < perProcess; ++i)
          ini.WriteString(U("P") + QString::number(p), U("Key") + QString::number(i), QString(200, QLatin1Char('x')));
      } catch (...) {
        rc = 1;
      }
      // Ends the child without running destructors or exit handlers. A normal return would remove
      // the temporary folder that the parent and the other child still use, and would let the
      // child carry on with the test run.
      _exit(rc);
    }
  }
  for (pid_t c : children) {
    int status = 0;
    waitpid(c, &status, 0);
    // The exit status has a meaning only after a normal exit, so a child killed by a signal is
    // caught by the first half.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  TkqvIniFile ini(name);
  for (int p = 0; p < 2; ++p)
    EXPECT_EQ(perProcess, ini.ReadSection(U("P") + QString::number(p)).size());
}

TEST(TkqvIniFile, FailedWriteRaisesGermanError) {
  // No folder can be created below /proc, not even by root, so the write fails whatever rights the
  // test has.
  TkqvIniFile ini(U("/proc/quendrel-gibt-es-nicht/r.ini"));
  try {
    ini.WriteString(U("S"), U("K"), U("v"));
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(U("Die Datei /proc/quendrel-gibt-es-nicht/r.ini konnte nicht geschrieben werden."), e.message());
  }
}

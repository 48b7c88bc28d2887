/*
 * Runs the file, folder, shell, dialog and copy functions of ql7_sys on real files in temporary
 * folders. touch creates the files, EnvVar changes an environment variable for one scope, and
 * RecordingUi catches messages, dialogs and requests to open a file. Many functions take a flag
 * for showing a message, so the tests check the result and also whether a box appeared. The last
 * tests cover PrivateKopie, from the choice of the folder through progress and cancelling to the
 * check for free room.
 */
#include "base/sys/ql7_sys.h"

#include "base/core/CommandLine.h"
#include "base/core/Exceptions.h"
#include "tests/support/RecordingUi.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

using namespace quendrel::base;
using quendrel::test::RecordingUi;

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// Creates missing parent folders first, since opening a file does not, and replaces the content of
// an existing file. A failed open ends only this helper, not the test that called it.
void touch(const QString& name, const QByteArray& data = QByteArray()) {
  QDir().mkpath(QFileInfo(name).path());
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(data);
}

// Changes a variable of the whole process and puts the old state back at the end of the scope,
// also when an assertion returns early.
class EnvVar {
public:
  EnvVar(const char* name, const QString& value) : m_name(name), m_old(qEnvironmentVariable(name)),
                                                   m_wasSet(qEnvironmentVariableIsSet(name)) {
    // A null value removes the variable, while an empty text sets it to nothing. The tests use
    // both.
    if (value.isNull())
      unsetenv(name);
    else
      setenv(name, value.toLocal8Bit().constData(), 1);
  }
  ~EnvVar() {
    if (m_wasSet)
      setenv(m_name, m_old.toLocal8Bit().constData(), 1);
    else
      unsetenv(m_name);
  }

private:
  // Only the pointer is kept and the destructor uses it again, so the name must live as long as
  // the object. String literals do.
  const char* m_name;
  QString m_old;
  // Tells a variable that was not set from one set to an empty text, so that the destructor can
  // restore either state.
  bool m_wasSet;
};

} // namespace

TEST(Dateinamen, TempAndUniqueNamesSkipExistingFiles) {
  QTemporaryDir dir;
  const QString d = dir.path();
  touch(d + U("/@qlx0000.tmp"));
  touch(d + U("/@qlx0001.tmp"));
  touch(d + U("/Liste.xls"));
  // 0000 and 0001 are taken for this suffix, so 0002 is the first free number. The result has
  // neither folder nor suffix.
  EXPECT_EQ(U("@qlx0002"), GetTempDateiname(d, U(".tmp")));
  // A slash after the folder and a missing dot before the suffix make no difference.
  EXPECT_EQ(U("@qlx0002"), GetTempDateiname(d + U("/"), U("tmp")));
  // Numbers are counted for each suffix, so another one starts at 0000 again.
  EXPECT_EQ(U("@qlx0000"), GetTempDateiname(d, U(".vor")));
  EXPECT_EQ(U("Liste_0001"), EindeutigerDateiname(d, U("Liste"), U(".xls")));
  // A name that is free with its suffix comes back without a number; only a taken one gets "_0001"
  // and so on.
  EXPECT_EQ(U("Liste"), EindeutigerDateiname(d, U("Liste"), U(".pdf")));
  touch(d + U("/Liste_0001.xls"));
  EXPECT_EQ(U("Liste_0002"), EindeutigerDateiname(d, U("Liste"), U(".xls")));
  // Takes and returns a full path, but numbers in the same way: Liste.xls and Liste_0001.xls
  // exist, which leads to Liste_0002.xls.
  EXPECT_EQ(d + U("/Liste_0002.xls"), FreierDateiname(d + U("/Liste.xls")));
  EXPECT_EQ(d + U("/Neu.xls"), FreierDateiname(d + U("/Neu.xls")));
}

TEST(Dateinamen, TempFolderIsPrivateToTheUser) {
  QTemporaryDir sys;
  // Moves the temporary folder into one that belongs to this test, so the real one is not touched.
  EnvVar tmp("TMPDIR", sys.path());
  const QString dir = GetTempVerzeichnis();
  const QString prog = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  // The user id is part of the name, so users who share a temporary folder do not meet in the same
  // subfolder.
  EXPECT_EQ(sys.path() + U("/") + prog + U("-") + QString::number(getuid()) + U("/"), dir);
  struct stat st {};
  ASSERT_EQ(0, ::stat(QFile::encodeName(dir).constData(), &st));
  // Only the owner may list, enter or change the folder.
  EXPECT_EQ(0700u, st.st_mode & 0777);
  EXPECT_EQ(getuid(), st.st_uid);
  const QString datei = GetTempDatei(U(".txt"));
  EXPECT_EQ(dir + U("@qlx0000.txt"), datei);
  EXPECT_EQ(dir + prog + U(".log"), GetLogDateiname());

  // A planted link in its place is refused instead of followed.
  QTemporaryDir other;
  ASSERT_TRUE(QDir(dir).removeRecursively());
  // A link name cannot end in a slash, so the last character is cut off. The target belongs to the
  // same user, which means that checking the owner behind the link would not be enough to notice
  // it.
  ASSERT_TRUE(QFile::link(other.path(), dir.chopped(1)));
  EXPECT_THROW(GetTempVerzeichnis(), Exception);
}

TEST(Dateinamen, EnvVarsBothWaysWithCase) {
  EnvVar home("HOME", U("/home/ute"));
  EnvVar data("XDG_DATA_HOME", U("/home/ute/.local/share/"));
  EnvVar config("XDG_CONFIG_HOME", QString());
  // An empty variable must not take part in the replacement, as an empty text would match the
  // start of each path.
  EnvVar cache("XDG_CACHE_HOME", U(""));
  EnvVar tmp("TMPDIR", QString());
  // The first path begins with the values of both HOME and XDG_DATA_HOME, and the longer match
  // wins. A match has to end at a folder boundary, so "/home/ute2" is left alone, and it respects
  // case.
  const struct {
    const char* path;
    const char* vars;
  } cases[] = {
      {"/home/ute/.local/share/Norvane/x.ini", "%XDG_DATA_HOME%/Norvane/x.ini"},
      {"/home/ute/Dokumente/a.pdf", "%HOME%/Dokumente/a.pdf"},
      {"/home/ute", "%HOME%"},
      {"/home/ute2/a.pdf", "/home/ute2/a.pdf"},
      {"/HOME/UTE/a.pdf", "/HOME/UTE/a.pdf"},
      {"/srv/daten", "/srv/daten"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(U(c.vars), PathToEnvVars(U(c.path)));
  }
  EXPECT_EQ(U("/home/ute/Dokumente/a.pdf"), ExpandEnvVars(U("%HOME%/Dokumente/a.pdf")));
  // An unknown variable stays in the text, percent signs included, and so does the single percent
  // sign in the next check.
  EXPECT_EQ(U("%UNBEKANNT_QUENDREL%/x"), ExpandEnvVars(U("%UNBEKANNT_QUENDREL%/x")));
  EXPECT_EQ(U("/home/ute/x 100%"), ExpandEnvVars(U("%HOME%/x 100%")));
  // Outer blanks go, and the result ends in exactly one slash, whether there were two before or
  // none.
  EXPECT_EQ(U("/a/b/"), TrimDirWithDelimiter(U("  /a/b//  ")));
  EXPECT_EQ(U("/a/"), TrimDirWithDelimiter(U("/a")));
}

TEST(Dateilisten, RecursiveListingSubFoldersFirstAndMasks) {
  QTemporaryDir dir;
  const QString d = dir.path();
  for (const char* f : {"b.txt", "A.TXT", "c.pdf", ".versteckt.txt", "sub2/x.txt", "sub1/y.txt", "sub1/deep/z.txt",
                        "sub1/ohne"})
    touch(d + U("/") + U(f));
  // Subfolders come before the files of their parent at every level, so sub1/deep/z.txt is ahead
  // of sub1/y.txt. Masks ignore case. "*.*" also takes "ohne", which has no dot, but the hidden
  // file is left out.
  const struct {
    const char* maske;
    QStringList expected;
  } cases[] = {
      {"*.txt", {U("sub1/deep/z.txt"), U("sub1/y.txt"), U("sub2/x.txt"), U("A.TXT"), U("b.txt")}},
      {"*.*",
       {U("sub1/deep/z.txt"), U("sub1/ohne"), U("sub1/y.txt"), U("sub2/x.txt"), U("A.TXT"), U("b.txt"), U("c.pdf")}},
      {"*.PDF", {U("c.pdf")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.maske);
    QStringList expected;
    for (const QString& e : c.expected)
      expected << d + U("/") + e;
    // The old entry must be gone afterwards: true as last argument empties the list before it is
    // filled.
    QStringList liste{U("alt")};
    DateienRekursivToItems(d, U(c.maske), &liste, true);
    EXPECT_EQ(expected, liste);
  }
  // With false the entries are added behind the old one, and this variant does not go into
  // subfolders.
  QStringList flach{U("alt")};
  DateienMitPfadToItems(d + U("/"), U("*.txt"), &flach, false);
  EXPECT_EQ((QStringList{U("alt"), d + U("/A.TXT"), d + U("/b.txt")}), flach);
}

TEST(Dateilisten, MissingListIsAnInternalError) {
  RecordingUi ui;
  // A missing list is a mistake of the caller and is reported as an internal error instead of
  // being passed over.
  EXPECT_THROW(DateienRekursivToItems(U("/tmp"), U("*.*"), nullptr, true), Exception);
  EXPECT_TRUE(ui.lastText().contains(U("[qlx_sys]\r\rDateienRekursivToItems SL nicht zugewiesen.")));
  EXPECT_THROW(DateienMitPfadToItems(U("/tmp"), U("*.*"), nullptr, true), Exception);
  EXPECT_TRUE(ui.lastText().contains(U("DateienMitPfadToItems SL nicht zugewiesen.")));
}

TEST(Verzeichnisse, CreateTestAndWritable) {
  QTemporaryDir dir;
  RecordingUi ui;
  // A blank name is refused without a box, although messages are switched on.
  EXPECT_FALSE(VerzeichnisErzeugen(U("   "), true));
  EXPECT_TRUE(ui.boxes.empty());
  const QString neu = dir.path() + U("/a/b/c");
  EXPECT_TRUE(VerzeichnisErzeugen(neu, true));
  EXPECT_TRUE(VerzeichnisVorhanden(neu));
  EXPECT_TRUE(isVerzeichnisBeschreibbar(neu, true));
  // The check for write access must not leave a trial file behind.
  EXPECT_TRUE(QDir(neu).isEmpty());

  EXPECT_FALSE(VerzeichnisVorhandenMeldung(dir.path() + U("/fehlt"), false));
  EXPECT_TRUE(ui.boxes.empty());
  EXPECT_FALSE(isVerzeichnisBeschreibbar(dir.path() + U("/fehlt"), true));
  // The message shows the folder with a slash at its end, even though the caller gave none.
  EXPECT_EQ(U("Das Verzeichnis\r") + dir.path() + U("/fehlt/\rwurde nicht gefunden."), ui.lastText());

  // A file in the place of a parent folder makes the creation fail regardless of access rights.
  touch(dir.path() + U("/datei"));
  EXPECT_FALSE(VerzeichnisErzeugen(dir.path() + U("/datei/unter"), true));
  EXPECT_EQ(U("Das Verzeichnis\r") + dir.path() + U("/datei/unter/\rkonnte nicht erstellt werden."), ui.lastText());
  EXPECT_EQ(MsgKind::Information, ui.boxes.back().kind);
}

TEST(Verzeichnisse, ReadOnlyFolderIsNotWritable) {
  // Root is not held back by the mode of a folder, so the check below would find it writable.
  if (geteuid() == 0)
    GTEST_SKIP() << "root writes everywhere";
  QTemporaryDir dir;
  const QString ro = dir.path() + U("/ro");
  QDir().mkpath(ro);
  ::chmod(QFile::encodeName(ro).constData(), 0500);
  RecordingUi ui;
  EXPECT_FALSE(isVerzeichnisBeschreibbar(ro, true));
  EXPECT_EQ(U("Sie haben keine Schreibrechte für das Verzeichnis\r") + ro + U("/"), ui.lastText());
  ::chmod(QFile::encodeName(ro).constData(), 0700);
}

TEST(Dateien, DeleteSizeAndLines) {
  QTemporaryDir dir;
  const QString f = dir.filePath(U("t.txt"));
  touch(f, "  eins \r\nzwei\n\n  drei\xC3\xA4  \n");
  // Blanks and the CR at the line ends are trimmed, the empty line stays, and the final line break
  // adds no further entry.
  EXPECT_EQ((QStringList{U("eins"), U("zwei"), U(""), U("dreiä")}), DateiToStringList(f));
  // Counted in bytes: 9 for the first line, 5, 1 and 11 for the others, where "ä" takes two.
  // Together that makes 26.
  EXPECT_EQ(U("26 Byte"), DateiGroesseAsString(f));
  EXPECT_TRUE(DateiLoeschen(f));
  EXPECT_FALSE(QFileInfo::exists(f));
  // Deleting a file that is already gone counts as success, since the wanted state is reached.
  EXPECT_TRUE(DateiLoeschen(f));
  EXPECT_EQ(U("0 Byte"), DateiGroesseAsString(f));
  EXPECT_TRUE(DateiToStringList(f).isEmpty());
}

TEST(Dateien, LinesOfEachEncodingAndALatin1FileEndingInAnAccentKeepsItsLastLetter) {
  struct Case {
    const char* name;
    QByteArray data;
    QStringList lines;
  };
  // The length 14 is given for the UTF-16 data because it contains zero bytes; without it the
  // array would end after three bytes. Byte 80 becomes U+0080, as Latin-1 has it, and not the euro
  // sign of Windows-1252. A mark with nothing behind it gives no lines at all.
  const Case cases[] = {
      // An accented Latin-1 letter as the very last byte once read as the start of an unfinished
      // UTF-8 sequence and was dropped.
      {"Latin-1, accent last", QByteArray("Kaffee\r\nCaf\xE9"), {U("Kaffee"), U("Café")}},
      {"Latin-1, no Windows-1252", QByteArray("Preis \x80 "), {U("Preis \xC2\x80")}},
      {"UTF-16 LE with mark", QByteArray("\xFF\xFE \0a\0 \0\r\0\n\0\xE4\0", 14), {U("a"), U("ä")}},
      {"UTF-8 with mark", QByteArray("\xEF\xBB\xBF\xC3\xA4\n"), {U("ä")}},
      {"mark alone", QByteArray("\xEF\xBB\xBF"), {}},
  };
  QTemporaryDir dir;
  const QString f = dir.filePath(U("t.txt"));
  for (const Case& c : cases) {
    touch(f, c.data);
    EXPECT_EQ(c.lines, DateiToStringList(f)) << c.name;
  }
}

TEST(Listenobjekte, SortingCarriesObjectsAndKeepsEveryEntry) {
  TObjektListe liste = {{U("Ort"), TStringObj{U("Köln")}},
                        {U("anzahl"), TIntObj{3}},
                        {U("ORT"), TStringObj{U("Bonn")}},
                        {U("Ärger"), {}}};
  StringsSortieren(&liste);
  // Fatal, because the checks below access the entries by index.
  ASSERT_EQ(4, liste.size());
  EXPECT_EQ(U("anzahl"), liste[0].text);
  EXPECT_EQ(3, std::get<TIntObj>(liste[0].objekt).i);
  // Equal without case: both stay, in their old order, each with its own value.
  EXPECT_EQ(U("Köln"), std::get<TStringObj>(liste[1].objekt).s);
  EXPECT_EQ(U("Bonn"), std::get<TStringObj>(liste[2].objekt).s);

  // Gives up the values but keeps the entries and their texts, unlike StringListLeeren, which
  // removes the entries too.
  StringListObjekteFreigeben(&liste);
  EXPECT_EQ(4, liste.size());
  for (const TListenEintrag& e : liste)
    EXPECT_TRUE(std::holds_alternative<std::monostate>(e.objekt)) << e.text.toStdString();
  StringListLeeren(&liste);
  EXPECT_TRUE(liste.isEmpty());
  // Both functions must accept a null list and do nothing.
  StringListLeeren(nullptr);
  StringsSortieren(nullptr);

  QStringList texte = {U("b"), U("A"), U("a"), U("B")};
  StringsSortieren(texte);
  // "A" stood before "a", and "b" before "B". Pairs that differ only in case keep that order.
  EXPECT_EQ((QStringList{U("A"), U("a"), U("b"), U("B")}), texte);
}

TEST(Shell, ResultCodesAndTexts) {
  // Codes above 32 count as success, as with ShellExecute, whether or not there is a text for
  // them: 33 succeeds and still has one. 0 is a failure with an empty text. The last code needs
  // the 64-bit type, since as a signed 32-bit number it would be negative and count as a failure.
  const struct {
    qint64 code;
    bool erfolg;
    const char* text;
  } cases[] = {
      {0, false, ""},
      {2, false, "Datei nicht gefunden."},
      {3, false, "Das angegebene Verzeichnis/Datei existiert nicht."},
      {31, false, "There is no application associated with the given filename extension."},
      {32, false, "The specified dynamic-link library was not found."},
      {33, true, "Unbekannter Fehler (33)"},
      {42, true, ""},
      {0xC0000138, true, "A older or mismatched version of a DLL in your path."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(c.erfolg, ShellErgebnisErfolg(c.code));
    EXPECT_EQ(U(c.text), ShellExecuteFehlerText(c.code));
  }
}

TEST(Shell, OpenReportsMissingFilesAndDesktopFailures) {
  QTemporaryDir dir;
  const QString da = dir.filePath(U("r.pdf"));
  touch(da);
  RecordingUi ui;
  EXPECT_FALSE(ShellExecuteOpen(dir.filePath(U("fehlt.pdf")), QString(), QString(), true));
  EXPECT_EQ(U("Bei der Ausführung von \r") + dir.filePath(U("fehlt.pdf")) +
                U("\rist folgender Fehler aufgetreten :\rDatei nicht gefunden."),
            ui.lastText());
  // A missing file is reported before the desktop is asked to open anything.
  EXPECT_TRUE(ui.opened.isEmpty());

  EXPECT_TRUE(DateiStarten(da, true));
  EXPECT_EQ(QStringList{da}, ui.opened);
  // A bare file name is looked up in the folder given as third argument.
  EXPECT_TRUE(qlxDateiStarten(U("r.pdf"), QString(), dir.path(), false));
  EXPECT_EQ(da, ui.opened.back());
  // A web address is handed on without a check for a file of that name.
  EXPECT_TRUE(DateiStarten(U("https://example.org/"), false));

  ui.openResult = false;
  const size_t boxes = ui.boxes.size();
  EXPECT_FALSE(DateiStarten(da, false));
  // With messages off, the failure shows only in the result and the number of boxes stays the
  // same.
  EXPECT_EQ(boxes, ui.boxes.size());
  EXPECT_FALSE(DateiStarten(da, true));
  // When the desktop cannot open an existing file, the text for code 31 is used.
  EXPECT_TRUE(ui.lastText().endsWith(U("There is no application associated with the given filename extension.")));
}

TEST(Sanduhr, NestedCallsSwitchOnceAndNeverGoBelowZero) {
  RecordingUi ui;
  SanduhrEin();
  // Shares the counter with SanduhrEin. It goes from 1 to 2, so the cursor is not switched a
  // second time and only the hint is new.
  SQLAnfrageEin();
  EXPECT_EQ(1, ui.waitCursorOn);
  EXPECT_EQ(U("SQL-Anfrage wird bearbeitet ..."), ui.hints.back());
  SanduhrAus();
  // The counter is back at 1: the hint is cleared, but the cursor stays until the outer call ends.
  EXPECT_EQ(0, ui.waitCursorOff);
  EXPECT_EQ(QString(), ui.hints.back());
  SanduhrAus();
  EXPECT_EQ(1, ui.waitCursorOff);
  SanduhrAus(); // one too many
  // If the counter fell to -1 here, the next SanduhrEin would only bring it to 0 and the cursor
  // would not appear.
  EXPECT_EQ(0, SanduhrZaehler());
  SanduhrEin();
  EXPECT_EQ(2, ui.waitCursorOn);
  SanduhrAus();
  EXPECT_EQ(2, ui.waitCursorOff);
}

TEST(Dialoge, FilterAndProposalReachTheDialog) {
  QTemporaryDir dir;
  RecordingUi ui;
  QString datei = dir.filePath(U("Export.csv"));
  // The second answer is empty and stands for a cancelled dialog, used by DateiOeffnenDialog
  // below.
  ui.fileAnswers = {dir.filePath(U("Neu.csv")), U("")};
  EXPECT_TRUE(DateiSpeichernDialog(U("Speichern"), datei, U(".csv")));
  EXPECT_EQ(dir.filePath(U("Neu.csv")), datei);
  ASSERT_EQ(1u, ui.fileRequests.size());
  // The suffix ".csv" is turned into the filter "*.csv" and the default suffix "csv". The proposed
  // path is split into folder and file name.
  EXPECT_EQ(U("*.csv"), ui.fileRequests[0].filter);
  EXPECT_EQ(U("csv"), ui.fileRequests[0].defaultSuffix);
  EXPECT_EQ(U("Export.csv"), ui.fileRequests[0].fileName);
  EXPECT_EQ(dir.path(), ui.fileRequests[0].folder);
  EXPECT_EQ(!isEntwickler(), ui.fileRequests[0].askOverwrite);
  EXPECT_FALSE(DateiOeffnenDialog(U("Öffnen"), datei, U("*.csv")));
  // After a cancel the caller's file name is still the one chosen before.
  EXPECT_EQ(dir.filePath(U("Neu.csv")), datei);
}

TEST(Systemdaten, FactsAndDeveloperMachine) {
  EXPECT_EQ(U("localhost"), GetLocalHost());
  EXPECT_FALSE(GetWindowsBenutzer().isEmpty());
  EXPECT_EQ(GetWindowsBenutzer(), GetCurrentUserName());
  QStringList ips{U("alt")};
  EXPECT_TRUE(GetLocalIPs(ips));
  // The list is filled anew, not extended, and the loopback address is left out.
  EXPECT_FALSE(ips.contains(U("alt")));
  EXPECT_FALSE(ips.contains(U("127.0.0.1")));
  // A file without version data gives zeros instead of an error.
  EXPECT_EQ(U("Fileversion: 0.0.0.0 / Productversion: 0.0.0.0"), GetVersionsInfo(U("/bin/sh")));
  EXPECT_TRUE(GetVersionsInfo(QCoreApplication::applicationFilePath()).startsWith(U("Fileversion: 4.2.1038.")));

  const QString marker = GetProgrammVerzeichnis() + DeveloperMachineMarker();
  EXPECT_EQ(38 + 4, DeveloperMachineMarker().size());
  SetStartParameters({});
  EXPECT_FALSE(IsDeveloperMachine());
  touch(marker);
  // The same call gave false a moment ago, so the marker is looked up each time and the answer is
  // not remembered.
  EXPECT_TRUE(IsDeveloperMachine());
  // The user name is compared without case, and a different name switches the result off despite
  // the marker.
  EXPECT_TRUE(IsDeveloperMachine(GetWindowsBenutzer().toUpper()));
  EXPECT_FALSE(IsDeveloperMachine(U("jemand-anderes")));
  // This parameter overrules the marker, which still exists.
  SetStartParameters({U("-kunde")});
  EXPECT_FALSE(IsDeveloperMachine());
  SetStartParameters({});
  // The marker lies in the program's folder and not in a temporary one. Left there, it would make
  // later tests and runs see a developer machine.
  QFile::remove(marker);
}

// The copy that is kept of a database goes to the first place that takes it whole: a place that
// cannot be a folder is passed over. It is written under a name of its own ("<copy>.teil") and
// gets its name only when whole; the caller learns the name before anything is written. When no
// place takes it, the message names every place with its reason, and nothing is left.
TEST(PrivateKopie, TheCopyGoesToTheFirstPlaceThatTakesItAndIsWholeUnderItsName) {
  QTemporaryDir dir;
  const QString datei = dir.filePath(QStringLiteral("daten.fdb"));
  {
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 17 bytes more than 3 MB, so that the size is no multiple of a megabyte. The message further
    // down rounds it up to 4 MB.
    f.write(QByteArray(3 * 1024 * 1024 + 17, 'd'));
  }
  // A file where the first place's folder would be.
  const QString keinOrdner = dir.filePath(QStringLiteral("belegt"));
  {
    QFile f(keinOrdner);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  const QString zweiter = dir.filePath(QStringLiteral("kopien/neu"));
  // With this mask, files usually end up as 0644 and folders as 0755. The stricter modes expected
  // below therefore have to be set by PrivateKopie itself.
  const mode_t umaskVorher = ::umask(022);
  QStringList vorher;
  const QString kopie = PrivateKopie(datei, {keinOrdner + QStringLiteral("/unter"), zweiter},
                                           QStringLiteral("vor_Reparatur"), [&](const QString& name) {
                                             vorher << name;
                                             EXPECT_FALSE(QFileInfo::exists(name));
                                             EXPECT_FALSE(QFileInfo::exists(name + QStringLiteral(".teil")));
                                           });
  ::umask(umaskVorher);
  // One name only: the place that failed was passed over without announcing a copy there.
  EXPECT_EQ(QStringList{kopie}, vorher);
  EXPECT_TRUE(kopie.startsWith(zweiter + QStringLiteral("/daten_vor_Reparatur_"))) << kopie.toStdString();
  EXPECT_TRUE(kopie.endsWith(QStringLiteral(".fdb")));
  EXPECT_EQ(QFileInfo(datei).size(), QFileInfo(kopie).size());
  struct stat st {};
  ASSERT_EQ(0, ::stat(QFile::encodeName(kopie).constData(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777u);
  ASSERT_EQ(0, ::stat(QFile::encodeName(zweiter).constData(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777u);
  // Hidden files are listed as well, so that a leftover of any name would show up beside the copy.
  EXPECT_EQ(QStringList{QFileInfo(kopie).fileName()}, QDir(zweiter).entryList(QDir::Files | QDir::Hidden));

  try {
    PrivateKopie(datei, {keinOrdner + QStringLiteral("/a"), keinOrdner + QStringLiteral("/b")},
                       QStringLiteral("vor_Reparatur"));
    ADD_FAILURE() << "copied";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.message().contains(keinOrdner + QStringLiteral("/a: "))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(keinOrdner + QStringLiteral("/b: "))) << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(QStringLiteral("(4 MB)"))) << e.message().toStdString();
  }
}

// The copy is written in parts and reports each; while it is written nothing stands under the
// copy's name, only its part "<copy>.teil" (a kill then leaves no copy that looks whole). A cancel
// after any part, the last one too, leaves nothing of that copy.
TEST(PrivateKopie, EachPartIsReportedNothingHasTheCopysNameBeforeItIsWholeAndACancelLeavesNothing) {
  QTemporaryDir dir;
  const QString datei = dir.filePath(QStringLiteral("daten.fdb"));
  const qint64 mb = 1024 * 1024;
  // Makes three full parts of 1 MB and a last one of 17 bytes, hence four reports.
  const qint64 groesse = 3 * mb + 17;
  touch(datei, QByteArray(groesse, 'd'));
  const QString ordner = dir.filePath(QStringLiteral("kopien"));
  QString name;
  QList<qint64> gemeldet;
  const QString kopie = PrivateKopie(
      datei, {ordner}, QStringLiteral("vor_Reparatur"), [&](const QString& n) { name = n; },
      [&](qint64 geschrieben, qint64 gesamt) {
        gemeldet << geschrieben;
        EXPECT_EQ(groesse, gesamt);
        EXPECT_FALSE(QFileInfo::exists(name)) << geschrieben;
        // The bytes must have reached the file before they are reported, or the size on disk would
        // lag behind the number.
        EXPECT_EQ(geschrieben, QFileInfo(name + QStringLiteral(".teil")).size());
        return true;
      });
  // The reports give the running total, not the size of each part.
  EXPECT_EQ((QList<qint64>{mb, 2 * mb, 3 * mb, groesse}), gemeldet);
  EXPECT_EQ(name, kopie);
  EXPECT_EQ(groesse, QFileInfo(kopie).size());

  // 1 stops early; 4 stops after the last part, when all bytes are written but the copy does not
  // have its name yet. The callback returns true while teile is below this number, so for 4 the
  // first three parts pass and the fourth cancels.
  for (const int abbruchNach : {1, 4}) {
    int teile = 0;
    QString abgebrochen;
    // A cancel is no error: the result is an empty name and no exception.
    EXPECT_EQ(QString(), PrivateKopie(
                             datei, {ordner}, QStringLiteral("vor_Reparatur"),
                             [&](const QString& n) { abgebrochen = n; },
                             [&](qint64, qint64) { return ++teile < abbruchNach; }));
    EXPECT_EQ(abbruchNach, teile);
    EXPECT_FALSE(abgebrochen.isEmpty());
    // The finished copy from the first call has to survive; only the cancelled one disappears.
    EXPECT_EQ(QStringList{QFileInfo(kopie).fileName()}, QDir(ordner).entryList(QDir::Files | QDir::Hidden))
        << "cancelled after part " << abbruchNach;
  }
}

// The room check before a copy: a file system that reports no blocks or no block size (several
// FUSE drivers) does not know its room, which refuses nothing.
TEST(PrivateKopie, TooLittleRoomOnlyWhenTheFileSystemKnowsItsRoom) {
  // Blocks in total, free blocks, block size and the size of the file. With 10 free blocks of 4096
  // bytes there is room for 40960 bytes, so 40961 is refused. In the last case a plain 64-bit
  // product would wrap, and read as a signed number it would be -65536, which would wrongly look
  // like too little room.
  struct Fall {
    quint64 bloecke, frei, blockgroesse;
    qint64 groesse;
    bool zuWenig;
  } faelle[] = {
      {1000, 10, 4096, 40960, false},      // just enough
      {1000, 10, 4096, 40961, true},       // one byte too many
      {1000, 0, 4096, 1, true},            // full
      {1000, 0, 4096, 0, false},           // an empty file
      {0, 0, 4096, 1024 * 1024, false},    // no blocks: unknown
      {0, 0, 0, 1024 * 1024, false},       // nothing known
      {1000, 0, 0, 1024 * 1024, false},    // no block size: unknown
      {~0ull, ~0ull, 65536, 1ll << 62, false}, // figures that overflow a product
  };
  for (const Fall& f : faelle)
    EXPECT_EQ(f.zuWenig, KopieOhnePlatz(f.bloecke, f.frei, f.blockgroesse, f.groesse))
        << f.bloecke << " " << f.frei << " " << f.blockgroesse << " " << f.groesse;
}

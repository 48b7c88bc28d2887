/*
 * Checks the message boxes, internal errors, clipboard text, start parameters and debugger check
 * of ql7_sys. A RecordingUi takes the place of the real user interface while it is in scope: it
 * keeps boxes, beeps and clipboard text for the assertions and supplies the answers to questions.
 * Start parameters are shared by the whole program, so the tests set them through Params, which
 * clears them again. Most tests run a table of cases, with a fresh RecordingUi or Params for each
 * case.
 */
#include "base/sys/ql7_sys.h"

#include "base/core/CommandLine.h"
#include "base/core/Exceptions.h"
#include "tests/support/RecordingUi.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace quendrel::base;
using quendrel::test::RecordingUi;

namespace {

// Sets the start parameters for one scope. The destructor runs even when an assertion leaves the
// test early, so no parameter reaches the next test. It sets an empty list and does not bring back
// an earlier one.
struct Params {
  explicit Params(const QStringList& p) { SetStartParameters(p); }
  ~Params() { SetStartParameters({}); }
};

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// One call and the complete box expected from it. The call is wrapped so that functions with
// different parameters and results fit into one table; any result is dropped.
struct BoxCase {
  const char* name;
  std::function<void()> call;
  MsgKind kind;
  const char* caption;
  const char* text;
  MsgButtons buttons;
  // Holds the value passed on, not a button that is visible: the information boxes have only an Ok
  // button and still expect No here.
  MsgResult defaultButton;
  int beeps;
};

} // namespace

TEST(Meldungen, ExactTextButtonsDefaultAndBeeps) {
  // Line breaks inside a message are a single CR. In InfoMeldungFmt the arguments arrive as texts,
  // also for %d, and "%%" becomes one percent sign: "%s von %d (100%%)" with "a" and "7" gives "a
  // von 7 (100%)". Only the error boxes beep.
  const BoxCase cases[] = {
      {"FehlerMeldung", [] { FehlerMeldung(U("Kaputt")); }, MsgKind::Error, "Fehler", "Kaputt", MsgButtons::Ok,
       MsgResult::Ok, 1},
      {"FehlerMeldungClipboard", [] { FehlerMeldungClipboard(U("Kaputt")); }, MsgKind::Error, "Fehler",
       "Kaputt\r\rDie Fehlermeldung wurde in die Zwischenablage kopiert.", MsgButtons::Ok, MsgResult::Ok, 1},
      {"InfoMeldung", [] { InfoMeldung(U("")); }, MsgKind::Information, "Information", "", MsgButtons::Ok,
       MsgResult::No, 0},
      {"InfoMeldungFmt", [] { InfoMeldungFmt(U("%s von %d (100%%)"), {U("a"), U("7")}); }, MsgKind::Information,
       "Information", "a von 7 (100%)", MsgButtons::Ok, MsgResult::No, 0},
      {"FrageJaNein", [] { FrageJaNein(U("Weiter?")); }, MsgKind::Question, "Bestätigen", "Weiter?",
       MsgButtons::YesNo, MsgResult::No, 0},
      {"Bestaetigung", [] { Bestaetigung(U("Sicher?")); }, MsgKind::Question, "Bestätigung", "Sicher?",
       MsgButtons::YesNo, MsgResult::No, 0},
      {"FrageDatensatzLoeschen", [] { FrageDatensatzLoeschen(); }, MsgKind::Question, "Bestätigung",
       "Wollen Sie den Datensatz löschen?", MsgButtons::YesNo, MsgResult::No, 0},
      {"DateiVorhanden", [] { DateiVorhanden(U("/nicht/da.txt"), true); }, MsgKind::Error, "Fehler",
       "Datei\r/nicht/da.txt\rnicht vorhanden.", MsgButtons::Ok, MsgResult::Ok, 1},
      {"DateiNichtGefunden", [] { DateiNichtGefunden(U("x.pdf")); }, MsgKind::Error, "Fehler",
       "Die Datei\rx.pdf\rwurde nicht gefunden.", MsgButtons::Ok, MsgResult::Ok, 1},
      {"VerzeichnisNichtGefunden", [] { VerzeichnisNichtGefunden(U("/v")); }, MsgKind::Error, "Fehler",
       "Das Verzeichnis\r/v\rwurde nicht gefunden.", MsgButtons::Ok, MsgResult::Ok, 1},
      {"DateiErzeugtMeldung missing", [] { DateiErzeugtMeldung(U("/nicht/da.pdf")); }, MsgKind::Error, "Fehler",
       "Die Datei\r/nicht/da.pdf\rwurde nicht gefunden.", MsgButtons::Ok, MsgResult::Ok, 1},
      {"FunktionNichtUnterstuetzt", [] { FunktionNichtUnterstuetzt(); }, MsgKind::Information, "Information",
       "Die ausgewählte Funktion\rwird in dieser Programmversion nicht unterstützt.", MsgButtons::Ok,
       MsgResult::No, 0},
      {"WertFehltMeldung", [] { WertFehltMeldung(); }, MsgKind::Information, "Information",
       "Es muss ein Wert eingegeben werden.", MsgButtons::Ok, MsgResult::No, 0},
      {"MonatsersterMeldung", [] { MonatsersterMeldung(); }, MsgKind::Information, "Information",
       "Das Datum wurde auf den Monatsersten gesetzt.", MsgButtons::Ok, MsgResult::No, 0},
      {"MonatsletzterMeldung", [] { MonatsletzterMeldung(); }, MsgKind::Information, "Information",
       "Das Datum wurde auf den Monatsletzten gesetzt.", MsgButtons::Ok, MsgResult::No, 0},
      {"ZeitraumUngueltigMeldung", [] { ZeitraumUngueltigMeldung(); }, MsgKind::Information, "Information",
       "Es muss ein gültiger Zeitraum eingegeben werden.", MsgButtons::Ok, MsgResult::No, 0},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new recorder for each case, so that box and beep counts start from zero.
    RecordingUi ui;
    c.call();
    // Must be fatal, since the lines below read boxes[0]. It also fails when a call shows a second
    // box.
    ASSERT_EQ(1u, ui.boxes.size());
    EXPECT_EQ(c.kind, ui.boxes[0].kind);
    EXPECT_EQ(U(c.caption), ui.boxes[0].caption);
    EXPECT_EQ(U(c.text), ui.boxes[0].text);
    EXPECT_EQ(c.buttons, ui.boxes[0].buttons);
    EXPECT_EQ(c.defaultButton, ui.boxes[0].defaultButton);
    EXPECT_EQ(c.beeps, ui.beeps);
  }
}

TEST(Meldungen, QuestionsAreTrueOnlyForYes) {
  const struct {
    MsgResult answer;
    bool expected;
  } cases[] = {{MsgResult::Yes, true}, {MsgResult::No, false}, {MsgResult::Cancel, false}};
  for (const auto& c : cases) {
    RecordingUi ui;
    // One answer for each of the three questions below, which use them up in turn.
    ui.boxAnswers = {c.answer, c.answer, c.answer};
    EXPECT_EQ(c.expected, FrageJaNein(U("?")));
    EXPECT_EQ(c.expected, Bestaetigung(U("?")));
    EXPECT_EQ(c.expected, FrageDatensatzLoeschen());
  }
}

TEST(Meldungen, DateiUeberschreibenAsksOnlyForAnExistingFile) {
  QTemporaryDir dir;
  const QString vorhanden = dir.filePath(U("da.txt"));
  QFile f(vorhanden);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The file has to exist, but nothing is written to it: presence alone leads to the question.
  f.close();

  RecordingUi ui;
  // A name of blanks is refused without asking, while a name not yet in use is accepted without
  // asking. The result therefore means "go ahead and write", not "the file exists".
  EXPECT_FALSE(DateiUeberschreiben(U("   ")));
  EXPECT_TRUE(DateiUeberschreiben(dir.filePath(U("fehlt.txt"))));
  EXPECT_TRUE(ui.boxes.empty());

  // The answer No must stop the overwriting of the file that is there.
  ui.boxAnswers = {MsgResult::No};
  EXPECT_FALSE(DateiUeberschreiben(vorhanden));
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(U("Die Datei ") + vorhanden + U(" existiert bereits.\rSoll sie überschrieben werden ?"), ui.lastText());
  EXPECT_EQ(U("Bestätigung"), ui.boxes[0].caption);
}

TEST(Meldungen, DateiErzeugtMeldungNamesFileAndSize) {
  QTemporaryDir dir;
  const QString datei = dir.filePath(U("r.pdf"));
  QFile f(datei);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // 1536 bytes are 1.5 times 1024, shown with a decimal comma and two places as "1,50 KB".
  f.write(QByteArray(1536, 'x'));
  f.close();

  RecordingUi ui;
  DateiErzeugtMeldung(datei);
  EXPECT_EQ(U("Die Datei \r") + datei + U("\rwurde mit 1,50 KB erzeugt."), ui.lastText());
  EXPECT_EQ(0, ui.beeps);
}

TEST(Meldungen, DateiVorhandenWithoutMessageStaysQuiet) {
  RecordingUi ui;
  // An empty name counts as a missing file, and with false as second argument neither case opens a
  // box.
  EXPECT_FALSE(DateiVorhanden(QString(), false));
  EXPECT_FALSE(DateiVorhanden(U("/nicht/da"), false));
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(InternerFehler, TextClipboardBoxAndException) {
  const QString text = U("Interner Fehler im Modul [qlx_sys]\r\rListe fehlt\r\r"
                         "Benachrichtigen Sie bitte Ihren Systemadministrator.");
  EXPECT_EQ(text, InternerFehlerText(U("qlx_sys"), U("Liste fehlt")));

  RecordingUi ui;
  // The box and the exception carry the note about the clipboard, the clipboard itself does not.
  // What a user pastes is the plain error text.
  const QString shown = text + U("\r\rDie Fehlernachricht wurde ins Clipboard (Zwischenablage) kopiert.");
  try {
    InternerFehler(U("qlx_sys"), U("Liste fehlt"));
    ADD_FAILURE() << "no exception";
  } catch (const EAbort&) {
    // Reaching this handler means the error would end silently, although a caller of
    // InternerFehler must get an exception with its text.
    ADD_FAILURE() << "silent abort instead of an error";
  } catch (const Exception& e) {
    EXPECT_EQ(shown, e.message());
  }
  EXPECT_EQ(text, ui.clipboard);
  EXPECT_EQ(shown, ui.lastText());
  EXPECT_EQ(1, ui.beeps);
}

TEST(InternerFehler, AbortVariantsShowOnceAndEndSilently) {
  RecordingUi ui;
  EXPECT_THROW(InternerFehlerAbort(U("m"), U("t")), EAbort);
  // The abort variant shows the text without the clipboard note, and the clipboard stays empty.
  EXPECT_EQ(InternerFehlerText(U("m"), U("t")), ui.lastText());
  EXPECT_THROW(InternerFehlerFmt(U("m"), U("Wert %d fehlt"), {U("3")}), EAbort);
  // The formatted variant uses a shorter layout: one CR after the module and no line about the
  // administrator.
  EXPECT_EQ(U("Interner Fehler im Modul [m]\rWert 3 fehlt"), ui.lastText());
  // Two calls, two boxes: each variant shows its message once and then leaves it to EAbort to end
  // the action.
  EXPECT_EQ(2u, ui.boxes.size());
  EXPECT_TRUE(ui.clipboard.isEmpty());
}

TEST(Clipboard, StringListLinesEndWithCrLf) {
  RecordingUi ui;
  StringListInsClipboard({U("a"), U(""), U("b")});
  // The last line gets its CR LF as well, and the empty entry remains as an empty line.
  EXPECT_EQ(U("a\r\n\r\nb\r\n"), ui.clipboard);
}

TEST(Schalter, DatenbankAdminAnd8X6) {
  // Of two parameters with a slash the later one counts, so b.IBConf wins. A name without a slash
  // goes before one with a slash, even if that comes later. Blanks around the value are dropped.
  // "/Datenbank" without "=" gives no value, and "-8X6" is not recognised because of its dash.
  const struct {
    QStringList params;
    const char* datenbank;
    const char* admin;
    bool x86;
  } cases[] = {
      {{U("/Datenbank=a.IBConf"), U("/datenbank=b.IBConf")}, "b.IBConf", "", false},
      {{U("Datenbank= /srv/Firma.IBConf "), U("/Datenbank=x")}, "/srv/Firma.IBConf", "", false},
      {{U("/ADMIN= Geheim "), U("/8x6")}, "", "Geheim", true},
      {{U("8X6")}, "", "", true},
      {{U("/Datenbank"), U("-8X6")}, "", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params.join(U(" ")).toStdString());
    Params p(c.params);
    EXPECT_EQ(U(c.datenbank), GetDatenbankParameter());
    EXPECT_EQ(U(c.admin), GetAdminParameter());
    EXPECT_EQ(c.x86, is8X6());
  }
}

TEST(Schalter, EntwicklerFlagMatrix) {
  QTemporaryDir dir;
  // The marker only has to exist; its content plays no part.
  const QString marker = dir.filePath(U("marker.txt"));
  QFile f(marker);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.close();
  const QString fehlt = dir.filePath(U("fehlt.txt"));

  // The marker file decides, and the parameter can only switch the flag off. A clear no such as
  // "nein" or "Falsch" does so, whereas an empty or unknown value leaves it on. With "n" followed
  // by "ja" the flag stays on. Without the marker even "ja" has no effect.
  const struct {
    bool markerDa;
    QStringList params;
    bool expected;
  } cases[] = {
      {true, {}, true},
      {true, {U("/ISMEINCOMPUTER=nein")}, false},
      {true, {U("/ismeincomputer= Falsch ")}, false},
      {true, {U("/ISMEINCOMPUTER=vielleicht")}, true},
      {true, {U("/ISMEINCOMPUTER=")}, true},
      {true, {U("/ISMEINCOMPUTER=n"), U("/ISMEINCOMPUTER=ja")}, true},
      {false, {}, false},
      {false, {U("/ISMEINCOMPUTER=nein")}, false},
      {false, {U("/ISMEINCOMPUTER=ja")}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.params.join(U(" ")).toStdString() + (c.markerDa ? " marker" : " no marker"));
    Params p(c.params);
    EXPECT_EQ(c.expected, EntwicklerErmitteln(c.markerDa ? marker : fehlt));
  }
}

TEST(Schalter, ArbeitsbereichClampedByScreen800x600) {
  // Width and height are limited separately, each to the smaller of the given size and 800 or 600:
  // 1024 x 500 becomes 800 x 500, and 640 x 480 stays as it is. The last case has no parameter and
  // shows that the earlier limit does not linger.
  const struct {
    QStringList params;
    int w, h, ew, eh;
  } cases[] = {
      {{U("/Screen800x600")}, 1920, 1040, 800, 600},
      {{U("/SCREEN800X600")}, 640, 480, 640, 480},
      {{U("/Screen800x600")}, 1024, 500, 800, 500},
      {{}, 1920, 1040, 1920, 1040},
  };
  for (const auto& c : cases) {
    Params p(c.params);
    ArbeitsbereichFestlegen(c.w, c.h);
    EXPECT_EQ(c.ew, ArbeitsbereichBreite());
    EXPECT_EQ(c.eh, ArbeitsbereichHoehe());
  }
}

TEST(Debugger, TracerPidLine) {
  // A process that is not traced has the value 0 in this line, so the line being there is not
  // enough. A text without the line counts as not traced.
  EXPECT_FALSE(TracerPidGesetzt(U("Name:\tx\nTracerPid:\t0\nUid:\t1000\n")));
  EXPECT_TRUE(TracerPidGesetzt(U("Name:\tx\nTracerPid:\t4711\n")));
  EXPECT_FALSE(TracerPidGesetzt(U("Name:\tx\n")));
  EXPECT_FALSE(isIDEAktiv());
}

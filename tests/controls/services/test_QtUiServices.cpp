#include "controls/services/QtUiServices.h"

#include "base/sys/ql7_sys.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/Soon.h"
#include "tests/support/StubProgramm.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <functional>
#include <memory>

#include <sys/types.h>

using namespace quendrel;
using quendrel::controls::QtUiServices;

namespace {

QString U(const char* s) {
  return QString::fromUtf8(s);
}

// Installs the Qt services for one test.
class QtUi : public ::testing::Test {
protected:
  void SetUp() override { m_previous = base::SetUiServices(&m_ui); }
  void TearDown() override { base::SetUiServices(m_previous); }
  QtUiServices m_ui;

private:
  base::UiServices* m_previous = nullptr;
};

// Once the box is open, hands it to `act` (which closes it) and records what it saw.
void whenBoxOpens(std::function<void(QMessageBox*)> act) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        timer->stop();
        timer->deleteLater();
        act(box);
        return;
      }
  });
  timer->start();
}

void pressEscape(QMessageBox* box) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(box, &press);
}

} // namespace

TEST_F(QtUi, EscapeAnswersNoInAYesNoQuestion) {
  QString shown;
  QMessageBox::StandardButton standard = QMessageBox::NoButton;
  whenBoxOpens([&](QMessageBox* box) {
    shown = box->text();
    if (box->defaultButton())
      standard = box->standardButton(box->defaultButton());
    pressEscape(box);
  });
  EXPECT_FALSE(base::FrageJaNein(U("Zeile 1\rZeile 2")));
  EXPECT_EQ(U("Zeile 1\nZeile 2"), shown);
  EXPECT_EQ(QMessageBox::No, standard);

  whenBoxOpens(pressEscape);
  EXPECT_FALSE(base::Bestaetigung(U("Sicher?")));
}

TEST_F(QtUi, YesIsTrueAndTheMainWindowOwnsTheBox) {
  QMainWindow main;
  main.show();
  m_ui.SetMainWindow(&main);
  QWidget* owner = nullptr;
  whenBoxOpens([&](QMessageBox* box) {
    owner = box->parentWidget();
    box->button(QMessageBox::Yes)->click();
  });
  EXPECT_TRUE(base::FrageJaNein(U("Weiter?")));
  EXPECT_EQ(&main, owner);
}

TEST_F(QtUi, ReturnClosesTheOkBoxes) {
  const std::function<void()> calls[] = {[] { base::InfoMeldung(U("i")); }, [] { base::FehlerMeldung(U("f")); }};
  for (const auto& call : calls) {
    bool closed = false;
    whenBoxOpens([&](QMessageBox* box) {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(box, &press);
      closed = !box->isVisible();
      if (!closed)
        pressEscape(box);
    });
    call();
    EXPECT_TRUE(closed);
  }
}

TEST_F(QtUi, HintGoesToTheMainWindowsStatusBar) {
  QMainWindow main;
  main.statusBar();
  m_ui.SetMainWindow(&main);
  base::SQLAnfrageEin();
  EXPECT_EQ(U("SQL-Anfrage wird bearbeitet ..."), main.statusBar()->currentMessage());
  base::SanduhrAus();
  EXPECT_EQ(QString(), main.statusBar()->currentMessage());
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

TEST(Zeilenumbrueche, CarriageReturnsBecomeLineBreaks) {
  EXPECT_EQ(U("a\nb\n\nc\n"), controls::MitZeilenumbruechen(U("a\rb\r\rc\r\n")));
}

// Text the program puts on the clipboard ends its lines with "\n", whatever line breaks the
// program's own texts carry; tabs and other characters stay.
TEST_F(QtUi, ClipboardLinesEndWithLineFeed) {
  const struct {
    const char* text;
    const char* erwartet;
  } faelle[] = {
      {"Zeile 1\rZeile 2", "Zeile 1\nZeile 2"},
      {"a\r\nb\r\n", "a\nb\n"},
      {"a\r\rb", "a\n\nb"},
      {"a\r\r\nb", "a\n\nb"},
      {"a\nb", "a\nb"},
      {"Nr\tName\r\n1\tMüller\r\n", "Nr\tName\n1\tMüller\n"},
      {"ohne Umbruch", "ohne Umbruch"},
  };
  for (const auto& f : faelle) {
    m_ui.SetClipboardText(U(f.text));
    EXPECT_EQ(U(f.erwartet), QGuiApplication::clipboard()->text()) << f.text;
  }
  // The error box that copies its text, and a list of lines.
  whenBoxOpens(pressEscape);
  base::FehlerMeldungClipboard(U("Die Datenbank\r/daten/q.fdb\rist gesperrt."));
  EXPECT_EQ(U("Die Datenbank\n/daten/q.fdb\nist gesperrt."), QGuiApplication::clipboard()->text());
  base::StringListInsClipboard({U("a"), U(""), U("b")});
  EXPECT_EQ(U("a\n\nb\n"), QGuiApplication::clipboard()->text());
}

// A regression: OK in an OK/Cancel box answered Cancel.
TEST_F(QtUi, EachButtonAnswersItself) {
  struct Fall {
    base::MsgButtons buttons;
    QMessageBox::StandardButton click;
    base::MsgResult erwartet;
  };
  using B = base::MsgButtons;
  using R = base::MsgResult;
  const Fall faelle[] = {
      {B::Ok, QMessageBox::Ok, R::Ok},
      {B::OkCancel, QMessageBox::Ok, R::Ok},
      {B::OkCancel, QMessageBox::Cancel, R::Cancel},
      {B::YesNo, QMessageBox::Yes, R::Yes},
      {B::YesNo, QMessageBox::No, R::No},
      {B::YesNoCancel, QMessageBox::Yes, R::Yes},
      {B::YesNoCancel, QMessageBox::No, R::No},
      {B::YesNoCancel, QMessageBox::Cancel, R::Cancel},
  };
  for (const Fall& fall : faelle) {
    whenBoxOpens([&](QMessageBox* box) { box->button(fall.click)->click(); });
    // The default button is never the one clicked, so the answer can only come from the click.
    const R standard = fall.erwartet == R::Cancel ? R::Ok : R::Cancel;
    EXPECT_EQ(fall.erwartet, m_ui.MessageBox(base::MsgKind::Question, U("Frage"), U("Weiter?"), fall.buttons, standard))
        << int(fall.buttons) << " " << fall.click;
  }
}

TEST(DateiDialogStart, TheProposedNameStandsInTheStartFolderOnce) {
  struct Fall {
    const char* ordner;
    const char* name;
    const char* start;
  };
  const Fall faelle[] = {
      {"/daten/lieferant", "DATANORM.001", "/daten/lieferant/DATANORM.001"},
      {"/daten/lieferant/", "DATANORM.001", "/daten/lieferant/DATANORM.001"},
      {"/daten/lieferant", "/daten/lieferant/DATANORM.001", "/daten/lieferant/DATANORM.001"},
      {"/daten/lieferant", "/anderswo/DATPREIS.001", "/anderswo/DATPREIS.001"},
      {"", "/daten/lieferant/DATANORM.001", "/daten/lieferant/DATANORM.001"},
      {"/daten/lieferant", "", "/daten/lieferant"},
      {"", "", ""},
  };
  for (const Fall& c : faelle)
    EXPECT_EQ(U(c.start), controls::DateiDialogStart(U(c.ordner), U(c.name))) << c.ordner << " + " << c.name;
}

// The real open-file dialog starts in the folder with the proposed file selected and its Open
// button usable, whether the caller gives the name alone or a full path.
TEST_F(QtUi, TheOpenFileDialogStartsInTheFolderWithTheProposedFile) {
  QTemporaryDir dir;
  QFile datei(dir.filePath(U("DATANORM.001")));
  ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  datei.close();
  for (const QString& name : {U("DATANORM.001"), dir.filePath(U("DATANORM.001"))}) {
    SCOPED_TRACE(name.toStdString());
    QString ordner, eingabe;
    bool oeffnenAktiv = false;
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
      auto* dlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      if (!dlg || !dlg->isVisible())
        return;
      timer->stop();
      timer->deleteLater();
      ordner = dlg->directory().absolutePath();
      if (auto* edit = dlg->findChild<QLineEdit*>(U("fileNameEdit")))
        eingabe = edit->text();
      if (auto* box = dlg->findChild<QDialogButtonBox*>())
        if (QPushButton* oeffnen = box->button(QDialogButtonBox::Open))
          oeffnenAktiv = oeffnen->isEnabled();
      QTest::keyClick(dlg, Qt::Key_Escape);
    });
    timer->start();
    base::FileDialogRequest anfrage;
    anfrage.caption = U("Datanorm Datei wählen");
    anfrage.folder = dir.path();
    anfrage.fileName = name;
    QString gewaehlt;
    EXPECT_FALSE(m_ui.OpenFileDialog(anfrage, gewaehlt));
    EXPECT_EQ(QDir(dir.path()).absolutePath(), ordner);
    EXPECT_EQ(U("DATANORM.001"), eingabe);
    EXPECT_TRUE(oeffnenAktiv);
  }
}

namespace {

// A stand-in "xdg-open" first on PATH: records its arguments (NUL-separated), sleeps for
// QUENDREL_STUB_SCHLAF seconds, as xdg-open does while it waits for a viewer, then writes its
// process id into the file "ende" and ends with the exit code of QUENDREL_STUB_EXIT, as xdg-open
// does with 3 when no program can open the file.
class QtUiXdgOpen : public QtUi {
protected:
  void SetUp() override {
    QtUi::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    m_stub = std::make_unique<test::StubProgramm>(
        m_dir.filePath(U("bin")), U("xdg-open"),
        QByteArray("#!/bin/sh\n") + test::StubArgumenteSchreiben() +
            "sleep \"${QUENDREL_STUB_SCHLAF:-0}\"\n"
            "echo $$ > \"$QUENDREL_STUB_ENDE\"\n"
            "exit \"${QUENDREL_STUB_EXIT:-0}\"\n");
    ASSERT_TRUE(m_stub->ok());
    qputenv("QUENDREL_STUB_OUT", Pfad(U("argumente")).toLocal8Bit());
    qputenv("QUENDREL_STUB_ENDE", Pfad(U("ende")).toLocal8Bit());
    // A name the shell would take apart, with an umlaut.
    datei = Pfad(U("Rechnungen $(touch x) 'ä'.xlsx"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  void TearDown() override {
    m_stub.reset();
    qunsetenv("QUENDREL_STUB_OUT");
    qunsetenv("QUENDREL_STUB_ENDE");
    qunsetenv("QUENDREL_STUB_EXIT");
    qunsetenv("QUENDREL_STUB_SCHLAF");
    QtUi::TearDown();
  }
  QString Pfad(const QString& name) const { return m_dir.filePath(name); }
  QStringList Argumente() const {
    return test::StubArgumente(Pfad(U("argumente")), U("<xdg-open was not run>"));
  }
  // The stand-in has come to its end.
  bool Beendet() const { return QFile::exists(Pfad(U("ende"))); }
  // Waits until the stand-in has ended and its end has been collected: by then the event loop has
  // had it. False when that never came.
  [[nodiscard]] bool WartenBisEingesammelt() const {
    if (!QTest::qWaitFor([this] { return Beendet(); }, 20000))
      return false;
    QFile f(Pfad(U("ende")));
    if (!f.open(QIODevice::ReadOnly))
      return false;
    const pid_t pid = f.readAll().trimmed().toInt();
    return pid > 0 && QTest::qWaitFor([pid] { return ::kill(pid, 0) != 0 && errno == ESRCH; });
  }

  QString datei;
  // The box ShellExecuteOpen shows for a file that no program opens, as the box shows it.
  QString KeinProgrammBox() const {
    return U("Bei der Ausführung von \n") + datei +
           U("\nist folgender Fehler aufgetreten :\nThere is no application associated with the given filename "
             "extension.");
  }

private:
  QTemporaryDir m_dir;
  std::unique_ptr<test::StubProgramm> m_stub;
};

// Records the text of every box that opens while it lives, and closes the box.
class Boxen {
public:
  Boxen() {
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
          texte << box->text();
          pressEscape(box);
        }
    });
    m_timer.start();
  }
  QStringList texte;

private:
  QTimer m_timer;
};

} // namespace

// Opening a file after an export returns at once, also while xdg-open waits for a viewer: when
// no program can open the file, the box says where it lies, once, however late the failure comes;
// an opened file shows nothing. Without xdg-open the call itself fails with that box.
TEST_F(QtUiXdgOpen, TheCallReturnsAtOnceAndAFailureShowsTheBoxWhenXdgOpenEnds) {
  const struct {
    const char* fall;
    const char* exitCode; // nullptr: no xdg-open on PATH
    const char* schlaf;   // seconds xdg-open runs before it ends
    bool gestartet;
    bool box;
  } faelle[] = {
      {"no program for the file", "3", "0", true, true},
      {"no program for the file, found late", "3", "2", true, true},
      {"opened", "0", "0", true, false},
      {"opened, xdg-open stays with the viewer", "0", "2", true, false},
      {"no xdg-open", nullptr, "0", false, true}, // last: it empties PATH
  };
  for (const auto& f : faelle) {
    SCOPED_TRACE(f.fall);
    QFile::remove(Pfad(U("argumente")));
    QFile::remove(Pfad(U("ende")));
    qputenv("QUENDREL_STUB_SCHLAF", f.schlaf);
    if (f.exitCode)
      qputenv("QUENDREL_STUB_EXIT", f.exitCode);
    else
      qputenv("PATH", Pfad(U("leer")).toLocal8Bit());
    Boxen boxen;
    EXPECT_EQ(f.gestartet, base::DateiStarten(datei, true));
    if (f.gestartet) {
      // Back before xdg-open came to its end; its end comes through the event loop.
      if (QByteArray(f.schlaf) != "0") {
        EXPECT_FALSE(Beendet());
      }
      EXPECT_EQ(QStringList(), boxen.texte);
      ASSERT_TRUE(WartenBisEingesammelt());
      EXPECT_EQ(QStringList{datei}, Argumente());
    }
    const QStringList erwartet = f.box ? QStringList{KeinProgrammBox()} : QStringList();
    EXPECT_SOON(boxen.texte.size() == erwartet.size());
    EXPECT_EQ(erwartet, boxen.texte);
  }
}

// The text-list window driven by keys and clicks: line breaks in Println, modal and non-modal
// use, the save proposal and the saved file, and the printed list paginated into a real page
// stream shown in the preview.

#include "app/forms/dFormSL.h"

#include "app/data/database/dm_Datenbank.h"
#include "controls/forms/KqvForm.h"
#include "controls/memo/ql7_Memo.h"
#include "documents/preview/kqv_RPVorschau.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/Kqv_ini.h"
#include "base/sys/ql7_sys.h"
#include "tests/documents/preview/PreviewTestSupport.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/EigeneEinstellungen.h"
#include "tests/support/Fensterverwaltung.h"
#include "tests/support/RecordingUi.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using test::BeiModal;

namespace {

// Recorded boxes and dialogs, the documents folder in a temporary folder and a fixed program
// date and time: 21.02.2021 14:03:05.
class FormSL : public ::testing::Test {
protected:
  FormSL() {
    base::SetClock(std::make_shared<base::FixedClock>(base::EncodeDateTime(2021, 2, 21, 14, 3, 5, 0)));
    base::InitSystemdatum();
    Datenbank().SetEigeneDateienDir(ordner.path());
  }
  ~FormSL() override {
    SetStatusanzeige(nullptr);
    ResetDatenbank();
    base::SetClock(nullptr);
    base::ResetSystemdatum();
  }

  struct Gesehen {
    QString titel;
    QStringList zeilen;
    bool modal = false;
  };
  // Closes the window once it runs modally and is active, with `schliessen`, after noting what
  // it showed.
  void BeiAnzeige(std::function<void(Td_FormSL&)> schliessen) {
    auto gesehen = std::make_shared<Gesehen>();
    BeiModal<Td_FormSL>([gesehen, schliessen](Td_FormSL& f) {
      *gesehen = {f.windowTitle(), f.me->Lines(), f.isModal()};
      EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
      schliessen(f);
      // A key that did nothing must fail the test, not hang it.
      if (f.isVisible()) {
        ADD_FAILURE() << "still open";
        f.reject();
      }
    });
    m_gesehen = gesehen;
  }
  Gesehen Zuletzt() const { return m_gesehen ? *m_gesehen : Gesehen{}; }

  QTemporaryDir ordner;
  test::RecordingUi ui;

private:
  std::shared_ptr<Gesehen> m_gesehen;
};

TEST_F(FormSL, PrintlnStartsALineAtEachLineBreak) {
  struct Fall {
    QString text;
    QStringList zeilen;
  };
  const Fall faelle[] = {
      {"eins\r\nzwei\r\ndrei", {"eins", "zwei", "drei"}}, // as the database keeps texts
      {"eins\nzwei\ndrei", {"eins", "zwei", "drei"}},     // as Qt's edits type them
      {"eins\r\nzwei\ndrei", {"eins", "zwei", "drei"}},
      {"eine Zeile", {"eine Zeile"}},
  };
  Td_FormSL& f = d_FormSL();
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.text.toStdString());
    f.me->Clear();
    f.Println(fall.text);
    EXPECT_EQ(f.me->Lines(), fall.zeilen);
  }
  // Anzeige adds its text as one line, a ";" included.
  f.me->Clear();
  f.Anzeige(QStringLiteral("a;b"));
  f.DStrich();
  ASSERT_EQ(f.me->Count(), 2);
  EXPECT_EQ(f.me->Lines().at(0), "a;b");
  EXPECT_TRUE(f.me->Lines().at(1).startsWith("===")) << f.me->Lines().at(1).toStdString();
}

TEST_F(FormSL, ModalUseAnswersTrueOnlyForOk) {
  struct Fall {
    const char* wie;
    std::function<void(Td_FormSL&)> schliessen;
    bool ergebnis;
  };
  const Fall faelle[] = {
      {"F2", [](Td_FormSL& f) { QTest::keyClick(f.me, Qt::Key_F2); }, true},
      {"OK button", [](Td_FormSL& f) { QTest::mouseClick(f.btnOK, Qt::LeftButton); }, true},
      {"Abbruch button", [](Td_FormSL& f) { QTest::mouseClick(f.btnCancel, Qt::LeftButton); }, false},
      {"Escape", [](Td_FormSL& f) { QTest::keyClick(f.me, Qt::Key_Escape); }, false},
      {"close box", [](Td_FormSL& f) { f.close(); }, false},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.wie);
    BeiAnzeige(fall.schliessen);
    EXPECT_EQ(Statusanzeige({"Zeile 1", "Zeile 2"}, QStringLiteral("Protokoll")), fall.ergebnis);
    EXPECT_EQ(Zuletzt().titel, "Protokoll");
    EXPECT_EQ(Zuletzt().zeilen, QStringList({"Zeile 1", "Zeile 2"}));
    EXPECT_TRUE(Zuletzt().modal);
    EXPECT_FALSE(d_FormSL().isVisible());
    EXPECT_FALSE(d_FormSL().isModal());
  }
  // qlxShowModal keeps the lines of the last use.
  BeiAnzeige([](Td_FormSL& f) { QTest::keyClick(f.me, Qt::Key_F2); });
  EXPECT_TRUE(d_FormSL().qlxShowModal(QStringLiteral("Nochmal")));
  EXPECT_EQ(Zuletzt().titel, "Nochmal");
  EXPECT_EQ(Zuletzt().zeilen, QStringList({"Zeile 1", "Zeile 2"}));
}

TEST_F(FormSL, NonModalProtocolStaysOpenUntilOkOrCancel) {
  Td_FormSL& f = d_FormSL();
  f.me->SetLines({"alt"});
  f.qlxShow(QStringLiteral("Backup"));
  EXPECT_TRUE(f.isVisible());
  EXPECT_FALSE(f.isModal());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_EQ(f.windowTitle(), "Backup");
  EXPECT_TRUE(f.me->isLeer());
  f.Anzeige(QStringLiteral("gbak: Beginn"));
  f.TachoStart(3);
  f.TachoSkip();
  f.TachoSkip();
  f.TachoStop();
  EXPECT_EQ(f.me->Lines(), QStringList({"gbak: Beginn", "***"}));
  QTest::mouseClick(f.btnOK, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());

  // Brought to the front again, the lines stay; Cancel closes it as well.
  f.qlxBringToFront(QStringLiteral("Restore"));
  EXPECT_TRUE(f.isVisible());
  EXPECT_EQ(f.windowTitle(), "Restore");
  EXPECT_EQ(f.me->Lines(), QStringList({"gbak: Beginn", "***"}));
  QTest::mouseClick(f.btnCancel, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());

  // A window open as protocol becomes modal for a decision.
  f.qlxShow(QStringLiteral("Protokoll"));
  BeiAnzeige([](Td_FormSL& w) { QTest::keyClick(w.me, Qt::Key_F2); });
  EXPECT_TRUE(Statusanzeige({"Weiter?"}, QStringLiteral("Frage")));
  EXPECT_TRUE(Zuletzt().modal);
  EXPECT_EQ(Zuletzt().zeilen, QStringList({"Weiter?"}));
  EXPECT_EQ(&d_FormSL(), &f);
}

// The memo has both scroll bars always, also for a protocol of one short line.
TEST_F(FormSL, TheMemoShowsBothScrollBarsAlsoForOneShortLine) {
  Td_FormSL& f = d_FormSL();
  f.qlxShow(QStringLiteral("Backup"));
  f.Anzeige(QStringLiteral("kurz"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));
  EXPECT_TRUE(f.me->horizontalScrollBar()->isVisible());
  EXPECT_TRUE(f.me->verticalScrollBar()->isVisible());
  QTest::mouseClick(f.btnOK, Qt::LeftButton);
  EXPECT_FALSE(f.isVisible());
}

const char* const cOrtKind = "QUENDREL_FORMSL_ORT";

// One report line of the child: the window's area and its frame, as the window manager put it.
void OrtBerichten(const char* was, QWidget* w) {
  const QRect r = w->geometry(), f = r.marginsAdded(w->windowHandle()->frameMargins());
  std::printf("%s %d %d %d %d RAHMEN %d %d %d %d\n", was, r.x(), r.y(), r.width(), r.height(), f.x(), f.y(),
              f.width(), f.height());
  std::fflush(stdout);
}

// The child under the window manager: the main window, then the text-list window shown four times
// in turn as a protocol and for a decision, each closed with "OK"; then the place it stored.
void OrtKind() {
  test::EigeneEinstellungen einstellungen;
  QWidget haupt;
  haupt.setWindowTitle(QStringLiteral("Hauptfenster"));
  haupt.setGeometry(200, 150, 1000, 700);
  haupt.show();
  ASSERT_TRUE(test::Gerahmt(&haupt));
  OrtBerichten("HAUPT", &haupt);
  controls::SetMainForm(&haupt);
  auto ohneHaupt = qScopeGuard([] { controls::SetMainForm(nullptr); });
  {
    Td_FormSL f;
    for (int i = 0; i < 4; ++i) {
      if (i % 2 == 0) {
        f.qlxShow(QStringLiteral("Backup"));
        ASSERT_TRUE(test::Gerahmt(&f));
        OrtBerichten("ORT", &f);
        test::Klicke(&f, QStringLiteral("OK"));
      } else {
        BeiModal<Td_FormSL>([](Td_FormSL& w) {
          EXPECT_TRUE(test::Gerahmt(&w));
          OrtBerichten("ORT", &w);
          test::Klicke(&w, QStringLiteral("OK"));
        });
        EXPECT_TRUE(f.Statusanzeige({"Weiter?"}, QStringLiteral("Frage")));
      }
      EXPECT_FALSE(f.isVisible());
    }
  }
  base::TkqvIniFile& ini = base::GetIniFile();
  std::printf("GESPEICHERT %d %d\n", ini.ReadInteger(QStringLiteral("Td_FormSL"), QStringLiteral("__LEFT"), -1),
              ini.ReadInteger(QStringLiteral("Td_FormSL"), QStringLiteral("__TOP"), -1));
  std::fflush(stdout);
}

// The numbers of a report line after its first word.
std::vector<int> Zahlen(const QString& zeile) {
  std::vector<int> zahlen;
  for (const QString& teil : zeile.split(QLatin1Char(' ')).mid(1)) {
    bool ok = false;
    const int n = teil.toInt(&ok);
    if (ok)
      zahlen.push_back(n);
  }
  return zahlen;
}

// Under a window manager that puts a title bar above each window: shown again and again in one run,
// as a protocol and for a decision, the window comes up where it came up first, its frame centred
// on the main window's, and that place is what it stores.
TEST_F(FormSL, EveryShowingInARunComesUpAtTheSamePlaceUnderAWindowManagerAndThatPlaceIsStored) {
  if (qEnvironmentVariableIsSet(cOrtKind)) {
    OrtKind();
    return;
  }
  if (!test::Fensterverwaltung::Installiert())
    GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/install-deps.sh installs both)";
  test::Fensterverwaltung wm;
  const QString fehler = wm.Starten();
  ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
  QProcess kind;
  wm.StarteKind(kind, QStringLiteral("FormSL.EveryShowingInARunComesUpAtTheSamePlaceUnderAWindowManagerAndThatPlaceIsStored"),
                cOrtKind, QStringLiteral("1"));
  ASSERT_TRUE(kind.waitForFinished(120000));
  EXPECT_EQ(kind.exitCode(), 0);
  std::vector<int> haupt, gespeichert;
  std::vector<std::vector<int>> orte;
  for (const QString& zeile : QString::fromLocal8Bit(kind.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    if (zeile.startsWith(QLatin1String("HAUPT ")))
      haupt = Zahlen(zeile);
    else if (zeile.startsWith(QLatin1String("ORT ")))
      orte.push_back(Zahlen(zeile));
    else if (zeile.startsWith(QLatin1String("GESPEICHERT ")))
      gespeichert = Zahlen(zeile);
  }
  ASSERT_EQ(orte.size(), 4u);
  ASSERT_EQ(haupt.size(), 8u);
  ASSERT_EQ(gespeichert.size(), 2u);
  for (std::size_t i = 1; i < orte.size(); ++i)
    EXPECT_EQ(orte[i], orte[0]) << "showing " << i + 1;
  // Frame centred on the main window's frame (to the pixel that halving rounds off).
  const QRect rahmen(orte[0][4], orte[0][5], orte[0][6], orte[0][7]);
  const QRect hauptRahmen(haupt[4], haupt[5], haupt[6], haupt[7]);
  EXPECT_LE((rahmen.center() - hauptRahmen.center()).manhattanLength(), 2)
      << "frame at " << rahmen.x() << "," << rahmen.y() << " size " << rahmen.width() << "x" << rahmen.height()
      << ", main window's frame at " << hauptRahmen.x() << "," << hauptRahmen.y() << " size " << hauptRahmen.width()
      << "x" << hauptRahmen.height();
  EXPECT_EQ(gespeichert, std::vector<int>({orte[0][0], orte[0][1]}));
}

TEST_F(FormSL, BroughtToTheFrontAboveAModalDialogItTakesInputAndCloses) {
  struct Fall {
    const char* wie;
    std::function<void(Td_FormSL&)> schliessen;
  };
  const Fall faelle[] = {
      {"OK button", [](Td_FormSL& f) { QTest::mouseClick(f.btnOK, Qt::LeftButton); }},
      {"Abbruch button", [](Td_FormSL& f) { QTest::mouseClick(f.btnCancel, Qt::LeftButton); }},
      {"Escape", [](Td_FormSL& f) { QTest::keyClick(f.me, Qt::Key_Escape); }},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.wie);
    QDialog darunter;
    bool oben = false, geschlossen = false, dialogWieder = false;
    BeiModal<QDialog>([&](QDialog& d) {
      d_FormSL().Anzeige(QStringLiteral("ERROR: kaputt"));
      d_FormSL().qlxBringToFront(QStringLiteral("Die Datenbank wurde NICHT rückgesichert."));
      oben = QApplication::activeModalWidget() == &d_FormSL();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&d_FormSL()));
      fall.schliessen(d_FormSL());
      geschlossen = !d_FormSL().isVisible();
      dialogWieder = QApplication::activeModalWidget() == &d;
      d_FormSL().hide();
      d.reject();
    });
    darunter.exec();
    EXPECT_TRUE(oben) << "the window is above the modal dialog, not blocked by it";
    EXPECT_TRUE(geschlossen);
    EXPECT_TRUE(dialogWieder);
  }
  // Without a modal dialog it is a plain window again.
  d_FormSL().qlxBringToFront(QStringLiteral("Protokoll"));
  EXPECT_EQ(d_FormSL().windowModality(), Qt::NonModal);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  d_FormSL().hide();
}

TEST_F(FormSL, TheFreeStatusanzeigeCanBeReplacedAndRestored) {
  QStringList gesehen;
  SetStatusanzeige([&](const QStringList& aSL, const QString& aCaption) {
    gesehen << aCaption << aSL;
    return true;
  });
  {
    test::ModalWaechter<Td_FormSL> keinFenster;
    EXPECT_TRUE(Statusanzeige({"x"}, QStringLiteral("T")));
    EXPECT_EQ(gesehen, QStringList({"T", "x"}));
    EXPECT_EQ(keinFenster.gesehen, 0);
  }

  SetStatusanzeige(nullptr);
  BeiAnzeige([](Td_FormSL& f) { QTest::mouseClick(f.btnCancel, Qt::LeftButton); });
  EXPECT_FALSE(Statusanzeige({"y"}, QStringLiteral("U")));
  EXPECT_EQ(Zuletzt().zeilen, QStringList({"y"}));
}

TEST_F(FormSL, SaveProposesTheSafeCaptionWithProgramDateAndWritesTheLines) {
  Td_FormSL& f = d_FormSL();
  f.setWindowTitle(QStringLiteral("Fehler beim Restore: a/b"));
  const QString dir = Datenbank().EigeneDateienDir();
  EXPECT_EQ(f.SpeichernVorschlag(), dir + "Fehler_beim_Restore_a_b_20210221_140305.txt");

  // Cancelled: no file.
  f.me->SetLines({"erste Zeile", "", "ä ö ü ß"});
  ui.fileAnswers.push_back(QString());
  QTest::mouseClick(f.btnSave, Qt::LeftButton);
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  const base::FileDialogRequest& r = ui.fileRequests.back();
  EXPECT_EQ(r.caption, "Speichern unter ");
  EXPECT_EQ(r.fileName, "Fehler_beim_Restore_a_b_20210221_140305.txt");
  EXPECT_EQ(QDir(r.folder), QDir(dir));
  EXPECT_TRUE(r.filter.contains("*.txt")) << r.filter.toStdString();
  EXPECT_TRUE(QDir(dir).entryList(QDir::Files).isEmpty());

  // Chosen: the memo's lines, one per line.
  const QString ziel = ordner.filePath("liste.txt");
  ui.fileAnswers.push_back(ziel);
  QTest::mouseClick(f.btnSave, Qt::LeftButton);
  QFile datei(ziel);
  ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(datei.readAll()), "erste Zeile\n\nä ö ü ß\n");
}

// A list longer than a page is printed on as many pages as it needs, every line once, in order,
// none below the bottom margin; the page stream is removed after the preview.
TEST_F(FormSL, PrintingPaginatesTheLinesIntoThePreview) {
  Td_FormSL& f = d_FormSL();
  f.setWindowTitle(QStringLiteral("Importierte Druckvorlagen"));
  QStringList zeilen;
  for (int i = 1; i <= 150; ++i)
    zeilen << QStringLiteral("Zeile %1").arg(i, 3, 10, QLatin1Char('0'));
  f.me->SetLines(zeilen);

  std::optional<documents::PageStream> gezeigt;
  QString titel;
  BeiModal<documents::TDruckVorschauDlg>([&](documents::TDruckVorschauDlg& dlg) {
    gezeigt = dlg.stream();
    titel = dlg.windowTitle();
    dlg.reject();
  });
  QTest::mouseClick(f.btnDruck, Qt::LeftButton);
  ASSERT_TRUE(gezeigt.has_value());
  EXPECT_EQ(titel, "Vorschau");

  QStringList gedruckt;
  std::vector<int> proSeite;
  for (const documents::Page& seite : gezeigt->pages()) {
    EXPECT_EQ(seite.orientation, documents::Orientation::Portrait);
    int n = 0;
    for (const documents::PageOp& op : seite.ops) {
      if (op.kind != documents::OpKind::Text)
        continue;
      gedruckt << op.text;
      ++n;
      EXPECT_LE(op.p1.y(), seite.sizeMM.height() - 10) << op.text.toStdString();
      // In the memo's font: the columns of a protocol line up on paper as on the screen.
      EXPECT_EQ(op.font.family, f.me->font().family());
      EXPECT_EQ(op.font.family, "Courier New");
      EXPECT_EQ(op.font.sizePt, 10.0);
    }
    proSeite.push_back(n);
  }
  EXPECT_EQ(gedruckt, zeilen);
  ASSERT_GT(gezeigt->pageCount(), 1);
  const int voll = proSeite.front();
  EXPECT_EQ(gezeigt->pageCount(), int(std::ceil(150.0 / voll)));
  for (int i = 0; i + 1 < int(proSeite.size()); ++i)
    EXPECT_EQ(proSeite[std::size_t(i)], voll) << "page " << i + 1;
  EXPECT_TRUE(QDir(base::GetTempVerzeichnis()).entryList({"*.qlxReport"}, QDir::Files).isEmpty());
}

TEST_F(FormSL, PreviewProposesTheSafeCaptionForPdfAndMail) {
  Td_FormSL& f = d_FormSL();
  f.setWindowTitle(QStringLiteral("Fehler beim Backup"));
  base::FileDialogRequest r;
  f.Vorschau->OnInitSaveDlg(f.Vorschau, r);
  EXPECT_EQ(r.fileName, "Fehler_beim_Backup.pdf");
  EXPECT_EQ(r.folder, Datenbank().EigeneDateienDir());
  QString empfaenger, email, betreff, text, datei = QStringLiteral("Druck");
  f.Vorschau->OnInitEMail(f.Vorschau, empfaenger, email, betreff, text, datei);
  EXPECT_EQ(betreff, "Fehler beim Backup");
  EXPECT_EQ(datei, "Fehler_beim_Backup");
}

} // namespace

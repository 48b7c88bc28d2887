/*
 * Drives the preview window, its page-range question and the window-free print run through their
 * public interface and checks what reaches the printer, the PDF file or the mail program. Most
 * tests write a numbered page stream, hand its name to a TVorschauDlg and register an action with
 * BeiModal before calling Execute, because Execute does not return until the preview is closed.
 * The action clicks the real buttons from inside that modal loop; events, recorded jobs and
 * message boxes are compared once Execute is back. Recorders take the place of printer and mail
 * program through process-wide hooks and must therefore outlive the call under test.
 */
#include "documents/preview/kqv_RPVorschau.h"

#include "base/core/Exceptions.h"
#include "base/sys/ql7_sys.h"
#include "documents/output/Printer.h"
#include "documents/preview/MailSenden.h"
#include "tests/documents/preview/PreviewTestSupport.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace quendrel::test {
namespace {

using namespace documents;

// Reads both settings back after setting them. A zoom is held within 10 to 200, so 0 and -5 become
// 10 and 500 becomes 200, while -1 passes unchanged because it stands for the whole-page view. The
// step has a floor of 10 and the zoom as its ceiling.
TEST(VorschauDlg, ZoomFactorAndZoomIncAreKeptInTheirLimits) {
  const struct {
    int zoom, zoomGelesen;
  } zooms[] = {{5, 10}, {9, 10}, {10, 10}, {0, 10}, {-5, 10}, {-1, -1}, {150, 150}, {200, 200}, {500, 200}};
  for (const auto& c : zooms) {
    TVorschauDlg v;
    v.setZoomFactor(c.zoom);
    EXPECT_EQ(v.ZoomFactor(), c.zoomGelesen) << c.zoom;
  }
  const struct {
    int zoom, schritt, schrittGelesen;
  } schritte[] = {
      {100, 5, 10},   // at least 10
      {100, 25, 25},
      {30, 50, 30},   // at most the zoom
      {10, 3, 10},
      {-1, 50, 50},   // the whole-page setting sets no upper limit
      {-1, 5, 10},
  };
  for (const auto& c : schritte) {
    TVorschauDlg v;
    // The zoom goes in first because it is the upper limit of the step: at zoom 30 a step of 50
    // reads back as 30, and at zoom 10 both limits meet, so 3 becomes 10.
    v.setZoomFactor(c.zoom);
    v.setZoomInc(c.schritt);
    EXPECT_EQ(v.ZoomInc(), c.schrittGelesen) << c.zoom << " " << c.schritt;
  }
}

// The page is drawn whole into the view: neither side is larger than the view, one side fills it.
TEST(VorschauDlg, WholePageZoomNavigationAndZoomButtons) {
  QTemporaryDir dir;
  const QString datei = dir.filePath("DRUCK.TMP");
  QStringList ereignisse;
  TVorschauDlg v;
  v.FileName = datei;
  v.Caption = "Angebot";
  v.setZoomFactor(-1);
  // With the whole-page setting a step of 30 is not cut down to the zoom; the button sequence 100,
  // 70, 40, 10 further down depends on it.
  v.setZoomInc(30);
  // The stream is opened after OnBeforePrint: the handler may still write it.
  v.OnBeforePrint = [&](QObject*) { ereignisse << "before"; SchreibeSeiten(datei, 2); };
  v.OnAfterPrintJob = [&](QObject*) { ereignisse << "job"; };
  v.OnAfterPrint = [&](QObject*) { ereignisse << "after"; };

  DruckRecorder drucker;
  // Set inside the action alone, so the check after Execute proves that the window came and the
  // expectations in the action ran.
  bool gesehen = false;
  // Has to be registered before Execute: the timer behind it fires in the modal loop that Execute
  // runs. The captured locals stay valid because Execute returns within this same scope.
  BeiModal<TDruckVorschauDlg>([&](TDruckVorschauDlg& dlg) {
    gesehen = true;
    EXPECT_EQ(dlg.windowTitle(), "Angebot");
    EXPECT_TRUE(dlg.windowState() & Qt::WindowMaximized);
    const QSize bild = dlg.DruckVorschau->pixmap().size();
    // This is the viewport's size as if no scroll bars were shown, so it does not change with the
    // zoom and can be compared again for the page-width setting.
    const QSize platz = dlg.Anzeige->maximumViewportSize();
    EXPECT_NE(dlg.Zoom(), 100.0);
    EXPECT_LE(bild.width(), platz.width());
    EXPECT_LE(bild.height(), platz.height());
    EXPECT_GE(bild.height(), platz.height() - 40) << "the page does not fill the view";
    // The status shows the zoom worked out from the view's size, rounded to a whole percent, and
    // not the -1 that was set.
    EXPECT_EQ(dlg.ZoomStatus->text(), QString("%1 %").arg(qRound(dlg.Zoom())));

    EXPECT_EQ(dlg.SeitenStatus->text(), "Seite 1 von 2");
    EXPECT_FALSE(dlg.btnAnfang->isEnabled());
    EXPECT_FALSE(dlg.btnZurueck->isEnabled());
    EXPECT_TRUE(dlg.btnVor->isEnabled());
    EXPECT_TRUE(dlg.btnEnde->isEnabled());
    dlg.btnVor->click();
    EXPECT_EQ(dlg.SeitenStatus->text(), "Seite 2 von 2");
    EXPECT_TRUE(dlg.btnZurueck->isEnabled());
    EXPECT_FALSE(dlg.btnVor->isEnabled());
    EXPECT_FALSE(dlg.btnEnde->isEnabled());
    dlg.btnAnfang->click();
    EXPECT_EQ(dlg.SeitenStatus->text(), "Seite 1 von 2");
    dlg.btnEnde->click();
    EXPECT_EQ(dlg.CurrentPage(), 2);

    // 100 %, then the step of 30 down to the floor of 10 and up to the ceiling of 200.
    dlg.SpeedButton2->click();
    EXPECT_EQ(dlg.ZoomStatus->text(), "100 %");
    const QSize seite100 = dlg.DruckVorschau->pixmap().size();
    dlg.KleinerButton->click();
    EXPECT_EQ(dlg.ZoomStatus->text(), "70 %");
    // From 70 the clicks lead to 40 and 10; the third one is surplus and must not take the zoom
    // below the floor.
    for (int i = 0; i < 3; ++i)
      dlg.KleinerButton->click();
    EXPECT_EQ(dlg.ZoomStatus->text(), "10 %");
    EXPECT_FALSE(dlg.KleinerButton->isEnabled());
    // Seven clicks are just enough: 40, 70, 100, 130, 160, 190, and then 200 instead of 220.
    for (int i = 0; i < 7; ++i)
      dlg.GroesserButton->click();
    EXPECT_EQ(dlg.ZoomStatus->text(), "200 %");
    EXPECT_FALSE(dlg.GroesserButton->isEnabled());
    EXPECT_TRUE(dlg.KleinerButton->isEnabled());
    const QSize seite200 = dlg.DruckVorschau->pixmap().size();
    // Five pixels of the width do not grow with the zoom and are taken off before comparing: a
    // pixmap 805 wide at 100 % should be 1605 wide at 200 %, not 1610. The tolerance of 2 leaves
    // room for rounding.
    EXPECT_NEAR(seite200.width() - 5, 2 * (seite100.width() - 5), 2);

    // Arrow keys scroll the page by the scroll bar's step.
    QScrollBar* senkrecht = dlg.Anzeige->verticalScrollBar();
    // Without a scroll range the bar would stay at 0 and the key checks below would say nothing
    // about the keys; at 200 % the page has to be taller than the view.
    ASSERT_GT(senkrecht->maximum(), 0);
    QTest::keyClick(&dlg, Qt::Key_Down);
    QTest::keyClick(&dlg, Qt::Key_Down);
    EXPECT_EQ(senkrecht->value(), 2 * senkrecht->singleStep());
    QTest::keyClick(&dlg, Qt::Key_Up);
    EXPECT_EQ(senkrecht->value(), senkrecht->singleStep());

    // Page width: the page as wide as the view less the vertical scroll bar.
    dlg.SpeedButton3->click();
    // Here bild still holds the whole-page size measured at the start, so the page must now be
    // wider than it was then and yet fit the view.
    EXPECT_LE(dlg.DruckVorschau->pixmap().width(), platz.width());
    EXPECT_GT(dlg.DruckVorschau->pixmap().width(), bild.width());

    dlg.EndeButton->click();
  });
  v.Execute();
  EXPECT_TRUE(gesehen);
  EXPECT_TRUE(drucker.auftraege.empty());
  // Closing without printing still raises OnAfterPrint; OnAfterPrintJob is left out because no job
  // was made.
  EXPECT_EQ(ereignisse, QStringList({"before", "after"}));
  EXPECT_TRUE(controls::TKqvForm::OpenForms().isEmpty());
}

// Printing from the preview: the page-range question only for more than one page, one printer run
// per copy, the job named after the window's caption.
TEST(VorschauDlg, PrintAsksTheRangeOnlyForSeveralPagesAndRendersOncePerCopy) {
  struct Case {
    const char* name;
    int seiten;
    bool seitenFrage;
    int kopien;
    std::optional<std::pair<QString, QString>> bereich;  // typed into "Drucken"; nullopt: Cancel
    bool frageErwartet;
    std::vector<std::pair<int, int>> drucke;
  };
  // A question needs both SeitenFrage and more than one page: the first case has the flag but one
  // page, the second has three pages but no flag. Each pair in drucke is one expected printer run,
  // so the range 2..3 with two copies gives {2,3} twice.
  const Case cases[] = {
      {"one page never asks", 1, true, 1, {}, false, {{1, 1}}},
      {"three copies", 3, false, 3, {}, false, {{1, 3}, {1, 3}, {1, 3}}},
      {"range 2..3 twice", 3, true, 2, std::pair<QString, QString>{"2", "3"}, true, {{2, 3}, {2, 3}}},
      {"cancelled range", 3, true, 1, std::nullopt, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    TVorschauDlg v;
    v.FileName = dir.filePath("seiten.qlxReport");
    SchreibeSeiten(v.FileName, c.seiten);
    v.Caption = "Rechnung 4711: Müller";
    v.SeitenFrage = c.seitenFrage;
    v.Copies = c.kopien;
    int jobs = 0;
    v.OnAfterPrintJob = [&](QObject*) { ++jobs; };

    DruckRecorder drucker;
    bool gefragt = false;
    BeiModal<TDruckVorschauDlg>([&](TDruckVorschauDlg& dlg) {
      EXPECT_EQ(dlg.UpDown1->value(), c.kopien);
      // The watcher lives outside the branch because it has to be running during the click on
      // DruckButton below, which blocks while a question is open. It would reject an unexpected
      // question and count it.
      std::optional<ModalWaechter<TDruckenDlg>> unerwartet;
      if (!c.frageErwartet) {
        unerwartet.emplace();
      } else {
        // Registered before the click that opens the question. Until then the active modal window
        // is the preview, the cast to TDruckenDlg yields null and the timer keeps waiting.
        BeiModal<TDruckenDlg>([&](TDruckenDlg& frage) {
          gefragt = true;
          EXPECT_EQ(frage.windowTitle(), "Drucken");
          EXPECT_EQ(frage.VonSeite->text(), "1");
          EXPECT_EQ(frage.BisSeite->text(), QString::number(c.seiten));
          if (!c.bereich) {
            frage.findChild<QPushButton*>("CancelBtn")->click();
            return;
          }
          frage.VonSeite->setText(c.bereich->first);
          frage.BisSeite->setText(c.bereich->second);
          frage.findChild<QPushButton*>("OKBtn")->click();
        });
      }
      dlg.DruckButton->click();
      if (unerwartet)
        gefragt = unerwartet->gesehen > 0;
      // A successful print closes the preview by itself. After a cancelled range it is still open
      // and has to be closed here, or Execute would not return.
      if (dlg.isVisible()) {  // nothing printed: the preview stays open
        EXPECT_FALSE(dlg.Gedruckt);
        dlg.EndeButton->click();
      }
    });
    v.Execute();
    EXPECT_EQ(gefragt, c.frageErwartet);
    std::vector<Druckauftrag> erwartet;
    // The job title is the caption made fit for a name: in "Rechnung 4711: Müller" the blank
    // becomes an underscore, colon and blank together become a single one, and the umlaut stays.
    for (auto [von, bis] : c.drucke)
      erwartet.push_back({von, bis, c.seiten, "Rechnung_4711_Müller"});
    EXPECT_EQ(drucker.auftraege, erwartet);
    // The event is raised once for the whole job, not per copy: three copies give three recorded
    // runs but one event.
    EXPECT_EQ(jobs, c.drucke.empty() ? 0 : 1);
  }
}

// A printer that fails: an error box, the preview stays open, no print job is reported.
TEST(VorschauDlg, FailingPrinterIsReportedAndKeepsThePreviewOpen) {
  QTemporaryDir dir;
  RecordingUi ui;
  TVorschauDlg v;
  v.FileName = dir.filePath("seiten.qlxReport");
  SchreibeSeiten(v.FileName, 1);
  v.Caption = "Lieferschein";
  v.Copies = 2;
  int jobs = 0;
  v.OnAfterPrintJob = [&](QObject*) { ++jobs; };
  // The recorder still notes the job but reports failure to the caller, which is how a printer
  // that does not work is played.
  DruckRecorder drucker(false);
  BeiModal<TDruckVorschauDlg>([&](TDruckVorschauDlg& dlg) {
    // Should the question come up after all, it is rejected instead of blocking the click; nothing
    // would then be printed and the count of one job below would fail.
    ModalWaechter<TDruckenDlg> keineFrage;  // one page
    dlg.DruckButton->click();
    EXPECT_TRUE(dlg.isVisible());
    QTest::keyClick(&dlg, Qt::Key_Escape);
    EXPECT_FALSE(dlg.isVisible());
  });
  v.Execute();
  // Two copies were asked for, but the first failure ends the run, so the second is not attempted
  // and the user gets one box instead of two.
  EXPECT_EQ(drucker.auftraege.size(), 1u);
  EXPECT_EQ(jobs, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, base::MsgKind::Error);
  EXPECT_TRUE(ui.boxes[0].text.contains("\"Lieferschein\" konnte nicht gedruckt werden")) << ui.lastText().toStdString();
}

// Without a replaced output the pages go to the selected printer; a missing one is reported.
TEST(VorschauDlg, ExecuteDruckOnAMissingPrinterShowsAnError) {
  // The selected printer outlasts the test's own objects. Resetting it in a destructor also covers
  // the early return of a failed ASSERT, so later tests do not inherit the missing printer.
  struct Zuruecksetzen {
    ~Zuruecksetzen() {
      SelectPrinter({});
      SetPaperSource({});
    }
  } zuruecksetzen;
  SelectPrinter("Quendrel-Drucker-gibt-es-nicht");
  QTemporaryDir dir;
  RecordingUi ui;
  TVorschauDlg v;
  v.FileName = dir.filePath("seiten.qlxReport");
  SchreibeSeiten(v.FileName, 1);
  v.Caption = "Anschrift";
  int jobs = 0;
  v.OnAfterPrintJob = [&](QObject*) { ++jobs; };
  // No DruckRecorder is alive here, so the job takes the real output path and fails on the
  // printer's name.
  v.ExecuteDruck();
  EXPECT_EQ(jobs, 0);
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Das Dokument \"Anschrift\" konnte nicht gedruckt werden.\r"
                              "Bitte prüfen Sie, ob der Drucker \"Quendrel-Drucker-gibt-es-nicht\" bereit ist.");
}

// ExecuteDruck prints every page once, whatever Copies says, and shows no window.
TEST(VorschauDlg, ExecuteDruckPrintsAllPagesOnceWithoutAWindow) {
  QTemporaryDir dir;
  TVorschauDlg v;
  v.FileName = dir.filePath("seiten.qlxReport");
  SchreibeSeiten(v.FileName, 3);
  // Copies and SeitenFrage are set to values that would change a run from the preview; the single
  // job 1..3 expected below shows that ExecuteDruck ignores both.
  v.Copies = 5;
  v.SeitenFrage = true;
  QStringList ereignisse;
  v.OnBeforePrint = [&](QObject*) { ereignisse << "before"; };
  v.OnAfterPrintJob = [&](QObject*) { ereignisse << "job"; };
  v.OnAfterPrint = [&](QObject*) { ereignisse << "after"; };
  DruckRecorder drucker;
  // Looked at while the job is being printed, because a window opened and closed again within
  // ExecuteDruck would no longer be seen afterwards.
  drucker.beimDruck = [] { EXPECT_EQ(QApplication::activeModalWidget(), nullptr); };
  v.ExecuteDruck();
  // No Caption was set, so the job carries the default title "Vorschau".
  EXPECT_EQ(drucker.auftraege, std::vector<Druckauftrag>({{1, 3, 3, "Vorschau"}}));
  EXPECT_EQ(ereignisse, QStringList({"before", "job", "after"}));
  EXPECT_TRUE(controls::TKqvForm::OpenForms().isEmpty());
}

// A missing or damaged stream file throws out of both; nothing is printed, no window is left.
TEST(VorschauDlg, MissingOrDamagedStreamThrowsAndLeavesNoWindow) {
  QTemporaryDir dir;
  const QString kaputt = dir.filePath("kaputt.qlxReport");
  {
    // The inner block closes the file and so flushes it before the preview reads it.
    QFile f(kaputt);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The length is given because the data contains a zero byte: 6 letters, CR LF, two control
    // bytes and the 4 letters of the tag make 14. Passed as a plain C string, it would end after 8
    // bytes.
    f.write("QLXRPT\r\n\x00\x01PAGE", 14);  // a page tag without its page
  }
  for (const QString& datei : {dir.filePath("fehlt.qlxReport"), kaputt}) {
    for (bool druck : {false, true}) {
      SCOPED_TRACE(datei.toStdString() + (druck ? " ExecuteDruck" : " Execute"));
      TVorschauDlg v;
      v.FileName = datei;
      int nachher = 0;
      v.OnAfterPrint = [&](QObject*) { ++nachher; };
      DruckRecorder drucker;
      EXPECT_THROW(druck ? v.ExecuteDruck() : v.Execute(), base::Exception);
      EXPECT_TRUE(drucker.auftraege.empty());
      // The exception skips OnAfterPrint, so a caller cannot rely on that event for cleaning up
      // after a failed start.
      EXPECT_EQ(nachher, 0);
      EXPECT_TRUE(controls::TKqvForm::OpenForms().isEmpty());
    }
  }
}

// "als PDF-Datei speichern": the event prepares the dialog, the chosen name gets ".pdf", the real
// PDF holds every page; cancelling writes nothing and keeps the preview open.
TEST(VorschauDlg, SaveAsPdfWritesTheChosenNameWithPdfExtension) {
  for (bool abbrechen : {false, true}) {
    SCOPED_TRACE(abbrechen ? "cancelled" : "saved");
    QTemporaryDir dir;
    RecordingUi ui;
    ui.fileAnswers.push_back(abbrechen ? QString() : dir.filePath("Angebot 17.txt"));
    TVorschauDlg v;
    v.FileName = dir.filePath("seiten.qlxReport");
    SchreibeSeiten(v.FileName, 2);
    // The handler fills in folder and name only; the checks after Execute show that suffix and
    // filter come from the preview itself.
    v.OnInitSaveDlg = [&](QObject*, base::FileDialogRequest& dlgSave) {
      dlgSave.folder = dir.path();
      dlgSave.fileName = "Angebot 17";
    };
    int jobs = 0;
    v.OnAfterPrintJob = [&](QObject*) { ++jobs; };
    DruckRecorder drucker;
    BeiModal<TDruckVorschauDlg>([&](TDruckVorschauDlg& dlg) {
      dlg.btnPdf->click();
      // Saving ends the preview just as printing does, while a cancelled file dialog leaves it
      // open, and it must then be closed by hand for Execute to return.
      EXPECT_EQ(dlg.isVisible(), abbrechen);
      if (dlg.isVisible())
        dlg.reject();
    });
    v.Execute();
    ASSERT_EQ(ui.fileRequests.size(), 1u);
    EXPECT_EQ(ui.fileRequests[0].folder, dir.path());
    EXPECT_EQ(ui.fileRequests[0].fileName, "Angebot 17");
    EXPECT_EQ(ui.fileRequests[0].defaultSuffix, "pdf");
    EXPECT_EQ(ui.fileRequests[0].filter, "PDF-Dateien (*.pdf)");
    // The extension is replaced, not appended: the answer "Angebot 17.txt" leads to "Angebot
    // 17.pdf", and no file with the chosen extension may appear.
    const QString pdf = dir.filePath("Angebot 17.pdf");
    EXPECT_EQ(QFile::exists(pdf), !abbrechen);
    EXPECT_FALSE(QFile::exists(dir.filePath("Angebot 17.txt")));
    // A saved PDF counts as a print job for the event although the printer is not used.
    EXPECT_EQ(jobs, abbrechen ? 0 : 1);
    EXPECT_TRUE(drucker.auftraege.empty());
    if (!abbrechen) {
      // Needs the pdftotext program on the machine; it reads the text back from the finished file,
      // which proves that both pages were written.
      const QString text = PdfText(pdf);
      EXPECT_TRUE(text.contains("Seite 1")) << text.toStdString();
      EXPECT_TRUE(text.contains("Seite 2")) << text.toStdString();
    }
  }
}

// Installs itself as the mail program for its lifetime and puts the previous one back at the end,
// so nested instances must be destroyed in reverse order. The message is kept even when grund
// makes the hand-over fail.
class MailRecorder : public IMailProgramm {
public:
  MailRecorder() { m_previous = SetMailProgramm(this); }
  ~MailRecorder() override { SetMailProgramm(m_previous); }
  bool Senden(const MailNachricht& n, QString& fehler) override {
    nachrichten.push_back(n);
    fehler = grund;
    return grund.isEmpty();
  }
  std::vector<MailNachricht> nachrichten;
  QString grund;  // non-empty: the hand-over fails with it

private:
  IMailProgramm* m_previous;
};

// "als eMail senden": the PDF goes to the user's temporary folder under the name part of the
// document's file name, then to the mail program as the only attachment, and stays there.
TEST(VorschauDlg, EmailWritesThePdfToTheTemporaryFolderAndHandsItOver) {
  QTemporaryDir dir;
  struct Case {
    bool mitEreignis;
    QString dateiName;  // expected PDF name
    QString empfaenger, adresse, betreff, text;
  };
  const Case cases[] = {
      {true, "RE-2023-017.pdf", "Muster, Max", "max@example.org", "Ihre Rechnung", "Guten Tag,\nanbei."},
      {false, "Druck.pdf", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dateiName.toStdString());
    RecordingUi ui;
    MailRecorder mail;
    TVorschauDlg v;
    v.FileName = dir.filePath("seiten.qlxReport");
    SchreibeSeiten(v.FileName, 1);
    // The handler gets its values by reference and may overwrite them. On entry datei already
    // holds "Druck", which is why the case without a handler ends up with "Druck.pdf" and empty
    // mail fields.
    if (c.mitEreignis)
      v.OnInitEMail = [&](QObject*, QString& empf, QString& email, QString& betreff, QString& text, QString& datei) {
        EXPECT_EQ(datei, "Druck");
        EXPECT_TRUE(empf.isEmpty() && email.isEmpty() && betreff.isEmpty() && text.isEmpty());
        empf = c.empfaenger;
        email = c.adresse;
        betreff = c.betreff;
        text = c.text;
        // Folder part and extension are both dropped: this name becomes "RE-2023-017.pdf" directly
        // in the temporary folder.
        datei = "archiv/RE-2023-017.txt";
      };
    int jobs = 0;
    v.OnAfterPrintJob = [&](QObject*) { ++jobs; };
    BeiModal<TDruckVorschauDlg>([&](TDruckVorschauDlg& dlg) {
      dlg.btnEmail->click();
      EXPECT_FALSE(dlg.isVisible());
    });
    v.Execute();
    const QString pdf = base::GetTempVerzeichnis() + c.dateiName;
    ASSERT_EQ(mail.nachrichten.size(), 1u);
    const MailNachricht& n = mail.nachrichten[0];
    EXPECT_EQ(n.anhaenge, QStringList{pdf});
    // The comma in the name turns into a blank next to the one already there, so "Muster, Max"
    // arrives with two blanks.
    EXPECT_EQ(n.name, QString(c.empfaenger).replace(',', ' '));
    EXPECT_EQ(n.adresse, c.adresse);
    EXPECT_EQ(n.betreff, c.betreff);
    EXPECT_EQ(n.text, c.text);
    EXPECT_EQ(jobs, 1);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_TRUE(PdfText(pdf).contains("Seite 1"));
    // The PDF lies in the user's temporary folder and not in dir, so it is not removed along with
    // dir.
    QFile::remove(pdf);
  }
}

// A failed hand-over names the PDF, which is left in place for the user to send by hand.
TEST(VorschauDlg, FailedEmailHandOverNamesThePdf) {
  QTemporaryDir dir;
  RecordingUi ui;
  MailRecorder mail;
  mail.grund = "Das E-Mail-Programm (xdg-email) endete mit dem Fehlercode 3.";
  TVorschauDlg v;
  v.FileName = dir.filePath("seiten.qlxReport");
  SchreibeSeiten(v.FileName, 1);
  // The action does not close the window itself: the test relies on btnEmail ending the preview
  // even when the hand-over fails, otherwise Execute would not return.
  BeiModal<TDruckVorschauDlg>([](TDruckVorschauDlg& dlg) { dlg.btnEmail->click(); });
  v.Execute();
  const QString pdf = base::GetTempVerzeichnis() + "Druck.pdf";
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].kind, base::MsgKind::Error);
  EXPECT_TRUE(ui.boxes[0].text.contains(pdf)) << ui.lastText().toStdString();
  EXPECT_TRUE(ui.boxes[0].text.contains("Fehlercode 3")) << ui.lastText().toStdString();
  EXPECT_TRUE(QFile::exists(pdf));
  QFile::remove(pdf);
}

// "Drucken" closes with OK only for 1 <= von <= bis <= the last page; anything else beeps.
TEST(DruckenDlg, OkOnlyForAPossibleRange) {
  // With a last page of 5, blanks around a number are accepted, while an empty field, letters, a
  // fraction, a reversed range, page 0 and page 6 are refused.
  const struct {
    QString von, bis;
    bool ok;
  } cases[] = {
      {"1", "5", true},  {"2", "3", true},  {"4", "4", true},  {" 2", "3 ", true},
      {"0", "3", false}, {"3", "2", false}, {"1", "6", false}, {"x", "3", false},
      {"2", "", false},  {"", "", false},   {"-1", "2", false}, {"2.5", "3", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.von + ".." + c.bis).toStdString());
    RecordingUi ui;
    TDruckenDlg dlg;
    dlg.OldBis = 5;
    // Shown without a modal loop, so no timer is needed; the click is handled before it returns.
    dlg.show();
    dlg.VonSeite->setText(c.von);
    dlg.BisSeite->setText(c.bis);
    dlg.findChild<QPushButton*>("OKBtn")->click();
    EXPECT_EQ(dlg.isVisible(), !c.ok);
    // Rejected is also the result of a dialog that was never closed, so it takes the visibility
    // check above to show that a refused OK left the dialog open.
    EXPECT_EQ(dlg.result(), c.ok ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(ui.beeps, c.ok ? 0 : 1);
  }
}

// The two arguments are both input and output: they give the range on offer and receive the chosen
// one. They change only when the dialog is accepted.
TEST(DruckenDlg, SeitenBereichFragenReadsTheRangeBackOrKeepsItOnCancel) {
  {
    // A range of a single page leaves nothing to choose, so the function returns true at once,
    // without a dialog and with both values as they were.
    int von = 3, bis = 3;
    ModalWaechter<TDruckenDlg> unerwartet;
    EXPECT_TRUE(SeitenBereichFragen(von, bis));
    EXPECT_EQ(unerwartet.gesehen, 0);
    EXPECT_EQ(von, 3);
    EXPECT_EQ(bis, 3);
  }
  {
    // A refused range keeps the dialog open; the corrected one is read back.
    RecordingUi ui;
    int von = 1, bis = 7;
    BeiModal<TDruckenDlg>([&](TDruckenDlg& dlg) {
      // The upper limit comes from the bis passed in, which is why the 8 typed next is refused
      // with the one beep counted below.
      EXPECT_EQ(dlg.OldBis, 7);
      dlg.BisSeite->setText("8");
      dlg.findChild<QPushButton*>("OKBtn")->click();
      EXPECT_TRUE(dlg.isVisible());
      dlg.VonSeite->setText("2");
      dlg.BisSeite->setText("6");
      dlg.findChild<QPushButton*>("OKBtn")->click();
    });
    EXPECT_TRUE(SeitenBereichFragen(von, bis));
    EXPECT_EQ(von, 2);
    EXPECT_EQ(bis, 6);
    EXPECT_EQ(ui.beeps, 1);
  }
  {
    int von = 1, bis = 7;
    BeiModal<TDruckenDlg>([](TDruckenDlg& dlg) {
      // The typed 4 must be lost with Escape: von still reads 1 afterwards.
      dlg.VonSeite->setText("4");
      QTest::keyClick(&dlg, Qt::Key_Escape);
    });
    EXPECT_FALSE(SeitenBereichFragen(von, bis));
    EXPECT_EQ(von, 1);
    EXPECT_EQ(bis, 7);
  }
}

} // namespace
} // namespace quendrel::test

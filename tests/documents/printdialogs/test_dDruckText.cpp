#include "documents/printdialogs/dDruckText.h"

#include "documents/output/Printer.h"
#include "documents/pages/RPTools.h"
#include "documents/preview/kqv_RPVorschau.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/keycombo/ql7_KeyComboBox.h"
#include "controls/progress/ql7_Tacho.h"

#include "base/core/Exceptions.h"
#include "base/sys/Kqv_ini.h"
#include "tests/controls/dialogs/DialogTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QPrinterInfo>
#include <QProcess>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace quendrel::test {
namespace {

using namespace documents;

const auto* const g_folders = ::testing::AddGlobalTestEnvironment(new TempUserFolders);

// What one page-writer job saw.
struct Job {
  QString caption;   // the dialog's caption during the job
  QString printer;   // the printer selected for it
  QString title;     // the writer's job title
  QString file;      // its page stream
  QString schritt;   // the progress window's "position/maximum"
  bool fileExisted;  // the page stream existed after the job
};

// A dialog that prints one line per job and records what each job saw; hooks can be made to
// cancel or throw.
class TDruckProbe : public Td_DruckText {
  Q_OBJECT
public:
  explicit TDruckProbe(QWidget* parent = nullptr) : Td_DruckText(parent) {
    setWindowTitle(QStringLiteral("Text drucken"));
    RP.setPrintHandler([this] { RP.println(QStringLiteral("Probeseite")); });
  }

  bool erlaubt = true;
  int vorDemDruck = 0;
  int nachDemDruck = 0;
  std::vector<Job> jobs;
  std::function<void(int job)> vorRP;   // before job 1, 2, ...
  std::function<void(int job)> nachRP;

protected:
  bool DruckErlaubt() override { return erlaubt; }
  void VorDemDruck() override {
    Td_DruckText::VorDemDruck();
    ++vorDemDruck;
  }
  void NachDemDruck() override { ++nachDemDruck; }
  void VorRPDruck(PageWriter& rp) override {
    jobs.push_back({windowTitle(), SelectedPrinter(), rp.title(), rp.outputFile(),
                    QStringLiteral("%1/%2").arg(tacho->Position()).arg(tacho->Max()), false});
    if (vorRP)
      vorRP(int(jobs.size()));
  }
  void NachRPDruck(PageWriter& rp) override {
    jobs.back().fileExisted = QFile::exists(rp.outputFile());
    if (nachRP)
      nachRP(int(jobs.size()));
  }
};

// Records every print of the preview component instead of a printer.
struct DruckRecorder {
  struct Druck {
    int pages;
    QString title;
  };
  std::vector<Druck> drucke;
  DruckAusgabe vorher;
  DruckRecorder() {
    vorher = SetDruckAusgabe([this](const PageStream& stream, int, int, const QString& titel) {
      drucke.push_back({stream.pageCount(), titel});
      return true;
    });
  }
  ~DruckRecorder() { SetDruckAusgabe(vorher); }
};

class DruckTextTest : public ::testing::Test {
protected:
  void TearDown() override {
    SelectPrinter(QString());
    SetPaperSource({});
  }
};

// The printer list is built before the settings are loaded: "[Standarddrucker]" with an empty
// key, then every installed printer; copies start at 1 and only the printer is kept.
TEST_F(DruckTextTest, SettingsRebuildThePrinterListAndKeepOnlyThePrinter) {
  const QStringList installiert = QPrinterInfo::availablePrinterNames();
  {
    TDruckProbe dlg;
    dlg.ed_KopieAnz->setValue(5);
    controls::ProcessPendingEvents(); // the after-create event loads the settings
    QStringList texte{Td_DruckText::Standarddrucker};
    QStringList keys{QString()};
    texte += installiert;
    keys += installiert;
    EXPECT_EQ(dlg.cb_Drucker->Items(), texte);
    EXPECT_EQ(dlg.cb_Drucker->KeyList(), keys);
    EXPECT_EQ(dlg.cb_Drucker->Key(), QString());
    EXPECT_EQ(dlg.cb_Drucker->ShownText(), Td_DruckText::Standarddrucker);
    EXPECT_EQ(dlg.ed_KopieAnz->value(), 1);

    // Copies below 1 become 1 when saved.
    dlg.ed_KopieAnz->setValue(0);
    dlg.PAR->Speichern();
    EXPECT_EQ(dlg.ed_KopieAnz->value(), 1);
  }
  // A saved printer that is no longer installed leaves the default printer chosen; a saved number
  // of copies is not read back.
  const QString datei = [] {
    TDruckProbe dlg;
    return dlg.PAR->GetIniDateiName();
  }();
  {
    base::TkqvIniFile ini(datei);
    ini.WriteString(QStringLiteral("TDruckProbe"), QStringLiteral("cb_Drucker"), QStringLiteral("Gibt-es-nicht"));
    ini.WriteInteger(QStringLiteral("TDruckProbe"), QStringLiteral("ed_KopieAnz"), 7);
  }
  TDruckProbe dlg;
  controls::ProcessPendingEvents();
  EXPECT_EQ(dlg.cb_Drucker->Key(), QString());
  EXPECT_EQ(dlg.cb_Drucker->ShownText(), Td_DruckText::Standarddrucker);
  EXPECT_EQ(dlg.ed_KopieAnz->value(), 1);
  if (!installiert.isEmpty()) {
    dlg.cb_Drucker->SetKey(installiert.last());
    dlg.PAR->Speichern();
    TDruckProbe wieder;
    controls::ProcessPendingEvents();
    EXPECT_EQ(wieder.cb_Drucker->Key(), installiert.last());
  }
}

// One writer job per copy (at least one), printed at once in mode "Druck"; with several copies the
// caption counts them and is empty afterwards. Each job's page stream is gone after it. Closing
// saves the settings, which turns 0 copies into 1.
TEST_F(DruckTextTest, OneJobPerCopyWithItsCaption) {
  struct Case {
    int kopien;
    QStringList captions;  // during the jobs
    QStringList schritte;  // the progress window during the jobs
    QString danach;
  };
  const Case cases[] = {
      {0, {"Text drucken"}, {"1/1"}, "Text drucken"},
      {1, {"Text drucken"}, {"1/1"}, "Text drucken"},
      {3, {"Drucke Exemplar 1 von 3", "Drucke Exemplar 2 von 3", "Drucke Exemplar 3 von 3"}, {"1/3", "2/3", "3/3"}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kopien);
    DruckRecorder recorder;
    TDruckProbe dlg;
    controls::ProcessPendingEvents();
    dlg.ed_KopieAnz->setValue(c.kopien);
    dlg.ax_Druck->trigger();
    EXPECT_EQ(dlg.Modus, TDruckTextModus::isDruck);
    QStringList captions;
    QStringList schritte;
    for (const Job& job : dlg.jobs) {
      captions << job.caption;
      schritte << job.schritt;
      EXPECT_TRUE(job.fileExisted);
      EXPECT_TRUE(job.file.endsWith(".qlxReport")) << job.file.toStdString();
      EXPECT_FALSE(QFile::exists(job.file));
    }
    EXPECT_EQ(captions, c.captions);
    EXPECT_EQ(schritte, c.schritte);
    EXPECT_EQ(dlg.windowTitle(), c.danach);
    EXPECT_EQ(dlg.ed_KopieAnz->value(), std::max(1, c.kopien));
    ASSERT_EQ(recorder.drucke.size(), std::size_t(c.captions.size()));
    for (const auto& druck : recorder.drucke)
      EXPECT_EQ(druck.pages, 1);
    EXPECT_EQ(dlg.vorDemDruck, 1);
    EXPECT_EQ(dlg.nachDemDruck, 1);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(controls::TqlxTacho::Verschachtelung(), -1);
  }
}

// Three copies in mode "Vorschau" open the preview three times, each showing its own copy's
// caption in the dialog, at the zoom for this screen.
TEST_F(DruckTextTest, ThreeCopiesOpenThePreviewThreeTimes) {
  TDruckProbe dlg;
  controls::ProcessPendingEvents();
  dlg.ed_KopieAnz->setValue(3);
  QStringList gesehen;
  QTimer schliesser;
  schliesser.setInterval(10);
  QObject::connect(&schliesser, &QTimer::timeout, [&] {
    if (auto* vorschau = qobject_cast<TDruckVorschauDlg*>(QApplication::activeModalWidget())) {
      gesehen << dlg.windowTitle();
      vorschau->reject();
    }
  });
  schliesser.start();
  dlg.ax_Vorschau->trigger();
  schliesser.stop();
  EXPECT_EQ(gesehen, QStringList({"Drucke Exemplar 1 von 3", "Drucke Exemplar 2 von 3", "Drucke Exemplar 3 von 3"}));
  EXPECT_EQ(dlg.jobs.size(), 3u);
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  const int hoehe = QGuiApplication::primaryScreen()->geometry().height();
  EXPECT_EQ(dlg.VorschauDlg->ZoomFactor(), RPZoomFaktor(Orientation::Portrait, hoehe)) << hoehe;
}

// The chosen entry's key selects the printer of each job: "[Standarddrucker]" the system's
// default (empty name).
TEST_F(DruckTextTest, TheChosenEntrySelectsThePrinter) {
  struct Case {
    QString key;
    QString drucker;
  };
  const Case cases[] = {
      {QString(), QString()},
      {"Etiketten", "Etiketten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key.toStdString());
    SelectPrinter(QStringLiteral("vorher"));
    TDruckProbe dlg;
    controls::ProcessPendingEvents();
    dlg.cb_Drucker->AddKey(QStringLiteral("Etiketten"), QStringLiteral("Etiketten"));
    dlg.cb_Drucker->SetKey(c.key);
    dlg.Drucken(TDruckTextModus::isTest);
    EXPECT_EQ(dlg.DruckerName, c.drucker);
    ASSERT_EQ(dlg.jobs.size(), 1u);
    EXPECT_EQ(dlg.jobs[0].printer, c.drucker);
  }
}

// Without permission nothing runs: no job, no hook, the dialog stays open.
TEST_F(DruckTextTest, NothingHappensWithoutPermission) {
  TDruckProbe dlg;
  controls::ProcessPendingEvents();
  dlg.ed_KopieAnz->setValue(3);
  dlg.erlaubt = false;
  dlg.setResult(-1);
  dlg.ax_Druck->trigger();
  EXPECT_TRUE(dlg.jobs.empty());
  EXPECT_EQ(dlg.vorDemDruck, 0);
  EXPECT_EQ(dlg.nachDemDruck, 0);
  EXPECT_EQ(dlg.result(), -1);
  EXPECT_EQ(dlg.windowTitle(), "Text drucken");
  EXPECT_EQ(controls::TqlxTacho::Verschachtelung(), -1);
}

// Cancelling the progress window during the second of three copies prints no third one; the run
// still ends as usual.
TEST_F(DruckTextTest, CancelStopsBeforeTheNextCopy) {
  TDruckProbe dlg;
  controls::ProcessPendingEvents();
  dlg.ed_KopieAnz->setValue(3);
  dlg.vorRP = [&dlg](int job) {
    if (job == 2)
      dlg.tacho->SetAbbruch(true);
  };
  dlg.Drucken(TDruckTextModus::isTest);
  EXPECT_EQ(dlg.jobs.size(), 2u);
  EXPECT_EQ(dlg.nachDemDruck, 1);
  EXPECT_EQ(dlg.windowTitle(), "");
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(controls::TqlxTacho::Verschachtelung(), -1);
}

// A failing hook ends the run with its exception; the progress window is stopped and no page
// stream is left behind.
TEST_F(DruckTextTest, AFailingHookLeavesNoStreamAndNoProgress) {
  struct Case {
    const char* name;
    std::function<void(TDruckProbe&)> setzen;
  };
  const Case cases[] = {
      {"VorRPDruck", [](TDruckProbe& d) { d.vorRP = [](int) { throw base::Exception(QStringLiteral("vorher")); }; }},
      {"NachRPDruck", [](TDruckProbe& d) { d.nachRP = [](int) { throw base::Exception(QStringLiteral("nachher")); }; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TDruckProbe dlg;
    controls::ProcessPendingEvents();
    dlg.ed_KopieAnz->setValue(2);
    c.setzen(dlg);
    EXPECT_THROW(dlg.Drucken(TDruckTextModus::isTest), base::Exception);
    ASSERT_EQ(dlg.jobs.size(), 1u);
    EXPECT_FALSE(QFile::exists(dlg.jobs[0].file));
    EXPECT_EQ(dlg.nachDemDruck, 0);
    EXPECT_EQ(controls::TqlxTacho::Verschachtelung(), -1);
  }
}

// Every job carries the dialog's caption, file-name safe, as its title; a caption emptied by a
// run of several copies keeps the title for the next run.
TEST_F(DruckTextTest, JobTitleIsTheCaptionMadeFileNameSafe) {
  TDruckProbe dlg;
  controls::ProcessPendingEvents();
  dlg.setWindowTitle(QStringLiteral("Anschrift: drucken"));
  dlg.ed_KopieAnz->setValue(2);
  dlg.Drucken(TDruckTextModus::isTest);
  dlg.Drucken(TDruckTextModus::isTest);
  ASSERT_EQ(dlg.jobs.size(), 4u);
  for (const Job& job : dlg.jobs)
    EXPECT_EQ(job.title, "Anschrift_drucken");
  EXPECT_EQ(dlg.JobTitel(), "Anschrift_drucken");

  // The printer gets that title too, not the preview component's own caption.
  DruckRecorder recorder;
  dlg.setWindowTitle(QStringLiteral("Anschrift: drucken"));
  dlg.ed_KopieAnz->setValue(1);
  dlg.ax_Druck->trigger();
  ASSERT_EQ(recorder.drucke.size(), 1u);
  EXPECT_EQ(recorder.drucke[0].title, "Anschrift_drucken");
}

// Mode PDF converts each job's page stream into the PDF file.
TEST_F(DruckTextTest, PdfModeWritesThePdfFile) {
  QTemporaryDir dir;
  TDruckProbe dlg;
  controls::ProcessPendingEvents();
  dlg.PdfDatei = dir.filePath(QStringLiteral("probe.pdf"));
  dlg.Drucken(TDruckTextModus::isPDF);
  ASSERT_TRUE(QFile::exists(dlg.PdfDatei));
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {dlg.PdfDatei, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(60000));
  EXPECT_TRUE(QString::fromUtf8(p.readAllStandardOutput()).contains("Probeseite"));
}

} // namespace
} // namespace quendrel::test

#include "test_dDruckText.moc"

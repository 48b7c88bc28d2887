// The backup and restore dialogs on the embedded test database: what they propose, that "Sichern"
// records a good backup only, and that the restore dialog closes only after a good restore.

#include "app/backup/op_Backup_IBC.h"
#include "app/backup/op_Restore_IBC.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/forms/dFormSL.h"
#include "controls/memo/ql7_Memo.h"
#include "app/data/settings/ParNamen.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/DateTime.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace quendrel;

namespace {

// The test database is created with this time as its clock, so a successful backup is recorded as
// "21.02.2021 14:03:05".
const base::TDateTime cSonntag = base::EncodeDateTime(2021, 2, 21, 14, 3, 5, 0);

// Asks for the path of the database that is open now, so a test needs its AppTestDatenbank before
// the first call.
QString Ordner() {
  return QFileInfo(app::Datenbank().GetDBName()).path();
}

// Runs `schritt` once the dialog shows; the protocol window, should it come up modally, is
// closed with OK.
void WennSichtbar(QWidget* dialog, std::function<void()> schritt) {
  // The timer belongs to the dialog and goes with it, so the handler cannot run for a dialog that
  // is gone. The step usually refers to locals of the test, which therefore have to live until the
  // dialog has closed.
  auto* timer = new QTimer(dialog);
  timer->setInterval(20);
  QObject::connect(timer, &QTimer::timeout, dialog, [dialog, timer, schritt] {
    QWidget* modal = QApplication::activeModalWidget();
    // A protocol window above the dialog is confirmed first. The step waits for a later tick, when
    // the dialog is the active modal window.
    if (auto* sl = qobject_cast<app::Td_FormSL*>(modal)) {
      sl->ax_OKExecute();
      return;
    }
    // The timer stops before the step runs: the step may click buttons that process events, and a
    // running timer would then start it a second time. deleteLater is needed because this code
    // still runs inside the timer's own signal.
    if (dialog->isVisible() && modal == dialog) {
      timer->stop();
      timer->deleteLater();
      schritt();
    }
  });
  timer->start();
}

struct StatusanzeigeRecorder {
  QStringList captions;
  StatusanzeigeRecorder() {
    app::SetStatusanzeige([this](const QStringList&, const QString& c) {
      captions << c;
      return true;
    });
  }
  // The installed handler points to this object, so it is withdrawn before the object goes;
  // otherwise the next test's status message would reach a dead recorder.
  ~StatusanzeigeRecorder() { app::SetStatusanzeige({}); }
};

// The stored value is a file, but the dialog proposes its folder:
// ".../alt/quendrel_20200101_000000.gbk" becomes ".../alt/". After the run the settings hold the
// full name of the new file again.
TEST(BackupDialog, SichernWritesTheSettingsWithTheEnteredFolder) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  app::dmPar().setInt(app::cParDatensicherungModus, app::bm_MitDatum);
  app::dmPar().setString(app::cParDatensicherungZiel, Ordner() + "/alt/quendrel_20200101_000000.gbk");
  QDir().mkpath(Ordner() + "/alt");
  QDir().mkpath(Ordner() + "/neu");

  app::Tam_Backup_IBC dlg;
  EXPECT_EQ(dlg.windowTitle(), "Datensicherung (Backup IBC)");
  EXPECT_EQ(dlg.bb_OK->text(), "Sichern");
  QString vorgeschlagen;
  int modus = -1;
  WennSichtbar(&dlg, [&] {
    vorgeschlagen = dlg.ed_Ziel->text();
    modus = dlg.Modus();
    // The blanks around the folder must not reach the path; with bm_Einzeln the file is then
    // ".../neu/quendrel.gbk", without a time in its name.
    dlg.ed_Ziel->setText(" " + Ordner() + "/neu ");
    dlg.SetModus(app::bm_Einzeln);
    dlg.bb_OK->click();
  });
  EXPECT_TRUE(dlg.Execute());
  EXPECT_TRUE(dlg.AllesOK());
  EXPECT_EQ(vorgeschlagen, Ordner() + "/alt/");
  EXPECT_EQ(modus, app::bm_MitDatum);
  EXPECT_EQ(app::dmPar().getString(app::cParDatensicherungZiel, ""), Ordner() + "/neu/quendrel.gbk");
  EXPECT_EQ(app::dmPar().getInt(app::cParDatensicherungModus, -1), app::bm_Einzeln);
  EXPECT_EQ(app::dmPar().getString(app::cParDatensicherungAm, ""), "21.02.2021 14:03:05");
  EXPECT_TRUE(QFile::exists(Ordner() + "/neu/quendrel.gbk"));
}

TEST(BackupDialog, AFailedBackupLeavesItDue) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  StatusanzeigeRecorder status;
  app::dmPar().setString(app::cParDatensicherungAm, "01.01.2021 08:00:00");
  // A plain file stands where the target needs a folder, so ".../datei.txt/unter" cannot be
  // created, whatever rights the user has.
  QFile datei(Ordner() + "/datei.txt");
  ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
  datei.close();

  app::Tam_Backup_IBC& dlg = app::am_Backup_IBC();
  WennSichtbar(&dlg, [&] {
    dlg.ed_Ziel->setText(Ordner() + "/datei.txt/unter");
    dlg.bb_OK->click();
  });
  EXPECT_FALSE(app::DatensicherungMitDialog());
  EXPECT_FALSE(dlg.isVisible()) << "the window closes once the backup has run";
  EXPECT_EQ(app::dmPar().getString(app::cParDatensicherungAm, ""), "01.01.2021 08:00:00");
  // The default coming back shows that no target was stored; together with the unchanged date the
  // failed run has left no trace in the settings.
  EXPECT_EQ(app::dmPar().getString(app::cParDatensicherungZiel, "<leer>"), "<leer>");
}

TEST(RestoreDialog, ProposesTheBackupInTheBackupFolder) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  QFile conf(app::Datenbank().GetIBConfName());
  // Appending keeps the connection lines that are already in the file. The line has to be there
  // before the dialog asks for its proposal.
  ASSERT_TRUE(conf.open(QIODevice::Append));
  conf.write("BACKUPDIR=/srv/sicherungen\r\n");
  conf.close();

  app::Tam_Restore_IBC dlg;
  EXPECT_EQ(dlg.windowTitle(), "Rücksichern der Datenbank (Restore)");
  EXPECT_EQ(dlg.bb_OK->text(), "Rücksichern");
  QString vorschlag;
  WennSichtbar(&dlg, [&] {
    vorschlag = dlg.ed_Restore->text();
    dlg.bb_Cancel->click();
  });
  EXPECT_FALSE(dlg.Execute());
  // The folder comes from BACKUPDIR, with the separator added, and the name from the configuration
  // file, not from the database.
  EXPECT_EQ(vorschlag, "/srv/sicherungen/" + QFileInfo(app::Datenbank().GetIBConfName()).completeBaseName() + ".gbk");
}

TEST(RestoreDialog, ProposesTheLastBackupAfterARestore) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  QDir().mkpath(Ordner() + "/sich");
  {
    app::Tam_Backup_IBC b;
    WennSichtbar(&b, [&] {
      b.ed_Ziel->setText(Ordner() + "/sich");
      b.SetModus(app::bm_Einzeln);
      b.bb_OK->click();
    });
    ASSERT_TRUE(b.Execute() && b.AllesOK());
  }
  // A restored database holds the settings of the time before that backup: here none.
  t.Exec("DELETE FROM RE_PAR WHERE NAME STARTING WITH 'DATENSICHERUNG'");
  // The first round restores from the proposed file, the second only looks at the proposal and
  // cancels. The settings are deleted before each round, so the name can only come from what is
  // remembered outside the database.
  for (const char* welcher : {"after the backup", "after a restore of it"}) {
    SCOPED_TRACE(welcher);
    app::Tam_Restore_IBC dlg;
    QString vorschlag;
    WennSichtbar(&dlg, [&] {
      vorschlag = dlg.ed_Restore->text();
      if (QString(welcher) == "after the backup")
        dlg.bb_OK->click();
      else
        dlg.bb_Cancel->click();
    });
    dlg.Execute();
    EXPECT_EQ(vorschlag, Ordner() + "/sich/quendrel.gbk");
    t.Exec("DELETE FROM RE_PAR WHERE NAME STARTING WITH 'DATENSICHERUNG'");
  }
  // The backup dialog keeps the folder too.
  app::Tam_Backup_IBC b;
  QString ziel;
  WennSichtbar(&b, [&] {
    ziel = b.ed_Ziel->text();
    b.bb_Cancel->click();
  });
  b.Execute();
  EXPECT_EQ(ziel, Ordner() + "/sich/");
}

TEST(RestoreDialog, TheButtonBesideTheFileShowsDotsAndChoosesTheFile) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  // The answer is queued before the click, because the file selection takes it at once instead of
  // showing a window.
  ui.fileAnswers.push_back(Ordner() + "/andere.gbk");
  app::Tam_Restore_IBC dlg;
  QString text, nachher;
  WennSichtbar(&dlg, [&] {
    text = dlg.sb_Select->text();
    dlg.ed_Restore->setText(Ordner() + "/alt/quendrel.gbk");
    QTest::mouseClick(dlg.sb_Select, Qt::LeftButton);
    nachher = dlg.ed_Restore->text();
    dlg.bb_Cancel->click();
  });
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(text, "...");
  EXPECT_EQ(dlg.sb_Select->toolTip(), "Datei auswählen");
  ASSERT_EQ(ui.fileRequests.size(), 1u);
  EXPECT_EQ(ui.fileRequests[0].caption, "Gewünschte Datensicherung auswählen");
  // The selection starts in the folder of the path now in the edit, not in that of the first
  // proposal.
  EXPECT_EQ(ui.fileRequests[0].folder, Ordner() + "/alt");
  EXPECT_EQ(nachher, Ordner() + "/andere.gbk");
}

// Besides the open connection, the absent setting and the empty list of boxes show that cancelling
// neither started a restore nor asked anything.
TEST(RestoreDialog, AbbruchLeavesDatabaseAndSettingsAlone) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  app::Tam_Restore_IBC dlg;
  WennSichtbar(&dlg, [&] { dlg.bb_Cancel->click(); });
  EXPECT_FALSE(dlg.Execute());
  EXPECT_TRUE(app::Datenbank().Connected());
  EXPECT_EQ(app::dmPar().getString(app::cParDatensicherungRestore, "<leer>"), "<leer>");
  EXPECT_TRUE(ui.boxes.empty());
}

TEST(RestoreDialog, ClosesOnlyAfterASuccessfulRestore) {
  test::AppTestDatenbank t(cSonntag);
  test::RecordingUi ui;
  t.Exec("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (2001, 'K-1', 'Vorher', 3)");
  {
    app::Tam_Backup_IBC b;
    WennSichtbar(&b, [&] {
      b.ed_Ziel->setText(Ordner());
      b.SetModus(app::bm_Einzeln);
      b.bb_OK->click();
    });
    ASSERT_TRUE(b.Execute() && b.AllesOK());
  }
  // The change after the backup makes the restore visible: only a database that was really
  // replaced says "Vorher" again.
  t.Exec("UPDATE RE_ADRESSEN SET KURZ = 'Nachher' WHERE ID = 2001");
  QFile kaputt(Ordner() + "/kaputt.gbk");
  ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
  kaputt.write(QByteArray(2048, 'x'));
  kaputt.close();

  app::Tam_Restore_IBC dlg;
  bool offenNachFehler = false, berichtOben = false, berichtZu = false;
  // Both attempts run in one step, because the dialog has to stay open between them: a broken file
  // first, then the good backup in the same window.
  WennSichtbar(&dlg, [&] {
    dlg.ed_Restore->setText(Ordner() + "/kaputt.gbk");
    dlg.bb_OK->click();
    offenNachFehler = dlg.isVisible();
    // The report is above the restore dialog and takes the click on its OK button.
    app::Td_FormSL& bericht = app::d_FormSL();
    berichtOben = QApplication::activeModalWidget() == &bericht &&
                  bericht.windowTitle() == "Die Datenbank wurde NICHT rückgesichert.";
    if (QTest::qWaitForWindowExposed(&bericht))
      QTest::mouseClick(bericht.btnOK, Qt::LeftButton);
    berichtZu = !bericht.isVisible();
    // Hidden in any case, so that a report whose click did not arrive does not stand in the way of
    // the second attempt.
    bericht.hide();
    dlg.ed_Restore->setText(Ordner() + "/quendrel.gbk");
    dlg.bb_OK->click();
  });
  EXPECT_TRUE(dlg.Execute());
  EXPECT_TRUE(offenNachFehler);
  EXPECT_TRUE(berichtOben);
  EXPECT_TRUE(berichtZu);
  // The window holds this run only, under this run's caption.
  EXPECT_EQ(app::d_FormSL().windowTitle(), "Rücksichern der Datenbank (Restore)");
  EXPECT_FALSE(app::d_FormSL().me->Lines().join('\n').contains("NICHT")) << app::d_FormSL().me->Lines().join('\n').toStdString();
  // Zero although the first attempt failed: the count belongs to the last run.
  EXPECT_EQ(dlg.fFehlerAnz, 0);
  EXPECT_EQ(t.Value("SELECT KURZ FROM RE_ADRESSEN WHERE ID = 2001"), "Vorher");
  EXPECT_EQ(ui.lastText(), "Die Datenbank wurde rückgesichert.\rDas Programm wird beendet und muss neu gestartet werden.");
}

} // namespace

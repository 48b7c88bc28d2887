// The start road in this process up to the main window: after a connected start the main window
// opens with the start page, and closing it ends the road with exit code 0, its settings saved and
// every window and module freed.

#include "app/main/ProgrammStart.h"

#include "app/data/database/dm_Datenbank.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "base/sys/Kqv_ini.h"
#include "controls/forms/KqvForm.h"
#include "controls/frames/d_MainFrame.h"
#include "tests/app/database/AppDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <QDate>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

TEST(Hauptfenster, ProgrammstartRunsTheMainWindowUntilItIsClosed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray config = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
  base::ResetIniFile();
  base::SetStartParameters({});
  base::InitSystemdatum();
  test::WriteConfigFile(dir.path(), dir.filePath(QStringLiteral("daten.fdb")), QStringLiteral("quendrel.IBConf"));
  test::RecordingUi ui;

  // Closes the main window once it shows its first screen, as a user would.
  QString ersterSchirm;
  QTimer schliessen;
  schliessen.setInterval(20);
  QObject::connect(&schliessen, &QTimer::timeout, [&] {
    auto* main = qobject_cast<controls::TdMainFrame*>(controls::MainForm());
    if (main && main->isVisible() && main->GetAktuellesFrame()) {
      ersterSchirm = QString::fromLatin1(main->GetAktuellesFrame()->metaObject()->className());
      main->close();
    }
  });
  schliessen.start();
  const int exitCode = Programmstart(dir.filePath(QStringLiteral("quendrel")));
  schliessen.stop();

  EXPECT_EQ(0, exitCode);
  EXPECT_EQ(QStringLiteral("quendrel::app::Tam_AnfangFrame"), ersterSchirm);
  EXPECT_EQ(nullptr, controls::MainForm());
  EXPECT_FALSE(DatenbankVorhanden());
  // Nothing was changed, so the start asked nothing.
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  // The window saved its settings on closing.
  EXPECT_EQ(8, base::GetIniFile().ReadInteger(QStringLiteral("Tam_Main"), QStringLiteral("qlxFontSize"), -1))
      << base::GetIniFile().FileName().toStdString();

  if (config.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", config);
  base::ResetIniFile();
}

/*
 * Runs the template import over two small files in a temporary folder and samples the progress
 * window's nesting level from the import's status callback, then checks that level from the run
 * and the one left after it.
 */
#include "app/common/dm_OT.h"
#include "app/settings/ParNamen.h"
#include "app/settings/dm_Par.h"
#include "app/database/dm_Datenbank.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "controls/progress/ql7_Tacho.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::app;

// In the program the template import shows its progress in the progress window and closes it.
TEST(dmOTImport, ShowsItsProgressInTheProgressWindow) {
  test::AppTestDatenbank fx;
  test::RecordingUi ui;
  QTemporaryDir dir;
  const QString a = dir.path() + "/Druckvorlagen/";
  // One file lies in a subfolder, and QFile::open creates no folders, so mkpath has to come first.
  for (const QString& datei : {a + "rd_manu.dat", a + "Briefpapier/_Angebot.vor"}) {
    QDir().mkpath(QFileInfo(datei).path());
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
  }
  dmOT().SetProgrammDruckvorlagenDir(a);
  dmPar().setString(cParDruckvImportPfad, a);
  // -2 differs from both levels checked below, 0 during the import and -1 after it, so an import
  // that never calls the callback fails the test.
  int verschachtelung = -2;
  dmOT().Statusanzeige = [&](const QString&, const QStringList&) {
    verschachtelung = controls::TqlxTacho::Verschachtelung();
  };

  base::FbTransaction tr(&Datenbank().db());
  base::FbQuery qu(&Datenbank().db(), &tr);
  base::FbDataSet adt;
  adt.SetConnection(&Datenbank().db());
  adt.SetTransaction(&tr);
  EXPECT_EQ(1, dmOT().ImportDruckvorlagen(adt, qu, true, QString()));
  base::TrCommit(tr);
  EXPECT_EQ(0, verschachtelung);
  EXPECT_EQ(-1, controls::TqlxTacho::Verschachtelung());
  EXPECT_EQ(nullptr, controls::TqlxTacho::Fenster());
}

#pragma once

// The fixture of the tests that drive the main window through its menu bar: the application's
// test database, a recording UI, no developer and no administrator; the window `w` is made by
// the test and freed with the modules at the end.

#include "app/main/am_Main.h"

#include "app/data/common/dm_Get.h"
#include "app/data/rights/dm_Recht.h"
#include "app/data/settings/dm_Par.h"
#include "base/sys/ql7_sys.h"
#include "controls/forms/KqvForm.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <QAction>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

namespace quendrel::test {

class HauptfensterTest : public ::testing::Test {
protected:
  HauptfensterTest() {
    base::SetEntwickler(false);
    app_data::dmRecht().SetAdminDa(false);
  }
  ~HauptfensterTest() override {
    delete w;
    app_data::ResetdmRecht();
    app_data::Resetdmget();
    app_data::ResetdmFast();
    app_data::ResetdmPar();
  }

  // Clicks the entry of the menu bar with that text.
  void Menue(const QString& text) {
    QAction* eintrag = nullptr;
    for (QAction* a : w->mm->actions())
      if (a->text() == text && a->isVisible())
        eintrag = a;
    ASSERT_NE(eintrag, nullptr) << text.toStdString();
    controls::ProcessPendingEvents();
    QTest::mouseClick(w->mm, Qt::LeftButton, {}, w->mm->actionGeometry(eintrag).center());
    controls::ProcessPendingEvents();
  }

  AppTestDatenbank db;
  RecordingUi ui;
  app::Tam_Main* w = nullptr;
};

} // namespace quendrel::test

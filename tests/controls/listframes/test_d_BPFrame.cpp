/*
 * Triggers the clipboard action of a shown list frame and checks on the recording UI that one beep
 * sounded and that the copied text was reformatted but kept its parameter.
 */
#include "controls/listframes/d_BPFrame.h"

#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/db/FbDataSet.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/Soon.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

TEST(TdBPFrame, SqlToClipboardPutsTheFormattedSelectOnTheClipboardAndBeeps) {
  test::RecordingUi ui;
  QWidget owner;
  TdBPFrame* frame = TdBPFrame::qlxCreate(&owner);
  EXPECT_EQ(&owner, frame->parentWidget());
  owner.show();
  // The popup may get its entries only after show() has returned, so this waits for the action.
  EXPECT_SOON(frame->bp->Popup()->actions().contains(frame->ax_SqlToClipboard));
  frame->dt->SelectSQL = QStringLiteral("select ID, NAME from KUNDE where NAME = :NAME order by NAME");
  frame->ax_SqlToClipboard->trigger();
  EXPECT_EQ(1, ui.beeps);
  EXPECT_FALSE(ui.clipboard.isEmpty());
  EXPECT_NE(frame->dt->SelectSQL, ui.clipboard); // formatted, not the raw text
  EXPECT_TRUE(ui.clipboard.contains(QStringLiteral(":NAME")));
}

} // namespace
} // namespace quendrel::controls

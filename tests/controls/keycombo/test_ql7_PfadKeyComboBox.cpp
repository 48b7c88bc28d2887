/*
 * Tests the combo boxes that list folders or files, each with a button for browsing. A path is key
 * and text at once and is compared exactly, including its case. The folder box ignores an unlisted
 * path set by code and reads its key with a final slash; the file box adds such a path and selects
 * it. A click on the button requests a path, which RecordingUi answers from a queue here, and a
 * chosen path joins the list as the new selection.
 */
#include "controls/keycombo/ql7_DirectoryKeyComboBox.h"
#include "controls/keycombo/ql7_FileKeyComboBox.h"

#include "tests/support/RecordingUi.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

TEST(TqlxDirectoryKeyComboBox, KeyReadsTheFolderWithAFinalSlash) {
  TqlxDirectoryKeyComboBox box;
  box.AddDirectory(QStringLiteral("/home/anna/Belege"));
  box.AddDirectory(QStringLiteral("/home/anna/Archiv/"));
  // Adding folders chooses none of them.
  EXPECT_EQ(QString(), box.Key());
  box.SetDirectory(QStringLiteral("/home/anna/Belege"));
  // The entry was added without the slash, which comes on only when the key is read. Archiv, added
  // with one, gets no second.
  EXPECT_EQ(QStringLiteral("/home/anna/Belege/"), box.Key());
  EXPECT_EQ(QStringLiteral("/home/anna/Belege/"), box.Directory());
  box.SetKey(QStringLiteral("/home/anna/Archiv/"));
  EXPECT_EQ(QStringLiteral("/home/anna/Archiv/"), box.Directory());
  // An unlisted folder, or one differing in case, leaves the selection as it was.
  box.SetDirectory(QStringLiteral("/home/anna/Neu"));
  box.SetDirectory(QStringLiteral("/home/anna/archiv/"));
  EXPECT_EQ(QStringLiteral("/home/anna/Archiv/"), box.Directory());
  // Neither of the two refused folders was added.
  EXPECT_EQ(2, box.Count());
}

TEST(TqlxFileKeyComboBox, SettingAnUnlistedFileAddsAndSelectsIt) {
  TqlxFileKeyComboBox box;
  box.AddFile(QStringLiteral("/daten/Preise.txt"));
  box.SetFileName(QStringLiteral("/daten/preise.txt")); // another file on this system
  EXPECT_EQ((QStringList{"/daten/Preise.txt", "/daten/preise.txt"}), box.KeyList());
  EXPECT_EQ(QStringLiteral("/daten/preise.txt"), box.FileName());
  // The inner combo box must show the new file too, not just report it as the key.
  EXPECT_EQ(QStringLiteral("/daten/preise.txt"), box.KeyComboBox()->currentText());
}

// Blank and untrimmed values used to be added as they were: a blank entry, and a key with blanks
// that no setter could select again.
TEST(TqlxFileKeyComboBox, BlankAndUntrimmedValuesAreNotAddedAsTheyAre) {
  struct Fall {
    const char* wert;
    QStringList liste;
    const char* key;
  };
  const Fall faelle[] = {
      {"", {}, ""},
      {"   ", {}, ""},
      {"  /daten/a.txt  ", {"/daten/a.txt"}, "/daten/a.txt"},
      {"/daten/a.txt", {"/daten/a.txt"}, "/daten/a.txt"},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.wert);
    TqlxFileKeyComboBox box;
    // SetKey comes first and already adds the trimmed path, so AddFile with the same value must
    // find it listed and leave one entry. Blank values add nothing either way.
    box.SetKey(QString::fromUtf8(f.wert));
    box.AddFile(QString::fromUtf8(f.wert));
    EXPECT_EQ(f.liste, box.KeyList());
    EXPECT_EQ(QString::fromUtf8(f.key), box.FileName());
  }
}

TEST(TqlxFileKeyComboBox, BrowsingAddsTheChosenFileAndCancellingKeepsEverything) {
  test::RecordingUi ui;
  TqlxFileKeyComboBox box;
  box.qlxDlgCaption = QStringLiteral("Preisliste wählen");
  box.qlxDlgJoker = QStringLiteral("*.txt");
  box.AddFile(QStringLiteral("/daten/alt.txt"));
  box.SetFileName(QStringLiteral("/daten/alt.txt"));
  int changes = 0;
  // Set after the first file is selected, so the count covers the dialogs alone.
  box.KeyComboBox()->OnChange = [&](QObject*) { ++changes; };
  box.show();
  EXPECT_EQ(QStringLiteral("..."), box.Button()->text());
  EXPECT_EQ(QStringLiteral("Datei wählen"), box.Button()->toolTip());

  // The answer must be queued before the click, because the request is made and answered while the
  // click is handled.
  ui.fileAnswers.push_back(QStringLiteral("/daten/neu.txt"));
  QTest::mouseClick(box.Button(), Qt::LeftButton);
  ASSERT_EQ(1u, ui.fileRequests.size());
  EXPECT_EQ(QStringLiteral("Preisliste wählen"), ui.fileRequests[0].caption);
  // The dialog starts with the selected file's name without its folder: /daten/alt.txt becomes
  // alt.txt.
  EXPECT_EQ(QStringLiteral("alt.txt"), ui.fileRequests[0].fileName);
  EXPECT_TRUE(ui.fileRequests[0].filter.contains(QStringLiteral("*.txt")));
  EXPECT_EQ((QStringList{"/daten/alt.txt", "/daten/neu.txt"}), box.KeyList());
  EXPECT_EQ(QStringLiteral("/daten/neu.txt"), box.FileName());
  EXPECT_EQ(1, changes);

  // An empty answer means cancelled: the list keeps two entries, the choice stays and OnChange
  // does not run again.
  ui.fileAnswers.push_back(QString()); // cancelled
  QTest::mouseClick(box.Button(), Qt::LeftButton);
  EXPECT_EQ(2, box.Count());
  EXPECT_EQ(QStringLiteral("/daten/neu.txt"), box.FileName());
  EXPECT_EQ(1, changes);
}

TEST(TqlxDirectoryKeyComboBox, BrowsingStartsAtTheChosenFolder) {
  test::RecordingUi ui;
  TqlxDirectoryKeyComboBox box;
  box.AddDirectory(QStringLiteral("/daten/"));
  // Selects the folder, so the request has a place to start from.
  box.FirstKey();
  box.show();
  EXPECT_EQ(QStringLiteral("Verzeichnis wählen"), box.Button()->toolTip());
  ui.fileAnswers.push_back(QStringLiteral("/daten/Export"));
  QTest::mouseClick(box.Button(), Qt::LeftButton);
  ASSERT_EQ(1u, ui.fileRequests.size());
  EXPECT_EQ(QStringLiteral("/daten/"), ui.fileRequests[0].folder);
  // The answer came without a final slash and is read with one.
  EXPECT_EQ(QStringLiteral("/daten/Export/"), box.Directory());
  EXPECT_EQ(2, box.Count());
}

TEST(TqlxDirectoryKeyComboBox, TheButtonIsASquareAtTheRight) {
  TqlxDirectoryKeyComboBox box;
  box.resize(300, box.sizeHint().height());
  // The geometry is read after show, once the box has placed its children.
  box.show();
  const QRect knopf = box.Button()->geometry();
  const QRect liste = box.KeyComboBox()->geometry();
  EXPECT_EQ(knopf.width(), knopf.height());
  // QRect::right is one less than the real edge, hence the +1 in the next checks. If the list is
  // 24 high, the button is 22 by 22 and starts at 278, and the list ends at 276, leaving a gap of
  // 2.
  EXPECT_EQ(liste.height() - 2, knopf.height());
  EXPECT_EQ(300, knopf.right() + 1);
  EXPECT_EQ(knopf.left() - 2, liste.right() + 1);
  // The button takes no focus, so Tab passes it by and a click leaves the focus where it was.
  EXPECT_EQ(Qt::NoFocus, box.Button()->focusPolicy());
}

} // namespace
} // namespace quendrel::controls

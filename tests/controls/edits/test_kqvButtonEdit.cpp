/*
 * Tests edits with a trailing button that opens a file or folder dialog. The dialog never appears:
 * the tests queue answers in RecordingUi, trigger the edit by a click or by RunDialog, and then
 * compare the edit's text and the recorded requests. An empty answer stands for cancelling. One
 * further test saves an edit's text through TqlxParameter and loads it into a second form.
 */
#include "controls/edits/kqvButtonEdit.h"

#include "controls/forms/KqvForm.h"
#include "controls/forms/ql7_Parameter.h"

#include "tests/support/RecordingUi.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

// Q_OBJECT in a source file needs the moc include at the end of the file; without it the class
// would not link.
class TfrmEditTest : public TKqvForm {
  Q_OBJECT
public:
  using TKqvForm::TKqvForm;
};

// The button Qt shows for the edit's trailing action.
QToolButton* Knopf(QLineEdit& edit) {
  // Identifies the button by the action it carries, taking the edit's first action as the trailing
  // one. Without a match the result is null.
  for (QToolButton* b : edit.findChildren<QToolButton*>())
    if (b->defaultAction() == edit.actions().value(0))
      return b;
  return nullptr;
}

struct EditFixture : ::testing::Test {
  test::RecordingUi ui;
  QTemporaryDir dir;
  // Creates the folder as well as naming it, because whether a folder exists decides where the
  // dialog starts.
  QString Ordner(const char* name) {
    const QString pfad = dir.filePath(QString::fromLatin1(name));
    QDir().mkpath(pfad);
    return pfad;
  }
};

TEST_F(EditFixture, TheFileDialogStartsInTheFolderOfTheText) {
  struct Fall {
    QString text;
    QString erwartet; // the dialog's folder
  };
  const QString vorhanden = Ordner("belege");
  const QString vorgabe = QStringLiteral("/vorgabe");
  // The folder of the text wins if it exists. An empty text, or a file in the folder "fehlt" that
  // was never created, falls back to the dialog's InitialDir.
  const Fall faelle[] = {
      {vorhanden + QStringLiteral("/rechnung.pdf"), vorhanden},
      {QString(), vorgabe},
      {dir.filePath(QStringLiteral("fehlt/rechnung.pdf")), vorgabe},
  };
  for (const Fall& f : faelle) {
    TkqvFileEdit edit;
    edit.show();
    edit.setText(f.text);
    edit.Dialog()->InitialDir = vorgabe;
    // Queued before the click, because the dialog is answered while the click is still being
    // handled.
    ui.fileAnswers.push_back(QString()); // cancel
    QTest::mouseClick(Knopf(edit), Qt::LeftButton);
    ASSERT_FALSE(ui.fileRequests.empty());
    EXPECT_EQ(ui.fileRequests.back().folder, f.erwartet) << f.text.toStdString();
    EXPECT_EQ(edit.text(), f.text); // cancelled: unchanged
  }
}

TEST_F(EditFixture, AChosenFileWithAnEnvironmentVariable) {
  const QString daten = Ordner("daten");
  // The variable applies to the whole process, so its old value is kept and put back at the end
  // for the tests that follow.
  const QByteArray alt = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", daten.toLocal8Bit());
  TkqvFileEdit edit;
  int vorher = 0;
  edit.OnBeforeExecute = [&](QObject* sender) {
    EXPECT_EQ(sender, &edit);
    ++vorher;
  };
  ui.fileAnswers.push_back(daten + QStringLiteral("/Norvane/liste.txt"));
  edit.RunDialog();
  EXPECT_EQ(edit.FileName(), daten + QStringLiteral("/Norvane/liste.txt"));
  // From here on the part of the path that matches a variable is replaced by its name: the chosen
  // file in "daten" becomes %XDG_DATA_HOME%/Norvane/liste.txt. The first run with the same answer
  // kept the full path.
  edit.UseEnvironmentStrings = true;
  ui.fileAnswers.push_back(daten + QStringLiteral("/Norvane/liste.txt"));
  edit.RunDialog();
  EXPECT_EQ(edit.FileName(), QStringLiteral("%XDG_DATA_HOME%/Norvane/liste.txt"));
  // The callback ran once before each of the two dialogs.
  EXPECT_EQ(vorher, 2);
  qputenv("XDG_DATA_HOME", alt);
}

TEST_F(EditFixture, ADisabledEditDisablesTheButton) {
  TkqvDirectoryEdit edit;
  edit.show();
  QToolButton* knopf = Knopf(edit);
  ASSERT_NE(knopf, nullptr);
  EXPECT_TRUE(edit.RightButton()->isEnabled());
  // Disabling the edit must reach the action, and through it the button that Qt made for it.
  edit.setEnabled(false);
  EXPECT_FALSE(edit.RightButton()->isEnabled());
  EXPECT_FALSE(knopf->isEnabled());
  edit.setEnabled(true);
  EXPECT_TRUE(edit.RightButton()->isEnabled());
}

TEST_F(EditFixture, ChoosingAFolder) {
  TkqvDirectoryEdit edit;
  edit.show();
  edit.Dialog()->Caption = QStringLiteral("Datanorm-Verzeichnis");
  edit.setText(QStringLiteral("/alt"));
  // The first answer cancels and must leave "/alt" in place. The second request then shows that
  // the dialog starts in the folder the edit holds.
  ui.fileAnswers.push_back(QString());
  QTest::mouseClick(Knopf(edit), Qt::LeftButton);
  EXPECT_EQ(edit.Directory(), QStringLiteral("/alt"));
  ui.fileAnswers.push_back(QStringLiteral("/neu/ordner"));
  QTest::mouseClick(Knopf(edit), Qt::LeftButton);
  EXPECT_EQ(edit.Directory(), QStringLiteral("/neu/ordner"));
  ASSERT_EQ(ui.fileRequests.size(), 2u);
  EXPECT_EQ(ui.fileRequests[1].caption, QStringLiteral("Datanorm-Verzeichnis"));
  EXPECT_EQ(ui.fileRequests[1].folder, QStringLiteral("/alt"));
}

TEST(kqvButtonEdit, FolderDialogOptions) {
  TkqvDirectoryDlg dlg;
  // The option set is completed on reading and writing. URLs also bring in the new user interface
  // and the display of files, and a shareable dialog brings in the new style.
  EXPECT_EQ(dlg.GetOptions(), TkqvDirectoryDlg::Options(TkqvDirectoryDlg::bifNewDialogStyle) |
                                  TkqvDirectoryDlg::bifReturnOnlyFSDirs);
  dlg.SetOptions(TkqvDirectoryDlg::bifBrowseIncludeURLS);
  EXPECT_EQ(dlg.GetOptions(), TkqvDirectoryDlg::Options(TkqvDirectoryDlg::bifBrowseIncludeURLS) |
                                  TkqvDirectoryDlg::bifUseNewUI | TkqvDirectoryDlg::bifBrowseIncludeFiles);
  dlg.SetOptions(TkqvDirectoryDlg::bifShareable);
  EXPECT_EQ(dlg.GetOptions(),
            TkqvDirectoryDlg::Options(TkqvDirectoryDlg::bifShareable) | TkqvDirectoryDlg::bifNewDialogStyle);
}

TEST(kqvButtonEdit, ALostDialogIsMadeAnew) {
  TkqvFileEdit edit;
  ASSERT_NE(edit.Dialog(), nullptr);
  EXPECT_EQ(edit.Dialog()->objectName(), QStringLiteral("OpenDialog"));
  // Simulates the dialog being destroyed from outside. The edit must notice, and the next call to
  // Dialog() makes a new one that it owns as parent.
  delete edit.Dialog();
  ASSERT_NE(edit.Dialog(), nullptr);
  EXPECT_EQ(edit.Dialog()->parent(), &edit);
}

TEST_F(EditFixture, TheSettingsGiveTheDialogItsFolder) {
  const QString ini = dir.filePath(QStringLiteral("e.ini"));
  // Only the folder is created, not the file, which is enough for the start folder to be accepted.
  const QString datei = Ordner("vorlagen") + QStringLiteral("/brief.txt");
  {
    TfrmEditTest form;
    auto* edit = new TkqvFileEdit(&form);
    edit->setObjectName(QStringLiteral("ed_Datei"));
    SetTag(edit, 99);
    edit->setText(datei);
    TqlxParameter par(&form);
    par.DateiName = ini;
    par.TagInclusive = 99;
    par.Speichern();
  }
  // The second form repeats the class, object name and tag of the first, so that the value saved
  // there finds its way into this edit. Loading must also set the dialog's start folder to that of
  // the file.
  TfrmEditTest form;
  auto* edit = new TkqvFileEdit(&form);
  edit->setObjectName(QStringLiteral("ed_Datei"));
  SetTag(edit, 99);
  TqlxParameter par(&form);
  par.DateiName = ini;
  par.TagInclusive = 99;
  par.Laden();
  EXPECT_EQ(edit->FileName(), datei);
  EXPECT_EQ(edit->Dialog()->InitialDir, dir.filePath(QStringLiteral("vorlagen")));
}

} // namespace
} // namespace quendrel::controls

#include "test_kqvButtonEdit.moc"

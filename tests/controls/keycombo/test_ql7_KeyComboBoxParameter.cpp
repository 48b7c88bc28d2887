/*
 * Saves the state of key combo boxes to an ini file with TqlxParameter and loads it into boxes of
 * a new form. The section is the form's class name, the entry is the box's object name, and a box
 * that saves its keys adds numbered _Keys_ entries with one key and text each. Named and Prepare
 * use the same tag, 99, for the boxes and for the parameter object. The tests look at the raw ini
 * text as well as at the reloaded boxes, since both have to agree for a round trip.
 */
#include "controls/forms/ql7_Parameter.h"

#include "controls/keycombo/ql7_DBKeyComboBox.h"
#include "controls/keycombo/ql7_DirectoryKeyComboBox.h"
#include "controls/keycombo/ql7_FileKeyComboBox.h"

#include "base/db/DataSet.h"
#include "base/sys/Kqv_ini.h"
#include "tests/support/RecordingUi.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

// The class name is also the ini section that Wert reads and two tests write, so renaming it means
// changing those strings. Q_OBJECT in a .cpp file needs the .moc include at its end.
class TfrmKeyBoxen : public TKqvForm {
  Q_OBJECT
public:
  using TKqvForm::TKqvForm;
};

// The parent owns the box and deletes it. Saving and loading find a box by its object name, so
// both forms must use the same one.
template <class W>
W* Named(QWidget* parent, const char* name) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  SetTag(w, 99);
  return w;
}

struct KeyComboBoxParameterTest : ::testing::Test {
  // Must stand before ini, whose initializer asks it for the path. Every test gets a fresh
  // directory and thus starts without an ini file.
  QTemporaryDir dir;
  QString ini = dir.filePath(QStringLiteral("test.ini"));
  test::RecordingUi ui;

  void Prepare(TqlxParameter& p) {
    p.DateiName = ini;
    p.TagInclusive = 99;
  }
  // The odd default tells an entry that does not exist from one stored as an empty text.
  QString Wert(const char* key) {
    base::TkqvIniFile datei(ini);
    return datei.ReadString(QStringLiteral("TfrmKeyBoxen"), QString::fromLatin1(key), QStringLiteral("@#@"));
  }
};

TEST_F(KeyComboBoxParameterTest, KeyAndListRoundTrip) {
  {
    // The saving form lives in its own block and is gone before the loading one is built, so the
    // file alone carries the values across.
    TfrmKeyBoxen form;
    auto* kunde = Named<TqlxKeyComboBox>(&form, "cbKunde");
    kunde->qlxPAR_Save_Keys = true;
    kunde->AddKey(QStringLiteral("1"), QStringLiteral("Meier"));
    kunde->AddKey(QStringLiteral("2"), QStringLiteral("Schulze; Sohn"));
    kunde->SetKey(QStringLiteral("2"));
    auto* art = Named<TqlxKeyComboBox>(&form, "cbArt"); // key only
    art->AddKey(QStringLiteral("A"), QStringLiteral("Angebot"));
    art->AddKey(QStringLiteral("R"), QStringLiteral("Rechnung"));
    art->SetKey(QStringLiteral("R"));
    TqlxParameter p(&form);
    Prepare(p);
    p.Speichern();
  }
  EXPECT_EQ(QStringLiteral("2"), Wert("cbKunde"));
  EXPECT_EQ(QStringLiteral("1;Meier;"), Wert("cbKunde_Keys_00"));
  // The semicolon separates key and text in the stored line, so the one inside the text becomes a
  // blank. Together with the blank already there this makes two, and the loaded text keeps them.
  EXPECT_EQ(QStringLiteral("2;Schulze  Sohn;"), Wert("cbKunde_Keys_01"));
  EXPECT_EQ(QStringLiteral("@#@"), Wert("cbKunde_Keys_02"));
  EXPECT_EQ(QStringLiteral("R"), Wert("cbArt"));
  EXPECT_EQ(QStringLiteral("@#@"), Wert("cbArt_Keys_00"));

  TfrmKeyBoxen form;
  auto* kunde = Named<TqlxKeyComboBox>(&form, "cbKunde");
  kunde->qlxPAR_Save_Keys = true;
  // The stored list replaces the present one, so key 9 must be gone after loading.
  kunde->AddKey(QStringLiteral("9"), QStringLiteral("veraltet"));
  auto* art = Named<TqlxKeyComboBox>(&form, "cbArt");
  // This box stores its key without a list. Its entries must therefore be there before Laden, or
  // the stored R would find nothing to choose.
  art->AddKey(QStringLiteral("A"), QStringLiteral("Angebot"));
  art->AddKey(QStringLiteral("R"), QStringLiteral("Rechnung"));
  int changes = 0;
  kunde->OnChange = art->OnChange = [&](QObject*) { ++changes; };
  TqlxParameter p(&form);
  Prepare(p);
  p.Laden();
  EXPECT_EQ((QStringList{"1", "2"}), kunde->KeyList());
  EXPECT_EQ((QStringList{"Meier", "Schulze  Sohn"}), kunde->Items());
  EXPECT_EQ(QStringLiteral("2"), kunde->Key());
  EXPECT_EQ(QStringLiteral("Schulze  Sohn"), kunde->currentText());
  EXPECT_EQ(QStringLiteral("R"), art->Key());
  EXPECT_EQ(QStringLiteral("Rechnung"), art->currentText());
  // Loading sets both lists and keys without running OnChange.
  EXPECT_EQ(0, changes);
}

// A stored key that is no longer listed is ignored, and the box keeps showing its own key
// (the plain combo-box row also sets a row by the stored text).
TEST_F(KeyComboBoxParameterTest, AnUnlistedStoredKeyLeavesTheBoxAsItWas) {
  {
    base::TkqvIniFile datei(ini);
    // The stored 1 is neither A nor R. Taken as a row number it would mean Rechnung, but the box
    // must stay on Angebot.
    datei.WriteString(QStringLiteral("TfrmKeyBoxen"), QStringLiteral("cbArt"), QStringLiteral("1"));
  }
  TfrmKeyBoxen form;
  auto* art = Named<TqlxKeyComboBox>(&form, "cbArt");
  art->AddKey(QStringLiteral("A"), QStringLiteral("Angebot"));
  art->AddKey(QStringLiteral("R"), QStringLiteral("Rechnung"));
  art->SetKey(QStringLiteral("A"));
  TqlxParameter p(&form);
  Prepare(p);
  p.Laden();
  EXPECT_EQ(QStringLiteral("A"), art->Key());
  EXPECT_EQ(QStringLiteral("Angebot"), art->currentText());
}

TEST_F(KeyComboBoxParameterTest, FolderAndFileBoxesRoundTrip) {
  {
    TfrmKeyBoxen form;
    auto* ordner = Named<TqlxDirectoryKeyComboBox>(&form, "cbOrdner");
    ordner->SetqlxPAR_Save_Keys(true);
    ordner->AddDirectory(QStringLiteral("/daten/Belege"));
    ordner->AddDirectory(QStringLiteral("/daten/Export/"));
    ordner->SetDirectory(QStringLiteral("/daten/Belege"));
    auto* datei = Named<TqlxFileKeyComboBox>(&form, "cbDatei");
    // The file was never added; setting it puts it into the list, which is why it can be saved as
    // the key.
    datei->SetFileName(QStringLiteral("/daten/preise.txt"));
    TqlxParameter p(&form);
    Prepare(p);
    p.Speichern();
  }
  // The ini file holds the path as it was added, without a final slash. For a folder the key and
  // the text are the same path, so the list line below repeats it.
  EXPECT_EQ(QStringLiteral("/daten/Belege"), Wert("cbOrdner"));
  EXPECT_EQ(QStringLiteral("/daten/Belege;/daten/Belege;"), Wert("cbOrdner_Keys_00"));
  EXPECT_EQ(QStringLiteral("/daten/preise.txt"), Wert("cbDatei"));

  TfrmKeyBoxen form;
  auto* ordner = Named<TqlxDirectoryKeyComboBox>(&form, "cbOrdner");
  ordner->SetqlxPAR_Save_Keys(true);
  auto* datei = Named<TqlxFileKeyComboBox>(&form, "cbDatei");
  TqlxParameter p(&form);
  Prepare(p);
  p.Laden();
  EXPECT_EQ((QStringList{"/daten/Belege", "/daten/Export/"}), ordner->KeyList());
  // Directory adds the final slash on reading, while KeyList returns the entries as stored.
  EXPECT_EQ(QStringLiteral("/daten/Belege/"), ordner->Directory());
  // The file box adds the stored file that it does not list.
  EXPECT_EQ((QStringList{"/daten/preise.txt"}), datei->KeyList());
  EXPECT_EQ(QStringLiteral("/daten/preise.txt"), datei->FileName());
}

// A data-aware box shows its field: loading leaves it on the field's key.
TEST_F(KeyComboBoxParameterTest, ADataAwareBoxKeepsShowingItsField) {
  {
    base::TkqvIniFile datei(ini);
    // The stored 0 differs from the field's 2, and the box must still show 2 after loading.
    datei.WriteString(QStringLiteral("TfrmKeyBoxen"), QStringLiteral("cbDB"), QStringLiteral("0"));
  }
  base::TDataSet ds;
  // A data set in memory is enough here: the field is declared by hand and one row is appended,
  // with no database behind it.
  ds.AddField(QStringLiteral("ADR_ID"), base::ftInteger);
  ds.Open();
  ds.Append();
  ds.FieldByName(QStringLiteral("ADR_ID"))->SetAsInteger(2);
  ds.Post();
  TfrmKeyBoxen form;
  auto* box = Named<TqlxDBKeyComboBox>(&form, "cbDB");
  box->AddKey(QStringLiteral("1"), QStringLiteral("Meier"));
  box->AddKey(QStringLiteral("2"), QStringLiteral("Schulze"));
  // The entries are in the box before it is bound, so the field's 2 finds Schulze.
  box->SetDataBinding(&ds, QStringLiteral("ADR_ID"));
  TqlxParameter p(&form);
  Prepare(p);
  p.Laden();
  EXPECT_EQ(QStringLiteral("2"), box->Key());
  EXPECT_EQ(QStringLiteral("Schulze"), box->currentText());
}

} // namespace
} // namespace quendrel::controls

#include "test_ql7_KeyComboBoxParameter.moc"

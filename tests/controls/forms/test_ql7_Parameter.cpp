/*
 * Tests how TqlxParameter stores the state of a form or frame in an ini file and restores it. A
 * typical test points the object at a file in a temporary directory, sets up some controls, saves,
 * compares the exact text and then loads into a second form that starts out different. The section
 * is named after the owner's class and the keys after the object names, so renaming a class or
 * control here changes the expected texts. Window places are first checked within this process.
 * The last test goes further and restarts its own executable under a window manager, reading the
 * windows' places from the child's output.
 */
#include "controls/forms/ql7_Parameter.h"

#include "controls/forms/KqvFrame.h"
#include "controls/forms/cxkqvDBDateEdit.h"
#include "controls/forms/ql7_ColorButton.h"
#include "controls/forms/ql7_Groupbox.h"

#include "controls/dialogs/dFormF2.h"
#include "controls/frames/d_MainFrame.h"

#include "base/core/CommandLine.h"
#include "base/core/DateTime.h"
#include "base/sys/Kqv_ini.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/Fensterverwaltung.h"
#include "tests/support/RecordingUi.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <vector>

namespace quendrel::controls {
namespace {

// Q_OBJECT gives the class its own name in Qt's meta-object system, and the expected texts rely on
// that name as the section, [TfrmEinstellTest]. A plain TKqvForm writes to [TKqvForm] instead.
class TfrmEinstellTest : public TKqvForm {
  Q_OBJECT
public:
  using TKqvForm::TKqvForm;
};

// The frame counterpart: as an owner it gets the section [TfraEinstellTest], and as a child it
// shows that a form leaves a frame's controls alone.
class TfraEinstellTest : public TkqvFrame {
  Q_OBJECT
public:
  using TkqvFrame::TkqvFrame;
};

// Opens without the Text flag, so line ends reach the comparison exactly as they are on disk. A
// file that can't be opened reads as an empty string, which compares equal to an empty file.
QString ReadText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  return QString::fromUtf8(file.readAll());
}

// Replaces the whole file, so a test that wants to add a line has to read the old text first. The
// return type must stay void, because ASSERT_TRUE leaves the function with a plain return.
void WriteText(const QString& path, const QString& text) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text.toUtf8());
}

// Makes a control the way the automatic part expects it: the object name becomes the ini key, and
// the tag decides whether it is chosen. The default tag 99 matches the default of Prepare. The
// parent owns the result, so callers must not delete it.
template <class W>
W* Named(QWidget* parent, const char* name, int tag = 99) {
  auto* w = new W(parent);
  w->setObjectName(QString::fromLatin1(name));
  SetTag(w, tag);
  return w;
}

// Gives each test its own directory and ini file, so no test sees keys left by another. dir has to
// stay declared before ini, because ini is built from its path while the members are initialised
// in order.
struct ParameterFixture : ::testing::Test {
  QTemporaryDir dir;
  QString ini = dir.filePath(QStringLiteral("test.ini"));
  test::RecordingUi ui;

  // Start parameters and the main form outlive a single test, so they are reset here and in
  // TearDown. Otherwise "/8X6" or a pointer to a form that lived in a test's body would reach the
  // next test.
  void SetUp() override { base::SetStartParameters({}); }
  void TearDown() override {
    base::SetStartParameters({});
    SetMainForm(nullptr);
  }
  // With the defaults 99 and 0, the controls tagged 99 are chosen. Tests about window places pass
  // 0 and 0, which chooses no control, so the file then holds nothing but the window's keys.
  void Prepare(TqlxParameter& p, int inclusive = 99, int exclusive = 0) {
    p.DateiName = ini;
    p.TagInclusive = inclusive;
    p.TagExclusive = exclusive;
  }
};

TEST(ql7_Parameter, TagFilter) {
  struct Case {
    int inclusive, exclusive, tag;
    bool chosen;
  };
  // An inclusive tag above 0 admits that tag alone: 99/0 takes 99 and refuses 0 and 5. With
  // inclusive 0, the exclusive tag takes over and admits the rest: 0/5 takes 7 and 0 but not 5.
  // With both 0, nothing is chosen, not even tag 0.
  const Case cases[] = {
      {99, 0, 99, true}, {99, 0, 0, false}, {99, 0, 5, false}, {0, 5, 5, false}, {0, 5, 7, true},
      {0, 5, 0, true},   {0, 0, 0, false},  {0, 0, 99, false}, {99, 5, 99, true}, {99, 5, 5, false},
  };
  TqlxParameter p(nullptr);
  for (const Case& c : cases) {
    p.TagInclusive = c.inclusive;
    p.TagExclusive = c.exclusive;
    EXPECT_EQ(p.TagPasst(c.tag), c.chosen) << c.inclusive << "/" << c.exclusive << " tag " << c.tag;
  }
}

// One control of every kind the automatic part knows, with Tag 99, and one with Tag 0.
struct KindsForm {
  // form must stay the first member, because the initialisers below pass its address as the
  // parent. They run in declaration order, and the keys in the expected text follow the same
  // order, so moving a member here moves its line there.
  TfrmEinstellTest form;
  QPlainTextEdit* memo = Named<QPlainTextEdit>(&form, "meNotiz");
  QLineEdit* edit = Named<QLineEdit>(&form, "edName");
  QLineEdit* notSaved = Named<QLineEdit>(&form, "edNicht", 0);
  TqlxColorButton* color = Named<TqlxColorButton>(&form, "cbFarbe");
  TkqvcxDateEdit* date = Named<TkqvcxDateEdit>(&form, "edDatum");
  TkqvcxDBDateEdit* dbDate = Named<TkqvcxDBDateEdit>(&form, "edDbDatum"); // shows its field: not saved
  QDoubleSpinBox* amount = Named<QDoubleSpinBox>(&form, "ceBetrag");
  // A button group is no widget, so it gets its name and tag in the constructor. The radio buttons
  // stay unnamed, since the choice is stored once, for the group, as an index.
  QButtonGroup* radios = new QButtonGroup(&form);
  QRadioButton* radio1 = new QRadioButton(&form);
  QRadioButton* radio2 = new QRadioButton(&form);
  QSpinBox* spin = Named<QSpinBox>(&form, "seAnzahl");
  Tqlx_Groupbox* group = Named<Tqlx_Groupbox>(&form, "gbMahnung");
  QCheckBox* check = Named<QCheckBox>(&form, "cxAktiv");
  QToolButton* speed = Named<QToolButton>(&form, "sbFett");
  QComboBox* combo = Named<QComboBox>(&form, "coArt");
  QListWidget* list = Named<QListWidget>(&form, "lbListe");
  QToolBar* toolBar = Named<QToolBar>(&form, "tbLeiste");
  QAction* action = toolBar->addAction(QStringLiteral("Kursiv"));

  KindsForm() {
    radios->setObjectName(QStringLiteral("rgWahl"));
    SetTag(radios, 99);
    radios->addButton(radio1);
    radios->addButton(radio2);
    action->setObjectName(QStringLiteral("acKursiv"));
    // Without this, setChecked in Fill would have no effect on the action, and the file could not
    // show acKursiv=1. The same goes for the tool button below.
    action->setCheckable(true);
    speed->setCheckable(true);
    amount->setDecimals(2);
    amount->setMaximum(10000);
    // The file holds the index of the combo box but not its entries, so the form that loads needs
    // the same three entries before index 2 can be selected.
    combo->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
  }

  // Picks values that a fresh form doesn't show, and indexes that reveal where counting starts:
  // the second radio button becomes rgWahl=1, the third combo entry coArt=2 and the second list
  // row lbListe=1.
  void Fill() {
    memo->setPlainText(QStringLiteral("Zeile 1\nZeile 2"));
    edit->setText(QStringLiteral("Meier"));
    notSaved->setText(QStringLiteral("egal"));
    color->SetColor(QColor(0x12, 0x34, 0x56));
    date->SetDate(base::EncodeDate(2024, 5, 20));
    dbDate->SetDate(base::EncodeDate(2024, 1, 2));
    amount->setValue(12.5);
    radio2->setChecked(true);
    spin->setValue(7);
    group->SetAllEnabled(false);
    check->setChecked(true);
    speed->setChecked(true);
    combo->setCurrentIndex(2);
    list->addItems({QStringLiteral("eins"), QStringLiteral("zwei")});
    list->setCurrentRow(1);
    action->setChecked(true);
  }
};

TEST_F(ParameterFixture, EveryKindWritesItsExactTextAndLoadsItBack) {
  KindsForm f;
  TqlxParameter p(&f.form);
  Prepare(p);
  f.Fill();
  p.Speichern();
  // The colour is written as a decimal number with blue in the highest byte: 0x12, 0x34, 0x56
  // becomes 0x563412, which is 5649426. Numbers use a decimal comma and no padding, so 12.5 with
  // two decimals is "12,5". Multi-line controls get one numbered key per line, and the list box
  // also keeps its current row under the bare name. edNicht is missing because of its tag 0,
  // edDbDatum in spite of its tag 99.
  EXPECT_EQ(ReadText(ini), QStringLiteral("[TfrmEinstellTest]\n"
                                          "meNotiz_0=Zeile 1\n"
                                          "meNotiz_1=Zeile 2\n"
                                          "edName=Meier\n"
                                          "cbFarbe=5649426\n"
                                          "edDatum=20.05.2024\n"
                                          "ceBetrag=12,5\n"
                                          "rgWahl=1\n"
                                          "seAnzahl=7\n"
                                          "gbMahnung=0\n"
                                          "cxAktiv=1\n"
                                          "sbFett=1\n"
                                          "coArt=2\n"
                                          "lbListe=1\n"
                                          "lbListe_0=eins\n"
                                          "lbListe_1=zwei\n"
                                          "acKursiv=1\n"));

  // Loading goes into a second form, so the values can only have come from the file.
  KindsForm g;
  TqlxParameter q(&g.form);
  Prepare(q);
  // Neither text is in the file. "bleibt" must survive because the control isn't chosen, while
  // "alt" must vanish because loading replaces the list's entries rather than appending to them,
  // which would give a count of 3.
  g.notSaved->setText(QStringLiteral("bleibt"));
  g.list->addItem(QStringLiteral("alt"));
  q.Laden();
  EXPECT_EQ(g.memo->toPlainText(), QStringLiteral("Zeile 1\nZeile 2"));
  EXPECT_EQ(g.edit->text(), QStringLiteral("Meier"));
  EXPECT_EQ(g.notSaved->text(), QStringLiteral("bleibt"));
  EXPECT_EQ(g.color->Color(), QColor(0x12, 0x34, 0x56));
  EXPECT_EQ(g.date->Date(), base::EncodeDate(2024, 5, 20));
  // An exact comparison works here because 12.5 has an exact binary representation. A value such
  // as 12.1 would need a tolerance.
  EXPECT_EQ(g.amount->value(), 12.5);
  EXPECT_TRUE(g.radio2->isChecked());
  EXPECT_EQ(g.spin->value(), 7);
  EXPECT_FALSE(g.group->AllEnabled());
  EXPECT_TRUE(g.check->isChecked());
  EXPECT_TRUE(g.speed->isChecked());
  EXPECT_EQ(g.combo->currentIndex(), 2);
  ASSERT_EQ(g.list->count(), 2);
  EXPECT_EQ(g.list->item(1)->text(), QStringLiteral("zwei"));
  EXPECT_EQ(g.list->currentRow(), 1);
  EXPECT_TRUE(g.action->isChecked());
}

TEST_F(ParameterFixture, ValuesWrittenBeforeTheErasedSectionAreGone) {
  TfrmEinstellTest form;
  TqlxParameter p(&form);
  Prepare(p);
  QStringList log;
  // Speichern erases the section between OnBeforeSpeichern and OnSpeichern. "Vorher" is therefore
  // written and then lost, while "Nachher" lands in the new section and stays. Handlers that store
  // values of their own belong in OnSpeichern.
  p.OnBeforeSpeichern = [&](QObject* sender) {
    EXPECT_EQ(sender, &p);
    log << "before";
    p.SpeicherVar(QStringLiteral("Vorher"), QStringLiteral("x"));
  };
  p.OnSpeichern = [&](QObject*) {
    log << "speichern";
    p.SpeicherVar(QStringLiteral("Nachher"), QStringLiteral("y"));
  };
  p.OnAfterSpeichern = [&](QObject*) { log << "after"; };
  p.Speichern();
  EXPECT_EQ(log, (QStringList{"before", "speichern", "after"}));
  // A key that isn't there gives back the default, so getting "weg" proves that "Vorher" is gone.
  EXPECT_EQ(p.LadeVar(QStringLiteral("Vorher"), QStringLiteral("weg")), QStringLiteral("weg"));
  EXPECT_EQ(p.LadeVar(QStringLiteral("Nachher")), QStringLiteral("y"));
}

TEST_F(ParameterFixture, MissingOwnFileFiresNoEvent) {
  TfrmEinstellTest form;
  TqlxParameter p(&form);
  Prepare(p);
  QStringList log;
  p.OnBeforeLaden = [&](QObject*) { log << "before"; };
  p.OnLaden = [&](QObject*) { log << "laden"; };
  p.OnAfterLaden = [&](QObject*) { log << "after"; };
  p.Laden();
  EXPECT_TRUE(log.isEmpty());
  // An empty file is enough to make the events fire: what counts is that the file exists, not that
  // it holds a section for this owner.
  WriteText(ini, QString());
  p.Laden();
  EXPECT_EQ(log, (QStringList{"before", "laden", "after"}));
}

TEST_F(ParameterFixture, MaximizedWindowWritesThreeKeysAndLoadsMaximized) {
  {
    TfrmEinstellTest form;
    TqlxParameter p(&form);
    Prepare(p, 0, 0);
    p.FormPosSizeSave = true;
    // A maximized window stores no top, left, width or height, since those would describe the
    // screen-filling state. The file then has just the three keys checked below.
    form.setWindowState(Qt::WindowMaximized);
    p.Speichern();
  }
  EXPECT_EQ(ReadText(ini), QStringLiteral("[TfrmEinstellTest]\n__MAXIMIZED=1\n__ALIGNLEFT=0\n__ALIGNRIGHT=0\n"));
  // Adds a top that would be applied if the window weren't maximized. The form starts at y = 20,
  // so finding 333 afterwards would mean that loading hadn't stopped at __MAXIMIZED=1.
  WriteText(ini, ReadText(ini) + QStringLiteral("__TOP=333\n"));
  TfrmEinstellTest form;
  form.move(10, 20);
  TqlxParameter p(&form);
  Prepare(p, 0, 0);
  p.FormPosSizeSave = true;
  p.Laden();
  EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
  EXPECT_NE(form.y(), 333);
}

TEST_F(ParameterFixture, WindowPositionRoundTripsAndIsPulledBackOnScreen) {
  struct Case {
    const char* name;
    QRect stored;
    QRect loaded;
  };
  // The second place is pulled back by the shortest way: left 5000 becomes 500, so that the right
  // edge lies at 500 + 300 = 800, and top -4000 becomes 0. The size stays as stored. The numbers
  // presume a screen 800 wide that starts at 0, 0.
  const Case cases[] = {
      {"on screen", QRect(40, 30, 300, 200), QRect(40, 30, 300, 200)},
      {"off every screen", QRect(5000, -4000, 300, 200), QRect(500, 0, 300, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The keys run top before left, so the arguments below pass y before x. Swapping them would
    // turn 40, 30 into 30, 40.
    WriteText(ini, QStringLiteral("[TfrmEinstellTest]\n__MAXIMIZED=0\n__ALIGNLEFT=0\n__ALIGNRIGHT=0\n"
                                  "__TOP=%1\n__LEFT=%2\n__WIDTH=%3\n__HEIGHT=%4\n")
                       .arg(c.stored.y())
                       .arg(c.stored.x())
                       .arg(c.stored.width())
                       .arg(c.stored.height()));
    TfrmEinstellTest form;
    TqlxParameter p(&form);
    Prepare(p, 0, 0);
    p.FormPosSizeSave = true;
    p.Laden();
    EXPECT_EQ(QRect(form.pos(), form.size()), c.loaded);
    // Saves the corrected place and loads it into a third form. It must come back unchanged, which
    // shows that the correction is stable and doesn't shift the window again at each round trip.
    p.Speichern();
    TfrmEinstellTest again;
    TqlxParameter q(&again);
    Prepare(q, 0, 0);
    q.FormPosSizeSave = true;
    q.Laden();
    EXPECT_EQ(QRect(again.pos(), again.size()), c.loaded);
  }
}

TEST_F(ParameterFixture, With8X6TheMainWindowIsCentred800x600AndKeepsNoPosition) {
  // The switch has to be set before saving and loading, as both behave differently with it. It
  // concerns the main form alone, hence the SetMainForm call.
  base::SetStartParameters({QStringLiteral("/8X6")});
  TfrmEinstellTest main;
  SetMainForm(&main);
  main.setGeometry(10, 10, 300, 200);
  TqlxParameter p(&main);
  Prepare(p, 0, 0);
  p.FormPosSizeSave = true;
  p.Speichern();
  // The window's keys all begin with two underscores, so this one search covers the place, the
  // size and the maximized state.
  EXPECT_FALSE(ReadText(ini).contains(QStringLiteral("__")));
  // A stored maximized state must not win over the switch: the window stays normal and becomes 800
  // by 600, although it was 300 by 200 before.
  WriteText(ini, QStringLiteral("[TfrmEinstellTest]\n__MAXIMIZED=1\n"));
  p.Laden();
  EXPECT_FALSE(main.windowState() & Qt::WindowMaximized);
  EXPECT_EQ(main.size(), QSize(800, 600));

  // A form that isn't the main form keeps storing its place even with the switch set. Its own
  // class name opens a second section.
  TKqvForm other;
  TqlxParameter o(&other);
  Prepare(o, 0, 0);
  o.FormPosSizeSave = true;
  o.Speichern();
  EXPECT_TRUE(ReadText(ini).contains(QStringLiteral("[TKqvForm]\n__MAXIMIZED=0")));
}

TEST_F(ParameterFixture, FrameOwnerWritesNoPosition) {
  TKqvForm form;
  auto* frame = new TfraEinstellTest(&form);
  auto* edit = Named<QLineEdit>(frame, "edFrame");
  edit->setText(QStringLiteral("im Rahmen"));
  TqlxParameter p(frame);
  Prepare(p);
  // Asks for the place to be saved although the owner is a frame. The expected text has no window
  // keys, so the setting has no effect here.
  p.FormPosSizeSave = true;
  p.Speichern();
  EXPECT_EQ(ReadText(ini), QStringLiteral("[TfraEinstellTest]\nedFrame=im Rahmen\n"));
}

TEST_F(ParameterFixture, NestedFrameKeepsItsOwnComponents) {
  TfrmEinstellTest form;
  Named<QLineEdit>(&form, "edForm")->setText(QStringLiteral("a"));
  // The frame itself has tag 0, but the edit inside it has 99 and would pass the filter. It is
  // still left out, so a form's parameters stop at a nested frame, which needs a TqlxParameter of
  // its own.
  auto* frame = Named<TfraEinstellTest>(&form, "fraInnen", 0);
  Named<QLineEdit>(frame, "edFrame")->setText(QStringLiteral("b"));
  TqlxParameter p(&form);
  Prepare(p);
  p.Speichern();
  EXPECT_EQ(ReadText(ini), QStringLiteral("[TfrmEinstellTest]\nedForm=a\n"));
}

TEST_F(ParameterFixture, ListSentinelEndsTheListAndShorterListsLeaveNoStaleEntries) {
  TfrmEinstellTest form;
  auto* memo = Named<QPlainTextEdit>(&form, "meNotiz");
  TqlxParameter p(&form);
  Prepare(p);
  // The text @#@ marks the end of a list, so "c" is not read although its key is there. A real
  // line with exactly this text would cut a list short in the same way.
  WriteText(ini, QStringLiteral("[TfrmEinstellTest]\nmeNotiz_0=a\nmeNotiz_1=@#@\nmeNotiz_2=c\n"));
  p.Laden();
  EXPECT_EQ(memo->toPlainText(), QStringLiteral("a"));

  // The second, shorter list has to remove Liste_1 and Liste_2 as well. If they stayed, loading
  // would return "neu", "2", "3". The entry "vorher" shows that loading clears the target first.
  p.SpeicherStrings(QStringLiteral("Liste"), {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
  p.SpeicherStrings(QStringLiteral("Liste"), {QStringLiteral("neu")});
  QStringList list{QStringLiteral("vorher")};
  p.LadeStrings(QStringLiteral("Liste"), list);
  EXPECT_EQ(list, QStringList{QStringLiteral("neu")});

  // The overload with three arguments writes to a section named by the caller. Storing an empty
  // list removes both entries but leaves the header [Andere] behind, and a blank line separates it
  // from the section before.
  p.SpeicherStrings(QStringLiteral("Andere"), QStringLiteral("Zwei"), {QStringLiteral("x"), QStringLiteral("y")});
  p.SpeicherStrings(QStringLiteral("Andere"), QStringLiteral("Zwei"), {});
  EXPECT_EQ(ReadText(ini), QStringLiteral("[TfrmEinstellTest]\nmeNotiz_0=a\nmeNotiz_1=@#@\nmeNotiz_2=c\nListe_0=neu\n"
                                          "\n[Andere]\n"));
}

TEST_F(ParameterFixture, TypedValuesAndTheirTexts) {
  TfrmEinstellTest form;
  TqlxParameter p(&form);
  Prepare(p);
  p.SpeicherVar(QStringLiteral("Bool"), true);
  p.SpeicherVar(QStringLiteral("Int"), 42);
  p.SpeicherVar(QStringLiteral("Cur"), base::Currency::FromDouble(1234.5));
  p.SpeicherVar(QStringLiteral("Null"), base::Currency());
  p.SpeicherVar(QStringLiteral("Datum"), base::EncodeDate(2024, 5, 20));
  // A string literal needs handling of its own: C++ prefers turning a pointer into bool over
  // building a QString, so without a matching overload "frei" would be stored as "Ja".
  p.SpeicherVar(QStringLiteral("Text"), "frei");
  // The NZ variant skips values without content. Blanks alone count as empty and so does the
  // number 0, so neither key appears in the file. SpeicherVar, by contrast, writes the key even
  // for a zero amount, as "Null=".
  p.SpeicherVarNZ(QStringLiteral("LeerText"), QStringLiteral("  "));
  p.SpeicherVarNZ(QStringLiteral("NullInt"), 0);
  EXPECT_EQ(ReadText(ini), QStringLiteral("[TfrmEinstellTest]\nBool=Ja\nInt=42\nCur=1.234,50\nNull=\n"
                                          "Datum=20.05.2024\nText=frei\n"));
  EXPECT_TRUE(p.LadeVarBool(QStringLiteral("Bool"), false));
  EXPECT_EQ(p.LadeVarInt(QStringLiteral("Int"), 0), 42);
  // Text that is no number gives the default -1 instead of 0, and the date two lines further down
  // gives 7 for the same reason.
  EXPECT_EQ(p.LadeVarInt(QStringLiteral("Text"), -1), -1);
  EXPECT_EQ(p.LadeVarCur(QStringLiteral("Cur"), base::Currency()), base::Currency::FromDouble(1234.5));
  EXPECT_EQ(p.LadeVarDate(QStringLiteral("Datum"), 0), base::EncodeDate(2024, 5, 20));
  EXPECT_EQ(p.LadeVarDate(QStringLiteral("Text"), 7), 7);
  struct Case {
    const char* stored;
    bool value;
  };
  // The default passed in is always the opposite of the expected value, so a match can't come from
  // the default. That matters for "x": it reads as false even with the default true, so an unknown
  // word means no rather than "use the default".
  for (const Case& c : {Case{"yes", true}, Case{"1", true}, Case{"wahr", true}, Case{"Nein", false}, Case{"x", false}}) {
    p.SpeicherVar(QStringLiteral("B"), c.stored);
    EXPECT_EQ(p.LadeVarBool(QStringLiteral("B"), !c.value), c.value) << c.stored;
  }
}

TEST_F(ParameterFixture, OwnerWithoutSectionUsesStandardButTypedValuesDoNothing) {
  QObject dataModule;
  TqlxParameter p(&dataModule);
  Prepare(p);
  // The owner is neither a form nor a frame, so GetSectionName is empty. Writing from the handler
  // then leaves no trace, and reading gives the default back, without an error in either case.
  p.OnSpeichern = [&](QObject*) { p.SpeicherVar(QStringLiteral("Wert"), QStringLiteral("x")); };
  p.Speichern();
  EXPECT_EQ(p.GetSectionName(), QString());
  EXPECT_EQ(p.LadeVar(QStringLiteral("Wert"), QStringLiteral("def")), QStringLiteral("def"));
  EXPECT_FALSE(ReadText(ini).contains(QStringLiteral("Wert")));
}

TEST_F(ParameterFixture, PageIndexOutOfRangeSelectsTheFirstPage) {
  struct Case {
    const char* stored;
    int index;
  };
  // "7" lies beyond the three pages, "-1" before them, and "kaputt" is no number. The three cases
  // all end at page 0.
  const Case cases[] = {{"2", 2}, {"7", 0}, {"-1", 0}, {"kaputt", 0}};
  for (const Case& c : cases) {
    TfrmEinstellTest form;
    auto* pages = Named<QTabWidget>(&form, "pcSeiten");
    for (int i = 0; i < 3; ++i)
      pages->addTab(new QWidget, QString::number(i));
    // Starts on page 1, which no case expects. An index of 0 afterwards was therefore chosen by
    // the loading and isn't just what was there before.
    pages->setCurrentIndex(1);
    TqlxParameter p(&form);
    Prepare(p);
    p.SpeicherVar(QStringLiteral("pcSeiten"), c.stored);
    p.LadeActivePageIndex(pages);
    EXPECT_EQ(pages->currentIndex(), c.index) << c.stored;
  }
}

TEST_F(ParameterFixture, RadioGroupIndexMinusOneChecksNoButton) {
  struct Case {
    const char* stored;
    int checkedBefore; // -1: none
    int checkedAfter;
  };
  // -1 is a real value here and clears the choice. An index past the end, such as "3" with three
  // buttons, or text that is no number leaves the choice as it was, unlike the pages above, which
  // fall back to the first one.
  const Case cases[] = {{"-1", 1, -1}, {"-1", -1, -1}, {"0", 1, 0}, {"2", -1, 2}, {"3", 1, 1}, {"kaputt", 1, 1}};
  for (const Case& c : cases) {
    TfrmEinstellTest form;
    // Lives on the stack although it has a parent. That works because it is declared after the
    // form and so is destroyed first, which takes it out of the form's children in time.
    QButtonGroup group(&form);
    group.setObjectName(QStringLiteral("rgWahl"));
    SetTag(&group, 99);
    for (int i = 0; i < 3; ++i)
      group.addButton(new QRadioButton(&form));
    if (c.checkedBefore >= 0)
      group.buttons()[c.checkedBefore]->setChecked(true);
    TqlxParameter p(&form);
    Prepare(p);
    p.SpeicherVar(QStringLiteral("rgWahl"), c.stored);
    p.Laden();
    // With no button checked, checkedButton() is null and indexOf gives -1, which is the table's
    // mark for "none".
    EXPECT_EQ(group.buttons().indexOf(group.checkedButton()), c.checkedAfter) << c.stored;
    int checked = 0;
    for (QAbstractButton* b : group.buttons())
      checked += b->isChecked() ? 1 : 0;
    // Counts the buttons themselves as well, because the group's idea of its checked button and
    // the state of the buttons could disagree.
    EXPECT_EQ(checked, c.checkedAfter < 0 ? 0 : 1) << c.stored;
    // The group stays exclusive.
    group.buttons()[0]->setChecked(true);
    // Qt refuses to uncheck the checked button of an exclusive group, so loading -1 means lifting
    // the exclusivity for a moment. Checking button 0 and then button 2 must uncheck 0 again, in
    // other words the exclusivity must be back.
    group.buttons()[2]->setChecked(true);
    EXPECT_FALSE(group.buttons()[0]->isChecked()) << c.stored;
  }
}

TEST_F(ParameterFixture, RadioGroupSavedWithoutCheckedButtonLoadsWithoutOne) {
  KindsForm f;
  TqlxParameter p(&f.form);
  Prepare(p);
  p.Speichern();
  // The line breaks on both sides make sure that this is a complete line, not the start of a
  // longer value or the end of a longer key.
  EXPECT_TRUE(ReadText(ini).contains(QStringLiteral("\nrgWahl=-1\n")));
  KindsForm g;
  g.radio2->setChecked(true);
  TqlxParameter q(&g.form);
  Prepare(q);
  q.Laden();
  EXPECT_FALSE(g.radio1->isChecked());
  EXPECT_FALSE(g.radio2->isChecked());
}

// A tool bar with checkable and plain buttons, a button added as a widget, an unnamed button, a
// named separator and a combo box, and a plain tool button on the form itself.
struct ToolButtonsForm {
  // The order matters twice: bar must exist before Add uses it, and the actions appear in the file
  // in the order in which they were added.
  TfrmEinstellTest form;
  QToolBar* bar = Named<QToolBar>(&form, "tbLeiste");
  QAction* fett = Add("acFett", true);
  QAction* kursiv = Add("acKursiv", true);
  QAction* drucken = Add("acDrucken", false);
  QAction* suchen = Add("acSuchen", false);
  QAction* ohneName = Add("", false);
  // Has tag 0 but is still expected in the file, because the buttons on a tool bar follow the
  // bar's tag. The combo box beside it is no button and stays out, as do the separator and the
  // unnamed action.
  QToolButton* lupe = Named<QToolButton>(bar, "sbLupe", 0);
  QComboBox* zoom = Named<QComboBox>(bar, "coZoom", 0);
  QToolButton* allein = Named<QToolButton>(&form, "sbAllein");

  ToolButtonsForm() {
    bar->addSeparator()->setObjectName(QStringLiteral("trenner"));
    bar->addWidget(lupe);
    bar->addWidget(zoom);
  }
  QAction* Add(const char* name, bool checkable) {
    QAction* action = bar->addAction(QString::fromLatin1(name));
    action->setObjectName(QString::fromLatin1(name));
    action->setCheckable(checkable);
    return action;
  }
  // Qt makes a tool button for each plain action on a bar. An action that isn't checkable has no
  // state of its own, so "pressed" can be read and set only on that button.
  QToolButton* Button(QAction* action) const { return qobject_cast<QToolButton*>(bar->widgetForAction(action)); }

  // fett, kursiv, drucken, suchen, lupe, allein: checked where checkable, else pressed down.
  std::vector<bool> States() const {
    // The positions must match those in SetStates and the order of the keys in the expected texts,
    // since the test compares the whole vector at once.
    return {fett->isChecked(), kursiv->isChecked(), Button(drucken)->isDown(), Button(suchen)->isDown(),
            lupe->isDown(),    allein->isDown()};
  }
  void SetStates(const std::vector<bool>& s) {
    fett->setChecked(s[0]);
    kursiv->setChecked(s[1]);
    Button(drucken)->setDown(s[2]);
    Button(suchen)->setDown(s[3]);
    lupe->setDown(s[4]);
    allein->setDown(s[5]);
    // Presses the button without a name as well. Were it written, the file would have a line too
    // many and the exact comparison would fail.
    Button(ohneName)->setDown(true);
  }
};

TEST_F(ParameterFixture, EveryNamedToolButtonIsWrittenAndReadBackCheckableOrNot) {
  struct Case {
    std::vector<bool> saved;
    const char* text;
  };
  // The two cases set each button to opposite values, so each one is both written and read back as
  // 1 and as 0.
  const Case cases[] = {
      {{true, false, true, false, true, true},
       "[TfrmEinstellTest]\nacFett=1\nacKursiv=0\nacDrucken=1\nacSuchen=0\nsbLupe=1\nsbAllein=1\n"},
      {{false, true, false, true, false, false},
       "[TfrmEinstellTest]\nacFett=0\nacKursiv=1\nacDrucken=0\nacSuchen=1\nsbLupe=0\nsbAllein=0\n"},
  };
  for (const Case& c : cases) {
    ToolButtonsForm f;
    TqlxParameter p(&f.form);
    Prepare(p);
    f.SetStates(c.saved);
    p.Speichern();
    EXPECT_EQ(ReadText(ini), QString::fromLatin1(c.text));

    ToolButtonsForm g;
    // The second form starts with every state reversed. A button that loading misses keeps the
    // wrong value and shows up in the comparison.
    std::vector<bool> opposite;
    for (bool s : c.saved)
      opposite.push_back(!s);
    g.SetStates(opposite);
    TqlxParameter q(&g.form);
    Prepare(q);
    q.Laden();
    EXPECT_EQ(g.States(), c.saved) << c.text;
  }
}

// Columns as title lines; widths and visibility kept per column.
class FakeGrid : public TqlxGridLayoutTarget {
public:
  // titles must be declared before widths and visible, because the constructor moves its argument
  // into titles and then sizes the other two from that member.
  QStringList titles;
  QList<int> widths;
  QList<bool> visible;
  QString name = QStringLiteral("grdListe");

  explicit FakeGrid(QStringList t) : titles(std::move(t)), widths(titles.size(), 64), visible(titles.size(), true) {}
  QString GridName() const override { return name; }
  int ColumnCount() const override { return int(titles.size()); }
  int ColumnWidth(int c) const override { return widths[c]; }
  void SetColumnWidth(int c, int w) override { widths[c] = w; }
  bool ColumnVisible(int c) const override { return visible[c]; }
  void SetColumnVisible(int c, bool v) override { visible[c] = v; }
  QByteArray SaveColumns() const override { return titles.join(QLatin1Char('\n')).toUtf8(); }
  int LoadColumns(const QByteArray& data) override {
    // Skipping empty parts makes empty data give 0 columns. Without it, splitting an empty text
    // would give one column with an empty title.
    titles = QString::fromUtf8(data).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    widths.resize(titles.size(), 64);
    visible.resize(titles.size(), true);
    return int(titles.size());
  }
};

TEST_F(ParameterFixture, GridLayoutFileAndKeysAndAOneColumnFileIsIgnored) {
  TfrmEinstellTest form;
  TqlxParameter p(&form);
  Prepare(p);
  FakeGrid grid({QStringLiteral("Nummer"), QStringLiteral("Name"), QStringLiteral("Ort")});
  grid.widths = {50, 120, 80};
  grid.visible = {true, false, true};
  p.Speicher_GridLayout(QStringLiteral("Pos"), grid);
  // The file stands next to the ini file and joins the ini's base name, the section, the caller's
  // name and the grid's name: test, TfrmEinstellTest, Pos and grdListe. The ini keys begin with
  // the same parts but without "test", and end in a column number of two digits.
  const QString file = dir.filePath(QStringLiteral("test_TfrmEinstellTest_Pos_grdListe.dat"));
  EXPECT_EQ(ReadText(file), QStringLiteral("Nummer\nName\nOrt"));
  EXPECT_EQ(ReadText(ini), QStringLiteral("[TfrmEinstellTest]\n"
                                          "TfrmEinstellTest_Pos_grdListe_Width_00=50\n"
                                          "TfrmEinstellTest_Pos_grdListe_Visible_00=Ja\n"
                                          "TfrmEinstellTest_Pos_grdListe_Width_01=120\n"
                                          "TfrmEinstellTest_Pos_grdListe_Visible_01=Nein\n"
                                          "TfrmEinstellTest_Pos_grdListe_Width_02=80\n"
                                          "TfrmEinstellTest_Pos_grdListe_Visible_02=Ja\n"));

  struct Case {
    const char* name;
    const char* fileContent;
    QStringList columns;
  };
  // A layout needs at least two columns to be accepted. With "Ort" alone or an empty file, the
  // grid keeps A, B and C.
  const Case cases[] = {
      {"saved columns", "Ort\nNummer\nName", {"Ort", "Nummer", "Name"}},
      {"one column is ignored", "Ort", {"A", "B", "C"}},
      {"no column is ignored", "", {"A", "B", "C"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteText(file, QString::fromUtf8(c.fileContent));
    FakeGrid loaded({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    p.Lade_GridLayout(QStringLiteral("Pos"), loaded);
    EXPECT_EQ(loaded.titles, c.columns);
    // Widths and visibility come from the ini file by position, so they apply in all three cases,
    // even when the column file is ignored. The fresh grid starts with a width of 64 and every
    // column visible, so 50, 120, 80 can't be left over.
    EXPECT_EQ(loaded.widths, (QList<int>{50, 120, 80}));
    EXPECT_EQ(loaded.visible, (QList<bool>{true, false, true}));
  }
}

TEST_F(ParameterFixture, PasswordsRoundTripScrambled) {
  TfrmEinstellTest form;
  TqlxParameter p(&form);
  Prepare(p);
  // Stores the same password with both pairs of methods. Each has to be read with its own
  // counterpart and with the key it was written with.
  p.SpeicherPasswort(QStringLiteral("Pw"), QStringLiteral("geheim"), QStringLiteral("Schluessel"));
  p.SpeicherPasswortKqv(QStringLiteral("PwK"), QStringLiteral("geheim"), QStringLiteral("Schluessel"));
  EXPECT_FALSE(ReadText(ini).contains(QStringLiteral("geheim")));
  EXPECT_EQ(p.LadePasswort(QStringLiteral("Pw"), QStringLiteral("Schluessel")), QStringLiteral("geheim"));
  EXPECT_EQ(p.LadePasswortKqv(QStringLiteral("PwK"), QStringLiteral("Schluessel")), QStringLiteral("geheim"));
  p.SpeicherPasswort(QStringLiteral("Pw"), QString(), QStringLiteral("Schluessel"));
  EXPECT_EQ(p.LadePasswort(QStringLiteral("Pw"), QStringLiteral("Schluessel")), QString());
}

TEST_F(ParameterFixture, SizesMenuItemsAndFonts) {
  TfrmEinstellTest form;
  auto* panel = Named<QWidget>(&form, "pnLinks");
  TqlxParameter p(&form);
  Prepare(p);
  panel->resize(40, 90);
  p.SpeicherWidth(panel);
  p.SpeicherHeight(panel);
  panel->resize(300, 10);
  // The stored width of 40 is below the minimum of 100 passed here, so the panel becomes 100 wide.
  // The height is loaded without a minimum and returns to 90.
  p.LadeWidth(panel, 100);
  p.LadeHeight(panel);
  EXPECT_EQ(panel->size(), QSize(100, 90)) << "a width below the minimum becomes the minimum";

  QMenu menu;
  menu.setObjectName(QStringLiteral("mnZuletzt"));
  SetTag(menu.addAction(QStringLiteral("Datei A")), 99);
  // Has no tag 99 and so isn't stored. That is why the loaded menu has two entries and "Datei B"
  // moves from index 2 to index 1.
  menu.addAction(QStringLiteral("Fest"));
  SetTag(menu.addAction(QStringLiteral("Datei B")), 99);
  p.SpeicherMenuItems(&menu);
  QMenu loaded;
  loaded.setObjectName(QStringLiteral("mnZuletzt"));
  QStringList clicked;
  // The handler receives the triggered action as its sender, which lets one function serve all the
  // loaded entries and tell them apart.
  p.LadeMenuItems(&loaded, [&](QObject* sender) { clicked << static_cast<QAction*>(sender)->text(); });
  ASSERT_EQ(loaded.actions().size(), 2);
  EXPECT_EQ(loaded.actions()[1]->text(), QStringLiteral("Datei B"));
  // Loaded entries carry tag 99 again. Without it, the next SpeicherMenuItems would skip them and
  // the list would be lost after one round.
  EXPECT_EQ(Tag(loaded.actions()[1]), 99);
  loaded.actions()[1]->trigger();
  EXPECT_EQ(clicked, QStringList{QStringLiteral("Datei B")});

  QFont font(QStringLiteral("Liberation Sans"), 12);
  font.setBold(true);
  p.SpeicherFont(QStringLiteral("Schrift"), font);
  // Differs from the stored font in family, size and weight, so each check below depends on the
  // loading. QFont::family() returns the name that was asked for, so the test doesn't need the
  // fonts to be installed.
  QFont back(QStringLiteral("Liberation Mono"), 8);
  p.LadeFont(QStringLiteral("Schrift"), back);
  EXPECT_EQ(back.family(), QStringLiteral("Liberation Sans"));
  EXPECT_EQ(back.pointSize(), 12);
  EXPECT_TRUE(back.bold());
}

// ---- Under a real window manager

// The main window and a dialog of the program's kinds: the main window loads its place when it is
// first shown and stores it when it closes; the dialog loads it after its creation and stores it
// when it is closed.
class TestHauptfenster : public TdMainFrame {
  Q_OBJECT
public:
  using TdMainFrame::TdMainFrame;
};

// Its class name is also the section name that FensterStart writes to, so the two must be renamed
// together. The same holds for TestHauptfenster.
class TestDialog : public Td_FormF2 {
  Q_OBJECT
public:
  using Td_FormF2::Td_FormF2;
};

// Tells the child process apart from the parent: when the variable is set, the test plays the
// child, with the value as its role.
const char* const cFensterKind = "QUENDREL_FENSTER_KIND";

using test::Fensterverwaltung;
using test::Gerahmt;

// One line of the child's report: the window's place inside its frame, and its frame. The frame
// from the native window's margins: the widget's copy of them can still be the one from before the
// window manager had framed the window.
QString Bericht(const char* name, QWidget* w) {
  const QRect r = w->geometry(), f = r.marginsAdded(w->windowHandle()->frameMargins());
  return QStringLiteral("FENSTER %1 %2 %3 %4 %5 RAHMEN %6 %7 %8 %9")
      .arg(QString::fromLatin1(name))
      .arg(r.x())
      .arg(r.y())
      .arg(r.width())
      .arg(r.height())
      .arg(f.x())
      .arg(f.y())
      .arg(f.width())
      .arg(f.height());
}

// One start of the child: the main window comes up, then the dialog over it, which is closed with
// "Abbruch"; then the main window closes. With "aussen", both places were stored off every screen.
void FensterStart(const QString& rolle) {
  if (rolle == QLatin1String("aussen")) {
    // Has to happen before the windows are made, since they read their places when they come up.
    // Just top and left are replaced, and the other stored keys remain.
    for (const char* section : {"TestHauptfenster", "TestDialog"}) {
      base::GetIniFile().WriteInteger(QString::fromLatin1(section), QStringLiteral("__TOP"), -3000);
      base::GetIniFile().WriteInteger(QString::fromLatin1(section), QStringLiteral("__LEFT"), 9000);
    }
  }
  TestHauptfenster haupt;
  SetMainForm(&haupt);
  haupt.show();
  // Waits for the frame before reporting, because the frame's margins are part of the report. If
  // it fails, the function ends here, and the failed check makes the child's exit code differ from
  // 0.
  ASSERT_TRUE(Gerahmt(&haupt));
  std::printf("%s\n", qPrintable(Bericht("Hauptfenster", &haupt)));
  {
    // The inner block ends the dialog before the main window closes, so the dialog never outlives
    // the window it stands over.
    TestDialog dialog;
    dialog.show();
    ASSERT_TRUE(Gerahmt(&dialog));
    std::printf("%s\n", qPrintable(Bericht("Dialog", &dialog)));
    test::Klicke(&dialog, QStringLiteral("Abbruch"));
    EXPECT_FALSE(dialog.isVisible());
  }
  haupt.close();
  SetMainForm(nullptr);
  std::fflush(stdout);
}

// The exit code starts at -1, so a child that never finished can't be mistaken for a successful
// one.
struct StartBericht {
  int exitCode = -1;
  QStringList zeilen;  // "FENSTER ..." lines
};

StartBericht Starten(const Fensterverwaltung& wm, const QString& rolle) {
  QProcess p;
  // The string must match the suite and name of the test below, because the child runs that one
  // test. If the test is renamed, this has to change with it.
  wm.StarteKind(p, QStringLiteral("ql7_Parameter.WindowsKeepTheirPlaceOverFiveStartsUnderAWindowManager"), cFensterKind,
                rolle);
  StartBericht bericht;
  // Gives the child two minutes. After a kill, the second wait lets the process really end before
  // the QProcess is destroyed, and the report goes back with exit code -1.
  if (!p.waitForFinished(120000)) {
    p.kill();
    p.waitForFinished();
    return bericht;
  }
  bericht.exitCode = p.exitCode();
  // The child's output also contains the test framework's own lines, so the report is picked out
  // by its first word.
  for (const QString& zeile : QString::fromLocal8Bit(p.readAllStandardOutput()).split(QLatin1Char('\n')))
    if (zeile.startsWith(QLatin1String("FENSTER ")))
      bericht.zeilen << zeile.trimmed();
  return bericht;
}

QRect Rahmen(const QString& zeile) {
  const QStringList t = zeile.split(QLatin1Char(' '));
  // Splitting a report line gives 11 words: 0 is FENSTER, 1 the name, 2 to 5 the place, 6 RAHMEN,
  // and 7 to 10 the frame. Any other count gives a null rectangle, which QRect::contains rejects,
  // so a damaged line fails the test instead of passing unnoticed. A name with a space in it would
  // shift the count.
  return t.size() == 11 ? QRect(t[7].toInt(), t[8].toInt(), t[9].toInt(), t[10].toInt()) : QRect();
}

// A window stores its place when it closes and takes it again at the next start: with a window
// manager that puts a title bar above the window, the window comes back where it was, start after
// start, and a place stored off every screen comes up inside the work area, title bar and all.
TEST(ql7_Parameter, WindowsKeepTheirPlaceOverFiveStartsUnderAWindowManager) {
  // Must come before everything else. Otherwise the child would set up a window manager and start
  // children of its own.
  if (qEnvironmentVariableIsSet(cFensterKind)) {
    FensterStart(qEnvironmentVariable(cFensterKind));
    return;
  }
  if (!Fensterverwaltung::Installiert())
    GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/install-deps.sh installs both)";
  Fensterverwaltung wm;
  const QString fehler = wm.Starten();
  ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();

  std::vector<StartBericht> starts;
  for (int i = 0; i < 5; ++i) {
    starts.push_back(Starten(wm, QStringLiteral("start")));
    // Stops at the first failed start, because the comparisons below index into the lines. The two
    // lines expected are those of the main window and the dialog.
    ASSERT_EQ(0, starts.back().exitCode) << "start " << i + 1;
    ASSERT_EQ(2, starts.back().zeilen.size()) << "start " << i + 1;
  }
  const QRect bildschirm(0, 0, 1600, 1000);
  // Compares complete lines, so both the window's place and its frame must agree. If saving and
  // loading disagreed about the title bar, the window would move by its height at each start, and
  // by the fifth the error would have added up four times.
  for (int i = 1; i < 5; ++i)
    EXPECT_EQ(starts[0].zeilen, starts[i].zeilen) << "start " << i + 1;
  for (const QString& zeile : starts[0].zeilen) {
    EXPECT_TRUE(bildschirm.contains(Rahmen(zeile))) << zeile.toStdString();
    // Rules out a frame without height, whose position alone could still look right.
    EXPECT_GT(Rahmen(zeile).height(), 0) << zeile.toStdString();
  }

  // Runs after the five normal starts and moves both stored places to top -3000 and left 9000. The
  // frames must then lie wholly inside the 1600 by 1000 screen, so an edge or title bar sticking
  // out would fail the check.
  const StartBericht aussen = Starten(wm, QStringLiteral("aussen"));
  ASSERT_EQ(0, aussen.exitCode);
  ASSERT_EQ(2, aussen.zeilen.size());
  for (const QString& zeile : aussen.zeilen)
    EXPECT_TRUE(bildschirm.contains(Rahmen(zeile))) << zeile.toStdString();
}

} // namespace
} // namespace quendrel::controls

#include "test_ql7_Parameter.moc"

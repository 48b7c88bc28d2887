/*
 * Exercises a main window with numbered screens, the frames behind those screens, and the
 * container that builds a frame when it is first asked for. The probe screens write the calls they
 * receive into one shared log; tests clear it, act, and compare it entry by entry, so the order of
 * calls counts too. Requests to the window travel as posted messages and take effect once
 * sendPostedEvents delivers them. Window settings sit in the ini section MainWindow, which is
 * erased so that one test's values do not reach the next.
 */
#include "controls/frames/d_MainFrame.h"

#include "controls/forms/ql7_Parameter.h"
#include "controls/frames/d_Frame.h"
#include "controls/frames/kqvFrameContainer.h"
#include "tests/controls/dialogs/DialogTestSupport.h"

#include "base/core/Exceptions.h"
#include "base/sys/Kqv_ini.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

namespace quendrel::controls {
namespace {

// GoogleTest owns and deletes the environment, hence no delete here. The initialiser runs before
// main(), so registration is done before the tests start.
const auto* const g_folders = ::testing::AddGlobalTestEnvironment(new test::TempUserFolders);

// What the frames were asked to do, in order: "<frame name>:<what>".
QStringList& Protokoll() {
  static QStringList log;
  return log;
}

// A screen that records the calls of the main window and has one action on Ctrl+K.
class ProbeFrame : public TdFrame {
  Q_OBJECT
public:
  explicit ProbeFrame(QWidget* owner, const QString& name) : TdFrame(owner) {
    setObjectName(name);
    // Logs the name as passed in, because the container adds its prefix later: "am_Start:gebaut"
    // here, but "Start:focus" afterwards through Name().
    Protokoll() << name + QStringLiteral(":gebaut");
    // The probe screens share this shortcut, so two screens with live keys in one window would
    // compete for it. The counter per screen tells which one ran.
    aktion = ax->Add(QStringLiteral("ax_Test"), QStringLiteral("Test"), QKeySequence(Qt::CTRL | Qt::Key_K),
                     [this] { ++ausgefuehrt; });
    par->OnAfterSpeichern = [this](QObject*) { Protokoll() << Name() + QStringLiteral(":gespeichert"); };
  }
  // Cuts after the last underscore: "pa_Frame_am_Artikel" and "am_Artikel" both give "Artikel".
  // Without an underscore lastIndexOf returns -1 and the whole name remains.
  QString Name() const { return objectName().mid(objectName().lastIndexOf(QLatin1Char('_')) + 1); }
  void qlxRefresh() override { Protokoll() << Name() + QStringLiteral(":refresh"); }
  void qlxSetFontSize(int size) override { Protokoll() << Name() + QStringLiteral(":font %1").arg(size); }
  void qlxSetFocus() override { Protokoll() << Name() + QStringLiteral(":focus"); }

  QAction* aktion;
  int ausgefuehrt = 0;
};

class FrameStart : public ProbeFrame {
  Q_OBJECT
public:
  // AddFrame and FrameClass are given only the type, so the name is fixed in a constructor that
  // takes nothing but the owner.
  explicit FrameStart(QWidget* owner) : ProbeFrame(owner, QStringLiteral("am_Start")) {}
};
class FrameArtikel : public ProbeFrame {
  Q_OBJECT
public:
  explicit FrameArtikel(QWidget* owner) : ProbeFrame(owner, QStringLiteral("am_Artikel")) {}
};
class FrameKunden : public ProbeFrame {
  Q_OBJECT
public:
  explicit FrameKunden(QWidget* owner) : ProbeFrame(owner, QStringLiteral("am_Kunden")) {}
  QString qlxGetCaption() override { return QStringLiteral("Kunden"); }
};

class MainWindow : public TdMainFrame {
  Q_OBJECT
public:
  QString progName;
  QStringList spruenge;
  QString GetProgNameVersionBuild() override { return progName; }
  void qlxJump(quint8 aZiel, int aID) override { spruenge << QStringLiteral("%1/%2").arg(aZiel).arg(aID); }
};

// A shown and active main window with the screens Start (0), Kunden (1), Artikel (2).
class MainFrameTest : public ::testing::Test {
protected:
  MainWindow main;

  MainFrameTest() {
    Protokoll().clear();
    // show() loads the stored settings, so values left by an earlier test have to go before it.
    base::GetIniFile().EraseSection(QStringLiteral("MainWindow"));
    SetMainForm(&main);
    // AddFrame only registers the screen and returns its number; the frame is built at the first
    // ShowFrame. EXPECT is used because GoogleTest's ASSERT macros cannot be used in a
    // constructor.
    EXPECT_EQ(0, main.AddFrame<FrameStart>());
    EXPECT_EQ(1, main.AddFrame<FrameKunden>());
    EXPECT_EQ(2, main.AddFrame<FrameArtikel>());
    main.show();
    main.activateWindow();
    // Qt delivers shortcuts only in the active window, so the Ctrl+K tests depend on this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
  }
  // Gives nullptr for a screen that was not shown yet. The unchecked cast holds because the
  // registered screens derive from ProbeFrame.
  ProbeFrame* Frame(int index) { return static_cast<ProbeFrame*>(main.fc->FindFrame(index)); }
};

TEST(TdMainFrame, AddFrameNumbersTheScreensAndNamesTheirCaptions) {
  MainWindow main;
  const QString klasse = FrameClass<FrameStart>();
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(i, main.AddFrame(klasse));
  QStringList captions;
  main.fc->GetAllCaptions(captions, false);
  EXPECT_EQ((QStringList{"qlxFrame_0", "qlxFrame_1", "qlxFrame_2", "qlxFrame_3", "qlxFrame_4", "qlxFrame_5"}),
            captions);
  main.fc->FrameInfo(1)->Visible = false;
  // The list still holds six entries here, so a size of 5 also shows that it is refilled, not
  // appended to. The hidden screen drops out, yet the others keep their numbers: position 1 is now
  // qlxFrame_2.
  main.fc->GetAllCaptions(captions, true);
  EXPECT_EQ(5, captions.size());
  EXPECT_EQ(QStringLiteral("qlxFrame_2"), captions[1]);
}

TEST_F(MainFrameTest, ShowingScreensTwoZeroTwoBuildsTheFrameOnceAndOnlyTheShownOnesKeysWork) {
  main.ShowFrame(2);
  ProbeFrame* artikel = Frame(2);
  ASSERT_NE(nullptr, artikel);
  EXPECT_EQ(QStringLiteral("pa_Frame_am_Artikel"), artikel->objectName());
  EXPECT_EQ(artikel, main.GetAktuellesFrame());
  QTest::keyClick(&main, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(1, artikel->ausgefuehrt);

  main.ShowFrame(0);
  EXPECT_EQ(Frame(0), main.GetAktuellesFrame());
  EXPECT_EQ(artikel, Frame(2)); // still alive, covered
  QTest::keyClick(&main, Qt::Key_K, Qt::ControlModifier);
  // trigger() bypasses the keyboard, so the unchanged count shows that the covered screen's action
  // itself is off, not just its shortcut.
  artikel->aktion->trigger();
  EXPECT_EQ(1, artikel->ausgefuehrt);
  EXPECT_EQ(1, Frame(0)->ausgefuehrt);
  EXPECT_FALSE(artikel->qlxShortkeysEnabled());

  main.ShowFrame(2);
  EXPECT_EQ(artikel, main.GetAktuellesFrame());
  QTest::keyClick(&main, Qt::Key_K, Qt::ControlModifier);
  EXPECT_EQ(2, artikel->ausgefuehrt);
  EXPECT_EQ(1, Frame(0)->ausgefuehrt);
  EXPECT_EQ(nullptr, Frame(1));
  // Three ShowFrame calls give two "gebaut" entries: showing Artikel again only hands it the
  // focus.
  EXPECT_EQ((QStringList{"am_Artikel:gebaut", "Artikel:focus", "am_Start:gebaut", "Start:focus", "Artikel:focus"}),
            Protokoll());
}

TEST_F(MainFrameTest, CaptionRule) {
  struct Case {
    const char* name;
    const char* progName;
    int screen; // -1: none shown, the caption message only
    const char* caption;
  };
  // The title is the program name, then a space and the screen's caption in brackets. The space
  // stays even when the program name is empty.
  const Case cases[] = {
      {"no screen yet", "Quendrel 4.2.1038", -1, "Quendrel 4.2.1038"},
      {"frame name as caption", "Quendrel 4.2.1038", 2, "Quendrel 4.2.1038 [pa_Frame_am_Artikel]"},
      {"own caption", "Quendrel 4.2.1038", 1, "Quendrel 4.2.1038 [Kunden]"},
      {"empty program name", "", 2, " [pa_Frame_am_Artikel]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainWindow fenster;
    fenster.AddFrame<FrameStart>();
    fenster.AddFrame<FrameKunden>();
    fenster.AddFrame<FrameArtikel>();
    fenster.progName = QString::fromUtf8(c.progName);
    fenster.show();
    if (c.screen >= 0)
      fenster.ShowFrame(c.screen);
    // Overwrites what ShowFrame may have put there, so that only the posted message can produce
    // the expected title.
    fenster.setWindowTitle(QStringLiteral("vorher"));
    qlxPostMessage(&fenster, WM_QLX_CAPTION);
    QCoreApplication::sendPostedEvents(&fenster);
    EXPECT_EQ(QString::fromUtf8(c.caption), fenster.windowTitle());
  }
}

TEST_F(MainFrameTest, FrameAsksItsWindowToRebuildTheCaption) {
  main.progName = QStringLiteral("Q");
  main.ShowFrame(1);
  main.setWindowTitle(QString());
  Frame(1)->qlxRefreshCaption();
  QCoreApplication::sendPostedEvents(&main);
  EXPECT_EQ(QStringLiteral("Q [Kunden]"), main.windowTitle());
}

TEST_F(MainFrameTest, PostedMessagesRefreshTheCurrentOrEveryCreatedFrameAndJump) {
  // Nothing happens to messages posted while there is no main window.
  SetMainForm(nullptr);
  qlxPostToMainForm(WM_QLX_REFRESHALLE);
  QCoreApplication::sendPostedEvents();
  SetMainForm(&main);

  main.ShowFrame(2);
  main.ShowFrame(0);
  Protokoll().clear();
  qlxPostToMainForm(WM_QLX_REFRESHALLE);
  QCoreApplication::sendPostedEvents(&main);
  // Artikel was built first, but the refresh goes by screen number. Kunden was not shown, so there
  // is no frame to refresh.
  EXPECT_EQ((QStringList{"Start:refresh", "Artikel:refresh"}), Protokoll());

  Protokoll().clear();
  qlxPostToMainForm(WM_QLX_REFRESH);
  // The target arrives as a quint8, so only the low byte of 0x1203 counts: 0x03 gives "3/4711".
  qlxPostToMainForm(WM_QLX_JUMP, 0x1203, 4711);
  EXPECT_TRUE(Protokoll().isEmpty()); // queued, not sent
  QCoreApplication::sendPostedEvents(&main);
  EXPECT_EQ((QStringList{"Start:refresh"}), Protokoll());
  EXPECT_EQ((QStringList{"3/4711"}), main.spruenge);
}

TEST_F(MainFrameTest, ClosingSavesTheWindowAndEveryCreatedFrame) {
  main.ShowFrame(2);
  main.ShowFrame(1);
  main.move(40, 30);
  Protokoll().clear();
  main.close();
  // Saving also goes by screen number, not by the order of showing, and does not build Start just
  // to save it.
  EXPECT_EQ((QStringList{"Kunden:gespeichert", "Artikel:gespeichert"}), Protokoll());
  base::TkqvIniFile& ini = base::GetIniFile();
  EXPECT_EQ(main.font().pointSize(), ini.ReadInteger(QStringLiteral("MainWindow"), QStringLiteral("qlxFontSize"), -1));
  // Only the presence of the key is checked, as the window system may place the window elsewhere
  // than move() asked.
  EXPECT_TRUE(ini.ValueExists(QStringLiteral("MainWindow"), QStringLiteral("__LEFT")));
}

TEST(TdMainFrame, StoredFontSizeIsAppliedToTheWindowAndHandedToCreatedFrames) {
  struct Case {
    const char* name;
    int gespeichert; // 0: the window's own size is stored
    bool geaendert;
  };
  const Case cases[] = {{"same size changes nothing", 0, false}, {"other size", 12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Protokoll().clear();
    MainWindow main;
    main.AddFrame<FrameStart>();
    const int eigene = main.font().pointSize();
    const int gespeichert = c.gespeichert ? c.gespeichert : eigene;
    base::GetIniFile().WriteInteger(QStringLiteral("MainWindow"), QStringLiteral("qlxFontSize"), gespeichert);
    main.ShowFrame(0); // a frame exists before the settings are loaded
    ProbeFrame* frame = static_cast<ProbeFrame*>(main.fc->FindFrame(0));
    const int frameFont = frame->font().pointSize();
    Protokoll().clear();
    // The stored size is read here, after the frame was built, so an existing frame must be told
    // about it through qlxSetFontSize.
    main.show();
    EXPECT_EQ(gespeichert, main.font().pointSize());
    EXPECT_EQ(gespeichert, main.qlxFontSize());
    EXPECT_EQ(c.geaendert ? QStringList{QStringLiteral("Start:font 12")} : QStringList{},
              Protokoll().filter(QStringLiteral("font")));
    // Qt by default hands a parent's font down to its children. ProbeFrame only logs the new size,
    // so a changed font here would mean that the size reached the frame a second way.
    EXPECT_EQ(frameFont, frame->font().pointSize());
    base::GetIniFile().EraseSection(QStringLiteral("MainWindow"));
  }
}

// A screen with one saved edit that counts its loads.
class LadeFrame : public TdFrame {
  Q_OBJECT
public:
  explicit LadeFrame(QWidget* owner) : TdFrame(owner) {
    // The object name is the ini key and the class name the section, matching the value the test
    // writes. The member initialisers have already created the edit when this body runs.
    edName->setObjectName(QStringLiteral("edName"));
    SetTag(edName, 99);
    par->OnBeforeLaden = [this](QObject*) { ++geladen; };
  }
  QLineEdit* edName = new QLineEdit(this);
  // Sits inside a nested widget, so the frame reaches it as a grandchild and not as a direct
  // child.
  QToolBar* leiste = new QToolBar(new QWidget(this));
  int geladen = 0;
  bool Aufbau() const { return bAufbau; }
};

TEST(TdFrame, MovedToAnotherParentKeepsItsLiveStateAndLoadsOnce) {
  base::GetIniFile().WriteString(QStringLiteral("LadeFrame"), QStringLiteral("edName"), QStringLiteral("gespeichert"));
  QWidget erstes, zweites;
  // Created on the heap because its parent deletes it; after setParent that is the second widget.
  auto* frame = new LadeFrame(&erstes);
  erstes.show();
  ProcessPendingEvents();
  EXPECT_EQ(1, frame->geladen);
  EXPECT_TRUE(frame->Aufbau());
  EXPECT_EQ(QStringLiteral("gespeichert"), frame->edName->text());
  // Its tool bars, at any depth, have the program's tool-bar look.
  EXPECT_TRUE(frame->leiste->autoFillBackground());
  frame->edName->setText(QStringLiteral("getippt"));
  frame->setParent(&zweites);
  // Qt hides a widget when its parent changes, so it has to be shown again explicitly.
  frame->show();
  zweites.show();
  ProcessPendingEvents();
  EXPECT_EQ(2, frame->AfterCreateCount());
  EXPECT_EQ(1, frame->geladen);
  // A second load would have put "gespeichert" back over the typed text.
  EXPECT_EQ(QStringLiteral("getippt"), frame->edName->text());
  base::GetIniFile().EraseSection(QStringLiteral("LadeFrame"));
}

TEST(TkqvFrameContainer, FindsCreatesOnceEnumeratesAndRefusesBadIndexes) {
  QWidget owner;
  owner.setObjectName(QStringLiteral("pa"));
  TkqvFrameContainer fc(&owner); // no frame parent: the owner holds the frames
  fc.AddFrameClass(QStringLiteral("Start"), FrameClass<FrameStart>());
  fc.AddFrameClass(QStringLiteral("Versteckt"), FrameClass<FrameKunden>())->Visible = false;
  fc.AddFrameClass(QStringLiteral("Artikel"), FrameClass<FrameArtikel>())->Tag = 7;
  QStringList erzeugt;
  fc.OnCreateFrame = [&](QObject* sender, TkqvFrame* frame) {
    EXPECT_EQ(&fc, sender);
    erzeugt << frame->objectName();
  };
  EXPECT_EQ(nullptr, fc.FindFrame(0));
  // The second visible registration is Artikel.
  TkqvFrame* artikel = fc.StartFrame(1, true);
  EXPECT_EQ(QStringLiteral("pa_am_Artikel"), artikel->objectName());
  EXPECT_EQ(&owner, artikel->parentWidget());
  // With true the index counts visible registrations only, with false it counts them all: visible
  // 1 and overall 2 are both Artikel, and the second call returns the existing frame.
  EXPECT_EQ(artikel, fc.StartFrame(2, false));
  EXPECT_EQ(artikel, fc.FindFrame(2));
  EXPECT_EQ((QStringList{"pa_am_Artikel"}), erzeugt);
  fc.StartFrame(0, false);
  QStringList reihenfolge;
  fc.ForEach([&](TkqvFrame* f) { reihenfolge << f->objectName(); });
  EXPECT_EQ((QStringList{"pa_am_Start", "pa_am_Artikel"}), reihenfolge);

  QStringList captions;
  // The enumerator stands before the first entry until MoveNext is called. Unlike ForEach it
  // visits registrations, built or not, hidden or not.
  for (auto e = fc.GetEnumerator(); e.MoveNext();)
    captions << e.Current()->Caption;
  EXPECT_EQ((QStringList{"Start", "Versteckt", "Artikel"}), captions);

  // Only two registrations are visible, so 2 is past the end here although it is valid in the full
  // count. A bad index throws, whereas a frame not yet built gives nullptr.
  EXPECT_THROW(fc.StartFrame(2, true), base::Exception);
  EXPECT_THROW(fc.StartFrame(3, false), base::Exception);
  EXPECT_THROW(fc.FindFrame(-1), base::Exception);

  TkqvFrameContainer kopie;
  kopie.AssignFrameClass(fc);
  ASSERT_EQ(3, kopie.Count());
  // The copy takes over the Tag but not the hidden state, and the frames already built in fc do
  // not come along.
  EXPECT_TRUE(kopie.FrameInfo(1)->Visible);
  EXPECT_EQ(7, kopie.FrameInfo(2)->Tag);
  EXPECT_EQ(nullptr, kopie.FindFrame(0)); // no owner, no parent
}

TEST(TkqvFrameContainer, UnknownFrameClassIsRefusedAndThePanelPaintsAgain) {
  QWidget panel;
  TkqvFrameContainer fc;
  fc.SetFrameParent(&panel);
  // Registering accepts an unknown class name; the error comes only when the frame is to be built.
  fc.AddFrameClass(QStringLiteral("X"), QStringLiteral("Unbekannt"));
  EXPECT_THROW(fc.StartFrame(0, false), base::Exception);
  // The error path must switch painting back on as well, or the panel would stay frozen after the
  // exception.
  EXPECT_TRUE(panel.updatesEnabled());
}

} // namespace
} // namespace quendrel::controls

#include "test_d_MainFrame.moc"

#include "controls/listframes/d_BrowserFrame.h"

#include "controls/dialogs/ql7_BitteWarten.h"
#include "controls/panels/ql7_BrowserCxPanel.h"

#include "base/core/Exceptions.h"
#include "base/db/FbDataSet.h"
#include "controls/listframes/d_BPFrame.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/db/TempDatabase.h"
#include "tests/support/Soon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quendrel::controls {
namespace {

const QString WarteText = QStringLiteral("Bitte warten. Die Daten werden vom Server geholt. ");

TModalForm* OffenesWartefenster() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* form = qobject_cast<TModalForm*>(w); form && form->isVisible())
      return form;
  return nullptr;
}

// A list screen whose fetch is a test function and whose clock the test moves.
class ListFrame : public TdBrowserFrame {
public:
  ListFrame() { SetUhr([this] { return jetzt; }); }

  // Shows the frame, so its after-create runs, and ends the building as a descendant does.
  void Aufbauen(bool beenden = true) {
    show();
    EXPECT_SOON(bBrowserSkipEnabled);
    if (beenden)
      bAufbau = false;
  }
  bool ImAufbau() const { return bAufbau; }

  qint64 jetzt = 0;
  std::function<void()> holen;
  int geholt = 0;
  int details = 0;
  int tiefe = 0, maxTiefe = 0;
  QStringList suchtexte;
  QList<int> jumpIds;
  QList<QString> wartetexte; // the wait window's text per fetch, empty when fetched directly

protected:
  void DatenHolen() override {
    ++geholt;
    maxTiefe = std::max(maxTiefe, ++tiefe);
    suchtexte << GetSuchstring();
    jumpIds << qlxJumpID();
    TModalForm* form = OffenesWartefenster();
    wartetexte << (form ? form->findChild<QLabel*>()->text() : QString());
    try {
      if (holen)
        holen();
    } catch (...) {
      --tiefe;
      throw;
    }
    --tiefe;
  }
  void DetailAnzeigen() override { ++details; }
};

// Each fetch takes the given milliseconds on the frame's clock.
std::function<void()> Dauert(ListFrame& frame, qint64 ms) {
  return [&frame, ms] { frame.jetzt += ms; };
}

// The connection given at construction or later reaches the data set too, so a list opens
// without the screen wiring it again.
TEST(TdBrowserFrame, TheConnectionReachesTheDataSetOfBothListFrames) {
  test::TempDatabase db;
  db.Exec("CREATE TABLE K (NAME VARCHAR(10))");
  db.Exec("INSERT INTO K VALUES ('eins')");
  TdBrowserFrame browser(nullptr, &db.connection());
  TdBPFrame bp(nullptr);
  bp.SetConnection(&db.connection());
  for (base::FbDataSet* dt : {browser.dt, bp.dt}) {
    dt->SelectSQL = QStringLiteral("SELECT NAME FROM K");
    dt->Open();
    EXPECT_EQ(dt->FieldByName(QStringLiteral("NAME"))->AsString(), "eins");
    dt->Close();
  }
  for (base::FbTransaction* tr : {browser.Tr, bp.Tr})
    if (tr->Active())
      tr->Rollback();
}

TEST(TdBrowserFrame, AFetchOverOneSecondPutsEveryLaterOneIntoTheWaitWindowWithThatDuration) {
  ListFrame frame;
  frame.Aufbauen();
  for (qint64 ms : {400, 1500, 200, 100}) {
    frame.holen = Dauert(frame, ms);
    frame.BrowserRefresh();
  }
  ASSERT_EQ(4, frame.geholt);
  EXPECT_EQ(QString(), frame.wartetexte[0]);
  EXPECT_EQ(QString(), frame.wartetexte[1]); // the 1.5 s fetch itself still runs directly
  EXPECT_EQ(WarteText + QStringLiteral("00:00:01"), frame.wartetexte[2]);
  EXPECT_EQ(WarteText + QStringLiteral("00:00:01"), frame.wartetexte[3]); // fast ones too
  EXPECT_EQ(1500, frame.BitteWartenZeitdauer());
  EXPECT_EQ(nullptr, OffenesWartefenster());
}

TEST(TdBrowserFrame, ExactlyOneSecondDoesNotYetNeedTheWaitWindow) {
  ListFrame frame;
  frame.Aufbauen();
  frame.holen = Dauert(frame, 1000);
  frame.BrowserRefresh();
  frame.BrowserRefresh();
  EXPECT_EQ(QString(), frame.wartetexte.value(1, QStringLiteral("fehlt")));
}

TEST(TdBrowserFrame, NothingIsFetchedOrRecordedWhileBuilding) {
  ListFrame frame;
  frame.Aufbauen(false);
  ASSERT_TRUE(frame.ImAufbau());
  frame.holen = Dauert(frame, 1500);
  frame.BrowserRefresh();
  frame.SetqlxJumpID(7);
  EXPECT_EQ(0, frame.geholt);
  EXPECT_EQ(0, frame.BitteWartenZeitdauer());
  // Once built the popup holds "Neuer Eintrag" (Einfg), "Eintrag bearbeiten" (F2), a line and
  // "Suchen" (Ctrl+F).
  const QList<QAction*> eintraege = frame.bp->Popup()->actions();
  ASSERT_EQ(4, eintraege.size());
  EXPECT_EQ(QStringLiteral("Neuer Eintrag"), eintraege[0]->text());
  EXPECT_EQ(QKeySequence(Qt::Key_Insert), eintraege[0]->shortcut());
  EXPECT_EQ(QStringLiteral("Eintrag bearbeiten"), eintraege[1]->text());
  EXPECT_EQ(QKeySequence(Qt::Key_F2), eintraege[1]->shortcut());
  EXPECT_TRUE(eintraege[2]->isSeparator());
  EXPECT_EQ(frame.ax_Suchen, eintraege[3]);
  EXPECT_EQ(QKeySequence(Qt::CTRL | Qt::Key_F), frame.ax_Suchen->shortcut());
}

TEST(TdBrowserFrame, AFailedFetchIsNotRecordedAndItsErrorReachesTheCaller) {
  // Directly and from inside the wait window (after a recorded 1.5 s fetch).
  for (qint64 davor : {qint64(0), qint64(1500)}) {
    SCOPED_TRACE(davor);
    ListFrame frame;
    frame.Aufbauen();
    if (davor > 0) {
      frame.holen = Dauert(frame, davor);
      frame.BrowserRefresh();
    }
    frame.holen = [&frame] {
      frame.jetzt += 5000;
      throw base::Exception(QStringLiteral("Verbindung verloren"));
    };
    QString fehler;
    try {
      frame.BrowserRefresh();
    } catch (const base::Exception& e) {
      fehler = e.message();
    }
    EXPECT_EQ(QStringLiteral("Verbindung verloren"), fehler);
    EXPECT_EQ(davor, frame.BitteWartenZeitdauer());
    EXPECT_EQ(davor > 0, !frame.wartetexte.last().isEmpty());
    EXPECT_EQ(nullptr, OffenesWartefenster());
    // The frame fetches again afterwards, in the window only when a recorded fetch asks for it.
    frame.holen = Dauert(frame, 10);
    frame.BrowserRefresh();
    EXPECT_EQ(davor > 0, !frame.wartetexte.last().isEmpty());
  }
}

TEST(TdBrowserFrame, ATimerFiringInsideTheWaitWindowRefreshesOnlyAfterTheRunningFetch) {
  ListFrame frame;
  frame.Aufbauen();
  frame.holen = Dauert(frame, 1500);
  frame.BrowserRefresh();
  frame.holen = [&frame] {
    frame.holen = nullptr;
    frame.SuchStringTimer->start(0);
    frame.dt->scrolled(); // the skip timer too: no details while dt is reopened
    QTest::qWait(200);    // the wait window's event processing
    EXPECT_EQ(0, frame.details);
  };
  frame.BrowserRefresh();
  EXPECT_EQ(3, frame.geholt);     // the postponed refresh ran once, after the first
  EXPECT_EQ(1, frame.maxTiefe);   // never one inside the other
  EXPECT_SOON_EQ(1, frame.details); // the details follow the refresh
}

TEST(TdBrowserFrame, TypingKeepsOneSearchTimerRunningAndRefreshesOnce) {
  ListFrame frame;
  frame.Aufbauen();
  QTest::keyClick(frame.bp->SuchEdit(), Qt::Key_A);
  ASSERT_TRUE(frame.SuchStringTimer->isActive());
  EXPECT_EQ(1000, frame.SuchStringTimer->interval()); // until SetSuchstring the platform default
  QTest::qWait(500);
  QTest::keyClick(frame.bp->SuchEdit(), Qt::Key_B);
  EXPECT_LT(frame.SuchStringTimer->remainingTime(), 600); // not restarted by the second key
  EXPECT_SOON_EQ(1, frame.geholt);
  EXPECT_EQ(QStringList{QStringLiteral("ab")}, frame.suchtexte);
  QTest::qWait(1200);
  EXPECT_EQ(1, frame.geholt);
  EXPECT_FALSE(frame.SuchStringTimer->isActive());
}

TEST(TdBrowserFrame, SetSuchstringAfterBuildingTrimsAndAppliesTheTextAfter600ms) {
  ListFrame frame;
  frame.Aufbauen();
  frame.SetSuchstring(QStringLiteral("   Müller  "));
  EXPECT_EQ(QStringLiteral("Müller"), frame.GetSuchstring());
  EXPECT_EQ(QStringLiteral("Müller"), frame.bp->Caption());
  EXPECT_TRUE(frame.SuchStringTimer->isActive());
  EXPECT_EQ(600, frame.SuchStringTimer->interval());
  EXPECT_SOON_EQ(1, frame.geholt);
  EXPECT_EQ(QStringList{QStringLiteral("Müller")}, frame.suchtexte);
}

TEST(TdBrowserFrame, ATextSetBeforeBuildingStartsTheDefaultTimerWithoutFetching) {
  ListFrame frame;
  frame.SetSuchstring(QStringLiteral("Meier"));
  EXPECT_EQ(QStringLiteral("Meier"), frame.bp->Caption());
  EXPECT_TRUE(frame.SuchStringTimer->isActive()); // started by the search field's change
  EXPECT_EQ(1000, frame.SuchStringTimer->interval());
  frame.Aufbauen(false);
  EXPECT_SOON(!frame.SuchStringTimer->isActive());
  EXPECT_EQ(0, frame.geholt); // fired while building

  ListFrame leer;
  leer.SetSuchstring(QString());
  EXPECT_FALSE(leer.SuchStringTimer->isActive()); // an empty text starts no timer
}

TEST(TdBrowserFrame, TenScrollEventsGiveOneDetailAnzeigen) {
  ListFrame frame;
  frame.Aufbauen();
  for (int i = 0; i < 10; ++i) {
    frame.dt->scrolled();
    QTest::qWait(5);
  }
  EXPECT_EQ(0, frame.details);
  EXPECT_EQ(100, frame.BrowserSkipTimer->interval());
  EXPECT_SOON_EQ(1, frame.details);
  QTest::qWait(300);
  EXPECT_EQ(1, frame.details);
}

TEST(TdBrowserFrame, ScrollingWhileBuildingShowsNoDetails) {
  ListFrame frame;
  frame.dt->scrolled();
  EXPECT_FALSE(frame.BrowserSkipTimer->isActive());
}

TEST(TdBrowserFrame, TheRefreshButtonClearsTheJumpIdBeforeItRefreshes) {
  ListFrame frame;
  frame.Aufbauen();
  frame.SetqlxJumpID(42);
  frame.bp->OnRefreshClick()(frame.bp);
  EXPECT_EQ((QList<int>{42, 0}), frame.jumpIds);
}

// A list screen over a table of the test database whose row actions record that the user
// reached them.
class AktionsListe : public TdBrowserFrame {
public:
  explicit AktionsListe(base::FbConnection* connection) : TdBrowserFrame(nullptr, connection) {
    for (QAction* a : {ax_Neu, ax_Bearbeiten, ax_Kopie, ax_Loeschen})
      ax->SetOnExecute(a, [this, a] { ausgeloest << a->text(); });
    resize(700, 300);
  }
  ~AktionsListe() override {
    dt->Close();
    if (Tr->Active())
      Tr->Rollback();
  }
  void Aufbauen(const QString& sql) {
    m_sql = sql;
    show();
    ASSERT_TRUE(QTest::qWaitFor([this] { return bBrowserSkipEnabled; }));
    bAufbau = false;
    BrowserRefresh();
    bp->SetFocus();
  }
  QStringList ausgeloest;
  int details = 0;

protected:
  void DatenHolen() override {
    dt->Close();
    dt->SelectSQL = m_sql;
    Tr->EnsureActive();
    dt->Open();
  }
  void DetailAnzeigen() override { ++details; }

private:
  QString m_sql;
};

class TdBrowserFrameAktionen : public ::testing::Test {
protected:
  TdBrowserFrameAktionen() {
    db.Exec("CREATE TABLE K (ID INTEGER, NAME VARCHAR(10))");
    db.Exec("INSERT INTO K VALUES (1, 'eins')");
  }
  test::TempDatabase db;
};

// Every way the user has to an action of the list, with the action it reaches.
TEST_F(TdBrowserFrameAktionen, ButtonsPopupEntriesKeysAndDoubleClickReachTheActions) {
  struct Weg {
    const char* name;
    std::function<void(AktionsListe&)> tun;
    const char* aktion;
  };
  const auto knopf = [](const char* text) {
    return [text](AktionsListe& l) { test::Klicke(&l, QString::fromUtf8(text)); };
  };
  const auto taste = [](Qt::Key key, Qt::KeyboardModifiers mod = {}) {
    return [key, mod](AktionsListe& l) { QTest::keyClick(l.bp->GridView(), key, mod); };
  };
  const auto popup = [](const char* text) {
    return [text](AktionsListe& l) { test::Popup(l.bp->GridView(), QString::fromUtf8(text)); };
  };
  const std::vector<Weg> wege{
      {"button Neu", knopf("Neu..."), "Neu"},
      {"button Bearbeiten", knopf("Bearbeiten..."), "Bearbeiten"},
      {"button Kopie", knopf("Kopie"), "Kopie"},
      {"button Löschen", knopf("Löschen"), "Löschen"},
      {"popup Neuer Eintrag", popup("Neuer Eintrag"), "Neu"},
      {"popup Eintrag bearbeiten", popup("Eintrag bearbeiten"), "Bearbeiten"},
      {"Einfg", taste(Qt::Key_Insert), "Neu"},
      {"F2", taste(Qt::Key_F2), "Bearbeiten"},
      {"Return", taste(Qt::Key_Return), "Bearbeiten"},
      {"Enter on the keypad", taste(Qt::Key_Enter, Qt::KeypadModifier), "Bearbeiten"},
      {"double click", [](AktionsListe& l) {
         QAbstractItemView* v = l.bp->GridView();
         test::Doppelklick(v->viewport(), test::ZeileMitte(v));
       }, "Bearbeiten"},
  };
  for (const Weg& weg : wege) {
    SCOPED_TRACE(weg.name);
    AktionsListe liste(&db.connection());
    liste.Aufbauen(QStringLiteral("SELECT ID, NAME FROM K"));
    ASSERT_EQ(1, liste.dt->RecordCount());
    weg.tun(liste);
    EXPECT_EQ(QStringList{QString::fromUtf8(weg.aktion)}, liste.ausgeloest);
  }
}

TEST_F(TdBrowserFrameAktionen, WithoutARowOnlyNewCanBeReached) {
  AktionsListe liste(&db.connection());
  liste.Aufbauen(QStringLiteral("SELECT ID, NAME FROM K WHERE ID = 0"));
  ASSERT_TRUE(liste.dt->IsEmpty());
  EXPECT_TRUE(liste.bb_Neu->isEnabled());
  for (QAbstractButton* b : {liste.bb_Edit, liste.bb_Kopie, liste.bb_Del})
    EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
  EXPECT_FALSE(liste.mi_Bearbeiten->isEnabled());
  QAbstractItemView* v = liste.bp->GridView();
  QTest::keyClick(v, Qt::Key_F2);
  QTest::keyClick(v, Qt::Key_Return);
  test::Doppelklick(v->viewport(), QPoint(5, 5));
  EXPECT_TRUE(liste.ausgeloest.isEmpty()) << liste.ausgeloest.join(',').toStdString();
  QTest::keyClick(v, Qt::Key_Insert);
  EXPECT_EQ(QStringList{QStringLiteral("Neu")}, liste.ausgeloest);

  // The list with a row again: the row actions are back.
  liste.Aufbauen(QStringLiteral("SELECT ID, NAME FROM K"));
  for (QAbstractButton* b : {liste.bb_Edit, liste.bb_Kopie, liste.bb_Del})
    EXPECT_TRUE(b->isEnabled()) << b->text().toStdString();
  EXPECT_TRUE(liste.mi_Bearbeiten->isEnabled());
}

// The buttons read as the user expects and follow their action: a hidden action hides its
// button, as a tool button bound to the action would not.
TEST_F(TdBrowserFrameAktionen, TheButtonsShowAboveTheDetailsAndFollowTheirAction) {
  AktionsListe liste(&db.connection());
  liste.Aufbauen(QStringLiteral("SELECT ID, NAME FROM K"));
  QStringList texte;
  for (QAbstractButton* b : {liste.bb_Neu, liste.bb_Edit, liste.bb_Kopie, liste.bb_Del}) {
    EXPECT_TRUE(b->isVisible()) << b->text().toStdString();
    texte << b->text();
  }
  EXPECT_EQ((QStringList{QStringLiteral("Neu..."), QStringLiteral("Bearbeiten..."), QStringLiteral("Kopie"),
                         QStringLiteral("Löschen")}),
            texte);
  liste.ax_Kopie->setVisible(false);
  EXPECT_FALSE(liste.bb_Kopie->isVisible());
  liste.ax_Kopie->setVisible(true);
  EXPECT_TRUE(liste.bb_Kopie->isVisible());
  liste.ax_Loeschen->setEnabled(false);
  EXPECT_FALSE(liste.bb_Del->isEnabled());
}

// A list that opens stands on its first row without a move; its details show all the same.
TEST_F(TdBrowserFrameAktionen, TheDetailsFollowTheOpeningOfTheList) {
  AktionsListe liste(&db.connection());
  liste.Aufbauen(QStringLiteral("SELECT ID, NAME FROM K"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return liste.details >= 1; }));
}

} // namespace
} // namespace quendrel::controls

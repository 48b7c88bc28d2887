// The edit and search dialog bases on the application's test database: the data-changed notice
// after each commit of an edit dialog and never after a rollback, the required-field check that
// shows the hidden tab page of the empty field, and the search dialog's F2 and double click.

#include "app/forms/dFormFIB.h"
#include "app/forms/dFormFIBSuche.h"

#include "app/data/database/dm_Datenbank.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "base/core/WindowMessages.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingMainForm.h"
#include "tests/support/RecordingUi.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <vector>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

namespace {


// The test database with a small table, a registered main window and recorded boxes.
class FormFIB : public ::testing::Test {
protected:
  // gtest builds the fixture anew for each test, so CREATE TABLE needs a database that has no
  // T_FORM yet. The rows 1 to 3 are the baseline: later checks rely on the count of 3 and on the
  // names 'eins', 'zwei' and 'drei'.
  FormFIB() {
    db.Exec(QStringLiteral("CREATE TABLE T_FORM (ID INTEGER NOT NULL, NAME VARCHAR(20))"));
    db.Exec(QStringLiteral("INSERT INTO T_FORM (ID, NAME) VALUES (1, 'eins')"));
    db.Exec(QStringLiteral("INSERT INTO T_FORM (ID, NAME) VALUES (2, 'zwei')"));
    db.Exec(QStringLiteral("INSERT INTO T_FORM (ID, NAME) VALUES (3, 'drei')"));
    base::SetMainFormTarget(&main);
  }
  // The body runs before the members are destroyed, so the target is cleared while `main` still
  // exists and is not left pointing at a dead object.
  ~FormFIB() override { base::SetMainFormTarget(nullptr); }

  // What the main window received once the posted events ran.
  std::vector<int> Empfangen() {
    // The notice is posted, not sent, so it waits in the queue until it is delivered here. The
    // list is returned without being cleared: a second call also shows what the first one saw.
    QCoreApplication::sendPostedEvents();
    return main.messages;
  }

  test::AppTestDatenbank db;
  test::RecordingUi ui;
  test::RecordingMainForm main;
};

const std::vector<int> cEinmalGeaendert = {base::WM_USER + 5};

TEST_F(FormFIB, EachWayOfEndingTheTransactionNotifiesOnlyOnCommit) {
  struct Case {
    const char* name;
    // A pointer to member lets one body run the four ways of ending the transaction, so the cases
    // differ in just that one call.
    void (base::FbTransaction::*end)();
    std::vector<int> expected;
    QString name3; // NAME of row 3 afterwards
  };
  const Case cases[] = {
      {"Commit", &base::FbTransaction::Commit, cEinmalGeaendert, QStringLiteral("neu")},
      {"CommitRetaining", &base::FbTransaction::CommitRetaining, cEinmalGeaendert, QStringLiteral("neu")},
      {"Rollback", &base::FbTransaction::Rollback, {}, QStringLiteral("drei")},
      {"RollbackRetaining", &base::FbTransaction::RollbackRetaining, {}, QStringLiteral("drei")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share row 3, and a committing case leaves 'neu' in it. Without this reset the
    // Rollback case would find 'neu' where it expects 'drei'.
    db.Exec(QStringLiteral("UPDATE T_FORM SET NAME = 'drei' WHERE ID = 3"));
    main.messages.clear();
    {
      // The inner block destroys the dialog before the second look at the messages, so a notice
      // posted while it closes would be caught there.
      Td_FormFIB d;
      EXPECT_EQ(&Datenbank().db(), d.Tr->Connection());
      EXPECT_FALSE(d.Tr->InTransaction());
      d.Tr->Start();
      base::QuExec(*d.qu, QStringLiteral("UPDATE T_FORM SET NAME = :N WHERE ID = 3"), {{"N", "neu"}});
      EXPECT_TRUE(main.messages.empty()); // nothing before the end
      (d.Tr->*c.end)();
      EXPECT_EQ(c.expected, Empfangen());
      // After CommitRetaining the update is already stored, so this rollback cannot take it back
      // and row 3 stays 'neu'; after RollbackRetaining the row is 'drei' already.
      if (d.Tr->InTransaction())
        d.Tr->Rollback(); // the retaining ends keep it running; this end posts nothing
    }
    EXPECT_EQ(c.expected, Empfangen()); // closing the dialog adds nothing
    EXPECT_EQ(c.name3, db.Value(QStringLiteral("SELECT NAME FROM T_FORM WHERE ID = 3")));
  }
}

TEST_F(FormFIB, TwoSavesInOneDialogPostTwice) {
  Td_FormFIB d;
  d.dt->SelectSQL = QStringLiteral("SELECT ID, NAME FROM T_FORM WHERE ID = 1");
  d.dt->UpdateSQL = QStringLiteral("UPDATE T_FORM SET NAME = :NAME WHERE ID = :OLD_ID");
  d.Tr->Start();
  d.dt->Open();
  for (const char* name : {"a", "b"}) {
    d.dt->Edit();
    d.dt->FieldByName(QStringLiteral("NAME"))->SetAsString(QString::fromLatin1(name));
    d.dt->Post();
    // The retaining commit leaves Tr running, so the second pass can edit and post without another
    // Start.
    d.Tr->CommitRetaining();
  }
  d.Tr->Commit();
  // Two retaining commits in the loop and the final Commit make 2 + 1 = 3 notices; the last one
  // comes although nothing was changed since the commit before it. The parentheses matter: braces
  // would build a vector of two elements.
  EXPECT_EQ(std::vector<int>(3, base::WM_USER + 5), Empfangen());
  EXPECT_EQ(QStringLiteral("b"), db.Value(QStringLiteral("SELECT NAME FROM T_FORM WHERE ID = 1")));
}

TEST_F(FormFIB, AbbruchAfterAnEditRolledBackPostsNothing) {
  {
    Td_FormFIB d;
    d.dt->SelectSQL = QStringLiteral("SELECT ID, NAME FROM T_FORM WHERE ID = 2");
    d.dt->UpdateSQL = QStringLiteral("UPDATE T_FORM SET NAME = :NAME WHERE ID = :OLD_ID");
    d.Tr->Start();
    d.dt->Open();
    d.dt->Edit();
    d.dt->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("weg"));
    d.dt->Post();
    // open() shows the dialog modally but returns at once, so the test can click the button
    // itself; exec() would block here.
    d.open();
    QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
    EXPECT_EQ(QDialog::Rejected, d.result());
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.Tr->InTransaction()); // "Abbruch" of the base rolled it back
  }
  EXPECT_TRUE(Empfangen().empty());
  EXPECT_EQ(QStringLiteral("zwei"), db.Value(QStringLiteral("SELECT NAME FROM T_FORM WHERE ID = 2")));
}

// The dialog is never shown: it goes out of scope with its transaction still running. The count of
// 3 proves that the deleted row is back.
TEST_F(FormFIB, ClosingWithAnOpenTransactionRollsBackSilently) {
  {
    Td_FormFIB d;
    d.Tr->Start();
    base::QuExec(*d.qu, QStringLiteral("DELETE FROM T_FORM WHERE ID = :ID"), {{"ID", 1}});
  }
  EXPECT_TRUE(Empfangen().empty());
  EXPECT_EQ(QStringLiteral("3"), db.Value(QStringLiteral("SELECT COUNT(*) FROM T_FORM")));
}

TEST_F(FormFIB, CommitWithoutMainWindowPostsNowhere) {
  // `main` stays alive but is no longer the target, so its empty list shows that the commit
  // neither needs a registered window nor remembers the earlier one.
  base::SetMainFormTarget(nullptr);
  Td_FormFIB d;
  d.Tr->Start();
  d.Tr->Commit();
  EXPECT_TRUE(Empfangen().empty());
}

// ---- the save protocol

// An edit dialog over a new row of T_FORM whose save can be refused or fail after the post.
class ProtokollDialog : public Td_FormFIB {
public:
  // Speichern runs the base's save and reports success, Ablehnen returns false before the base is
  // called, and FehlerNachPost throws after the base's save has run, so that there is something to
  // undo.
  enum class Ausgang { Speichern, Ablehnen, FehlerNachPost };
  Ausgang ausgang = Ausgang::Speichern;
  // The log runs on over the attempts and is not cleared between them, so the test compares the
  // whole sequence at once.
  std::vector<std::string> schritte;

  // The dialog starts with an unsaved new row. ID 9 is not among the fixture's rows, and T_FORM
  // has no primary key, so a row written twice would show as a count of 2 instead of failing on
  // the insert.
  ProtokollDialog() {
    dt->SelectSQL = QStringLiteral("SELECT ID, NAME FROM T_FORM WHERE ID = :ID");
    dt->InsertSQL = QStringLiteral("INSERT INTO T_FORM (ID, NAME) VALUES (:ID, :NAME)");
    DatenOeffnen(0);
    dt->Append();
    dt->FieldByName(QStringLiteral("ID"))->SetAsInteger(9);
    dt->FieldByName(QStringLiteral("NAME"))->SetAsString(QStringLiteral("neun"));
  }
  int Ausfuehren() { return DialogAusfuehren(); }

protected:
  bool EingabenPruefen() override {
    schritte.push_back("pruefen");
    return true;
  }
  // The step is logged before the outcome is chosen, so refused and failed attempts appear in
  // `schritte` too.
  bool DatenSpeichern() override {
    schritte.push_back("speichern");
    if (ausgang == Ausgang::Ablehnen)
      return false;
    Td_FormFIB::DatenSpeichern();
    if (ausgang == Ausgang::FehlerNachPost)
      throw base::EDatabaseError(QStringLiteral("Testfehler"));
    return true;
  }
  void NachDemSpeichern() override { schritte.push_back("nach dem Speichern"); }
  void NachDemSchliessen() override { schritte.push_back("nach dem Schließen"); }
};

TEST_F(FormFIB, AFailedOrRefusedSaveKeepsNothingAndTheNextSaveWritesOnce) {
  ProtokollDialog d;
  std::vector<std::string> nachVersuchen;
  std::vector<QString> zeilen;
  // The timer is set before the dialog runs, because Ausfuehren returns only when the dialog has
  // closed; the lambda runs inside its event loop. The failing and the refused attempt come first,
  // so the final save has to work on what they left behind.
  QTimer::singleShot(0, &d, [&] {
    for (auto ausgang : {ProtokollDialog::Ausgang::FehlerNachPost, ProtokollDialog::Ausgang::Ablehnen}) {
      d.ausgang = ausgang;
      QTest::mouseClick(d.bb_OK, Qt::LeftButton);
      // Still open, in the edit as before, nothing stored, no transaction left running.
      EXPECT_TRUE(d.isVisible());
      EXPECT_EQ(base::TDataSetState::dsInsert, d.dt->State());
      EXPECT_EQ(QStringLiteral("neun"), d.dt->FieldByName(QStringLiteral("NAME"))->AsString());
      EXPECT_FALSE(d.Tr->InTransaction());
      // Read through `db`, not through the dialog's dataset, which still holds the row in memory:
      // 0 means that nothing reached the table for good.
      zeilen.push_back(db.Value(QStringLiteral("SELECT COUNT(*) FROM T_FORM WHERE ID = 9")));
    }
    d.ausgang = ProtokollDialog::Ausgang::Speichern;
    QTest::mouseClick(d.bb_OK, Qt::LeftButton);
    // If the last save did not close the dialog, cancelling it lets Ausfuehren return, and the
    // test fails on its checks instead of hanging.
    if (d.isVisible())
      QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
  });
  EXPECT_EQ(9, d.Ausfuehren());
  EXPECT_EQ((std::vector<QString>{QStringLiteral("0"), QStringLiteral("0")}), zeilen);
  // Three attempts log two steps each; the two later hooks follow the successful one alone, which
  // makes 3 * 2 + 2 = 8 entries.
  EXPECT_EQ((std::vector<std::string>{"pruefen", "speichern", "pruefen", "speichern", "pruefen", "speichern",
                                      "nach dem Speichern", "nach dem Schließen"}),
            d.schritte);
  ASSERT_EQ(1u, ui.boxes.size()); // the failure after the post, as a database error
  EXPECT_TRUE(ui.boxes[0].text.contains(QStringLiteral("Testfehler"))) << ui.boxes[0].text.toStdString();
  EXPECT_EQ(QStringLiteral("1"), db.Value(QStringLiteral("SELECT COUNT(*) FROM T_FORM WHERE ID = 9")));
  // Three attempts, one commit, one notice: the failed and the refused save told the main window
  // nothing.
  EXPECT_EQ(cEinmalGeaendert, Empfangen());
  EXPECT_FALSE(d.TrLesen->InTransaction());
}

// ---- isFeldLeer

// An edit dialog with the field's edit on the second, hidden page of a tab widget.
struct PflichtDialog {
  // `d` has to stay the first member, since the initializer of `tabs` uses its pa_Client. The two
  // edits start without a parent and get one when they are added to the page layouts.
  Td_FormFIB d;
  QTabWidget* tabs = new QTabWidget(d.pa_Client);
  QLineEdit* vorn = new QLineEdit;
  QLineEdit* name = new QLineEdit;

  explicit PflichtDialog(const QString& wert) {
    auto* seite1 = new QWidget;
    (new QVBoxLayout(seite1))->addWidget(vorn);
    auto* seite2 = new QWidget;
    (new QVBoxLayout(seite2))->addWidget(name);
    tabs->addTab(seite1, QStringLiteral("Allgemein"));
    tabs->addTab(seite2, QStringLiteral("Weiteres"));
    d.pa_Client->layout()->addWidget(tabs);
    // The value must be committed before dt opens: dt reads in another transaction, which does not
    // see uncommitted changes.
    base::QuExec(*d.qu, QStringLiteral("UPDATE T_FORM SET NAME = :N WHERE ID = 1"), {{"N", wert}});
    d.Tr->Commit(); // dt reads in its own read-only transaction
    d.dt->SelectSQL = QStringLiteral("SELECT ID, NAME FROM T_FORM WHERE ID = 1");
    d.dt->Open();
    d.show();
    QApplication::setActiveWindow(&d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    // The focus starts on the first page, away from `name`, so the tests can tell whether
    // isFeldLeer moved it.
    vorn->setFocus();
  }
  base::TField* feld() const { return d.dt->FieldByName(QStringLiteral("NAME")); }
};

TEST_F(FormFIB, isFeldLeerShowsThePageOfTheEmptyFieldAndSaysSo) {
  PflichtDialog p(QString::fromLatin1(""));
  ASSERT_EQ(0, p.tabs->currentIndex());

  EXPECT_TRUE(p.d.isFeldLeer(p.feld(), QStringLiteral("Firmenname"), p.name));

  EXPECT_EQ(1, p.tabs->currentIndex());
  // A widget on a hidden tab page is not visible, so this holds only once the page has really been
  // switched.
  EXPECT_TRUE(p.name->isVisible());
  EXPECT_EQ(p.name, QApplication::focusWidget());
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(base::MsgKind::Information, ui.boxes[0].kind);
  EXPECT_EQ(QStringLiteral("Das Feld Firmenname muss ausgefüllt werden."), ui.boxes[0].text);
  EXPECT_EQ(0, ui.beeps);
}

TEST_F(FormFIB, isFeldLeerLetsEveryStoredTextPass) {
  // The stored text counts untrimmed: blanks are a value.
  for (const QString& wert : {QStringLiteral(" "), QStringLiteral("   "), QStringLiteral("x")}) {
    SCOPED_TRACE(wert.toStdString());
    // A new dialog for each value starts again on page 0 with the focus in `vorn`. `ui` is shared
    // by the passes, so a box from an earlier value would still be counted.
    PflichtDialog p(wert);
    EXPECT_FALSE(p.d.isFeldLeer(p.feld(), QStringLiteral("Firmenname"), p.name));
    EXPECT_EQ(0, p.tabs->currentIndex());
    EXPECT_EQ(p.vorn, QApplication::focusWidget());
    EXPECT_TRUE(ui.boxes.empty());
  }
}

TEST_F(FormFIB, isFeldLeerTakesNullAsEmpty) {
  db.Exec(QStringLiteral("UPDATE T_FORM SET NAME = NULL WHERE ID = 2"));
  Td_FormFIB d;
  // Here the edit sits directly on the client panel, without a tab widget, and the dialog is not
  // shown: the check has to cope with having no page to switch.
  auto* edit = new QLineEdit(d.pa_Client);
  d.dt->SelectSQL = QStringLiteral("SELECT NAME FROM T_FORM WHERE ID = 2");
  d.dt->Open();
  EXPECT_TRUE(d.isFeldLeer(d.dt->FieldByName(QStringLiteral("NAME")), QStringLiteral("Name"), edit));
  EXPECT_EQ(QStringLiteral("Das Feld Name muss ausgefüllt werden."), ui.lastText());
}

// ---- the search dialog

struct Suche {
  Td_FormFIBSuche d;
  // With `offen` false the dataset gets its SQL but stays closed, so the dialog is shown without a
  // current row.
  explicit Suche(bool offen) {
    d.dt->SelectSQL = QStringLiteral("SELECT ID, NAME FROM T_FORM ORDER BY ID");
    if (offen) {
      d.dt->Open();
      // Record numbers count from 0: with the rows ordered by ID, 1 is the row with ID 2. Picking
      // a row other than the first shows that the dialog keeps the current row and does not jump
      // to the start.
      d.dt->SetRecNo(1);
    }
    d.open();
    QApplication::setActiveWindow(&d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
  }
};

TEST_F(FormFIB, SucheHasOkOnF2AndTheGridHasTheFocus) {
  Suche s(true);
  EXPECT_EQ(QStringLiteral("OK"), s.d.bb_OK->text());
  EXPECT_EQ(QStringLiteral("Abbruch"), s.d.bb_Cancel->text());
  EXPECT_EQ(QKeySequence(Qt::Key_F2), s.d.ax_OK->shortcut());
  EXPECT_EQ(&Datenbank().db(), s.d.Tr->Connection());
  EXPECT_EQ(s.d.dt, s.d.bp->DataSource());
  QWidget* fokus = QApplication::focusWidget();
  ASSERT_NE(nullptr, fokus);
  // The focus may lie in a child widget of the panel, so the test asks for an ancestor and not for
  // the panel itself.
  EXPECT_TRUE(s.d.bp->isAncestorOf(fokus));
}

TEST_F(FormFIB, SuchePicksTheCurrentRowByF2AndByDoubleClick) {
  {
    Suche s(true);
    // The key goes to the widget with the focus, as a user's would, and has to reach the shortcut
    // of ax_OK from there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    EXPECT_FALSE(s.d.isVisible());
    EXPECT_EQ(QDialog::Accepted, s.d.result());
    // The dataset is still open and on its row after the dialog has closed, which is how a caller
    // can read the choice.
    EXPECT_EQ(2, s.d.dt->FieldByName(QStringLiteral("ID"))->AsInteger());
  }
  {
    Suche s(true);
    // The handler is called directly with the grid view, so the test does not depend on where a
    // row is drawn.
    s.d.bp->OnDblClick()(s.d.bp->GridView());
    EXPECT_FALSE(s.d.isVisible());
    EXPECT_EQ(QDialog::Accepted, s.d.result());
    EXPECT_EQ(2, s.d.dt->FieldByName(QStringLiteral("ID"))->AsInteger());
  }
}

TEST_F(FormFIB, SucheIgnoresADoubleClickWhileClosed) {
  Suche s(false);
  s.d.bp->OnDblClick()(s.d.bp->GridView());
  EXPECT_TRUE(s.d.isVisible());
  // Cancelling afterwards shows that the ignored double click left the dialog usable and set no
  // accepted result.
  QTest::mouseClick(s.d.bb_Cancel, Qt::LeftButton);
  EXPECT_EQ(QDialog::Rejected, s.d.result());
}

} // namespace

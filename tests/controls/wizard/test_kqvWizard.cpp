/*
 * Checks a wizard that shows one page at a time above a bar with Back, Next and Cancel. Going
 * forward first asks the page being left through OnChanging, which can refuse; if allowed, the new
 * page gets OnShow and the wizard reports OnChangePage, with the buttons locked while the page
 * events run. Hidden pages are passed over and not counted in the status text. Focus is moved by a
 * queued call, so tests of it must let the event loop run.
 */
#include "controls/wizard/kqvWizard.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace quendrel::controls {
namespace {

// A form with a wizard of three pages; page 1 and 2 each hold an edit.
struct Assistent {
  QWidget form;
  // Wizard and pages hang in the widget tree below form, which frees them. The order of creation
  // gives the pages their indexes 0 to 2.
  TkqvWizard* wz = new TkqvWizard(&form);
  TkqvWizardPage* p0 = new TkqvWizardPage(wz);
  TkqvWizardPage* p1 = new TkqvWizardPage(wz);
  TkqvWizardPage* p2 = new TkqvWizardPage(wz);
  QLineEdit* ed1 = new QLineEdit(p1);
  QLineEdit* ed2 = new QLineEdit(p2);
  // One entry for each OnChangePage, with the index that is active at that moment.
  std::vector<QString> log;

  Assistent() {
    form.resize(500, 400);
    wz->resize(500, 400);
    wz->OnChangePage = [this](QObject*) { log.push_back(QStringLiteral("ChangePage ") + QString::number(wz->ActivePageIndex())); };
    // Comes after pages, size and handler are in place. It shows the first page without an
    // OnChangePage, so the log starts empty.
    wz->Loaded();
  }
  QPushButton* Back() const { return wz->BtnBack()->Button(); }
  QPushButton* Next() const { return wz->BtnNext()->Button(); }
  QPushButton* Cancel() const { return wz->BtnCancel()->Button(); }
  QString Status() const { return wz->StatusLabel()->text(); }
};

TEST(kqvWizard, FirstPageAndButtonBar) {
  Assistent a;
  EXPECT_EQ(a.wz->ActivePageIndex(), 0);
  EXPECT_EQ(a.Status(), QStringLiteral("Seite 1 von 3"));
  EXPECT_FALSE(a.Back()->isEnabled());
  EXPECT_TRUE(a.Next()->isEnabled());
  EXPECT_EQ(a.Next()->text(), QStringLiteral("&Weiter >"));
  EXPECT_EQ(a.Back()->text(), QString::fromUtf8("< &Zurück"));
  // Right edges at width - 200, - 110 and - 5; the buttons sit 28 above the bottom.
  EXPECT_EQ(a.Back()->geometry().right() + 1, 300);
  EXPECT_EQ(a.Next()->geometry().right() + 1, 390);
  EXPECT_EQ(a.Cancel()->geometry().right() + 1, 495);
  EXPECT_EQ(a.Cancel()->y(), 372);
  EXPECT_EQ(a.p0->geometry(), QRect(0, 0, 500, 358));
  // The form is never shown here, so isVisible() would be false for each page; isVisibleTo() looks
  // only at the state below the wizard.
  EXPECT_TRUE(a.p0->isVisibleTo(a.wz));
  EXPECT_FALSE(a.p1->isVisibleTo(a.wz));
}

TEST(kqvWizard, AHiddenMiddlePageIsSkipped) {
  Assistent a;
  // The page leaves the count and the path but keeps its place: p2 is still index 2, although the
  // status calls it page 2 of 2.
  a.p1->SetRuntimeVisible(false);
  EXPECT_EQ(a.Status(), QStringLiteral("Seite 1 von 2"));
  QTest::mouseClick(a.Next(), Qt::LeftButton);
  EXPECT_EQ(a.wz->ActivePage(), a.p2);
  EXPECT_EQ(a.Status(), QStringLiteral("Seite 2 von 2"));
  EXPECT_TRUE(a.wz->isLastPage());
  QTest::mouseClick(a.Back(), Qt::LeftButton);
  EXPECT_EQ(a.wz->ActivePage(), a.p0);
  EXPECT_EQ(a.log, (std::vector<QString>{QStringLiteral("ChangePage 2"), QStringLiteral("ChangePage 0")}));
}

TEST(kqvWizard, AVetoKeepsThePage) {
  Assistent a;
  bool knoepfeGesperrt = false;
  a.p0->OnChanging = [&](QObject* sender, bool& allow) {
    EXPECT_EQ(sender, a.p0);
    // Read inside the event, because the buttons are enabled again as soon as the change has been
    // refused.
    knoepfeGesperrt = !a.Next()->isEnabled() && !a.Cancel()->isEnabled();
    allow = false;
  };
  QTest::mouseClick(a.Next(), Qt::LeftButton);
  EXPECT_TRUE(knoepfeGesperrt);
  EXPECT_EQ(a.wz->ActivePage(), a.p0);
  EXPECT_TRUE(a.log.empty());
  EXPECT_TRUE(a.Next()->isEnabled());
  EXPECT_TRUE(a.Cancel()->isEnabled());
}

TEST(kqvWizard, AFailureInTheEventGivesTheButtonsBack) {
  Assistent a;
  a.p0->OnChanging = [](QObject*, bool&) { throw std::runtime_error("Fehler"); };
  // Called directly and not through a click, since Qt does not support exceptions that pass
  // through its event handling.
  EXPECT_THROW(a.wz->SelectNextPage(true), std::runtime_error);
  EXPECT_TRUE(a.Next()->isEnabled());
  EXPECT_TRUE(a.Cancel()->isEnabled());
  EXPECT_EQ(a.wz->ActivePage(), a.p0);
}

TEST(kqvWizard, EventsWhenTurningPages) {
  Assistent a;
  std::vector<QString> ereignisse;
  a.p1->OnShow = [&](QObject*) {
    // Shows that the new page gets OnShow while the buttons are still locked.
    ereignisse.push_back(a.Next()->isEnabled() ? QStringLiteral("Show offen") : QStringLiteral("Show gesperrt"));
  };
  a.p1->OnChanging = [&](QObject*, bool&) { ereignisse.push_back(QStringLiteral("Changing")); };
  a.p1->OnChangeBack = [&](QObject*) { ereignisse.push_back(QStringLiteral("ChangeBack")); };
  QTest::mouseClick(a.Next(), Qt::LeftButton);
  QTest::mouseClick(a.Back(), Qt::LeftButton); // going back does not ask OnChanging
  // OnChangeBack goes to the page being left backwards. OnChanging is missing because p1 was
  // entered and left backwards, but never left forwards.
  EXPECT_EQ(ereignisse, (std::vector<QString>{QStringLiteral("Show gesperrt"), QStringLiteral("ChangeBack")}));
}

TEST(kqvWizard, NextOnTheLastPage) {
  Assistent a;
  // Goes straight to the last page, without Next and its question to the pages between.
  a.wz->SetActivePageIndex(2);
  // Without the last action Next is disabled and shows Last_Caption, or its own caption.
  EXPECT_FALSE(a.Next()->isEnabled());
  EXPECT_EQ(a.Next()->text(), QStringLiteral("&Weiter >"));
  // The caption applies at once, even while the last action is still disabled.
  a.wz->SetCaptionLastAction(QStringLiteral("&Drucken"));
  EXPECT_EQ(a.Next()->text(), QStringLiteral("&Drucken"));
  EXPECT_FALSE(a.Next()->isEnabled());

  int letzte = 0;
  a.wz->OnLastAction = [&](QObject* sender) {
    EXPECT_EQ(sender, a.wz);
    ++letzte;
  };
  // Captured by reference, so the same handler refuses the first click and allows the second.
  bool erlauben = false;
  a.p2->OnChanging = [&](QObject*, bool& allow) { allow = erlauben; };
  // Now Next is enabled on the last page and leads to OnLastAction instead of another page, but
  // the page can still refuse.
  a.wz->DisableLastAction(false);
  EXPECT_TRUE(a.Next()->isEnabled());
  QTest::mouseClick(a.Next(), Qt::LeftButton);
  EXPECT_EQ(letzte, 0); // vetoed by the page
  erlauben = true;
  QTest::mouseClick(a.Next(), Qt::LeftButton);
  EXPECT_EQ(letzte, 1);
  EXPECT_EQ(a.wz->ActivePage(), a.p2);

  // Disabling the last action also takes Back off the last page, and gives it back.
  EXPECT_TRUE(a.Back()->isEnabled());
  a.wz->DisableLastAction(true);
  EXPECT_FALSE(a.Back()->isEnabled());
  EXPECT_FALSE(a.Next()->isEnabled());
  a.wz->DisableLastAction(false);
  EXPECT_TRUE(a.Back()->isEnabled());
}

TEST(kqvWizard, AnIndexOutOfRangeChangesNothing) {
  Assistent a;
  a.wz->SetActivePageIndex(1);
  // Valid indexes are 0 to PageCount() - 1. Others are ignored, neither clamped nor reported by an
  // exception.
  a.wz->SetActivePageIndex(-1);
  EXPECT_EQ(a.wz->ActivePageIndex(), 1);
  a.wz->SetActivePageIndex(a.wz->PageCount());
  EXPECT_EQ(a.wz->ActivePageIndex(), 1);
}

TEST(kqvWizard, RemovingTheActiveFirstPage) {
  Assistent a;
  // The page signs itself off from the wizard. No page comes before it, so none is active and the
  // status shows 0.
  delete a.p0;
  EXPECT_EQ(a.wz->ActivePage(), nullptr);
  EXPECT_EQ(a.wz->PageCount(), 2);
  EXPECT_EQ(a.Status(), QStringLiteral("Seite 0 von 2"));
  // A later page removed while active hands over to the page before it.
  a.wz->SetActivePageIndex(1);
  a.p2->SetWizard(nullptr);
  EXPECT_EQ(a.wz->ActivePage(), a.p1);
  delete a.p2;
}

TEST(kqvWizard, PageIndex) {
  Assistent a;
  EXPECT_EQ(a.p2->Index(), 2);
  // The others move up by one: p0 is now 1 and p1 is 2.
  a.p2->SetIndex(0);
  EXPECT_EQ(a.wz->GetPage(0), a.p2);
  EXPECT_EQ(a.p0->Index(), 1);
  auto* neu = new TkqvWizardPage();
  EXPECT_EQ(neu->Index(), -1);
  // Without a wizard the index is only remembered. It takes effect on joining, where the page
  // would otherwise go to the end at 3.
  neu->SetIndex(1);
  neu->SetWizard(a.wz);
  EXPECT_EQ(neu->Index(), 1);
  EXPECT_EQ(a.wz->PageCount(), 4);
}

TEST(kqvWizard, HidingTheActivePageMovesOn) {
  Assistent a;
  // With no page before it, the next visible page takes over and becomes page 1 of the remaining
  // two.
  a.p0->SetRuntimeVisible(false);
  EXPECT_EQ(a.wz->ActivePage(), a.p1);
  EXPECT_EQ(a.Status(), QStringLiteral("Seite 1 von 2"));
}

TEST(kqvWizard, FocusGoesToTheFirstFieldOfTheNewPage) {
  Assistent a;
  a.form.show();
  QApplication::setActiveWindow(&a.form);
  QTest::mouseClick(a.Next(), Qt::LeftButton);
  EXPECT_NE(a.form.focusWidget(), a.ed1); // set by a queued call
  QCoreApplication::processEvents();
  EXPECT_EQ(a.form.focusWidget(), a.ed1);
  // A page without a focusable control hands the focus to Next.
  a.ed2->setEnabled(false);
  QTest::mouseClick(a.Next(), Qt::LeftButton);
  QCoreApplication::processEvents();
  // On arriving here Next was disabled and could not take the focus. Once it is enabled, the page
  // is left and entered again, so the focus is chosen anew.
  a.wz->DisableLastAction(false);
  a.wz->SetActivePageIndex(1);
  a.wz->SetActivePageIndex(2);
  QCoreApplication::processEvents();
  EXPECT_EQ(a.form.focusWidget(), a.Next());
}

TEST(kqvWizard, AbbrechenClosesTheForm) {
  Assistent a;
  a.form.show();
  QTest::mouseClick(a.Cancel(), Qt::LeftButton);
  EXPECT_FALSE(a.form.isVisible());
}

TEST(kqvWizard, WithoutStatusText) {
  Assistent a;
  // In a form that is not shown the label would be invisible anyway and the check would prove
  // nothing.
  a.form.show();
  a.wz->SetStatusText(false);
  EXPECT_FALSE(a.wz->StatusLabel()->isVisible());
}

} // namespace
} // namespace quendrel::controls

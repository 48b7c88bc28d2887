/*
 * Runs the F2 dialog and the shared input dialog through their real modal loops. A Drehbuch holds
 * one step for each time the dialog is shown; ShowModal or an Eingabe method blocks while the step
 * types, clicks and takes notes, and the checks follow once it returns. Message boxes go to a
 * RecordingUi, where the tests read them back. Several tests ask the same dialog more than one
 * question, since captions, minimum length and memo must not carry over from one question to the
 * next.
 */
#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "controls/dialogs/dFormF2.h"

#include "controls/forms/kqvEdit.h"
#include "controls/forms/ql7_Parameter.h"
#include "tests/controls/dialogs/DialogTestSupport.h"
#include "tests/support/RecordingUi.h"

#include "base/core/Exceptions.h"
#include "base/sys/Kqv_ini.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>

namespace quendrel::controls {
namespace {

// Registered while the program's globals are initialised, so its SetUp runs before the first test
// and the INI file already lies in the temporary folder when a dialog saves its place. GoogleTest
// takes ownership of the object and deletes it.
const auto* const g_folders = ::testing::AddGlobalTestEnvironment(new test::TempUserFolders);

using test::Drehbuch;

TEST(Td_FormF2, OnlyF2AndTheButtonsEndTheDialogWithOk) {
  struct Case {
    const char* name;
    Qt::Key key;
    bool offenDanach; // the dialog is still open after the key
    int ergebnis;     // when it closed
    bool fokusWeiter; // the focus left the first edit
  };
  const Case cases[] = {
      {"F2 saves", Qt::Key_F2, false, QDialog::Accepted, false},
      {"Enter moves to the next field", Qt::Key_Return, true, 0, true},
      {"Escape is no cancel key", Qt::Key_Escape, true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Td_FormF2 dialog;
    auto* eins = new QLineEdit(dialog.pa_Client);
    auto* zwei = new QLineEdit(dialog.pa_Client);
    dialog.pa_Client->layout()->addWidget(eins);
    dialog.pa_Client->layout()->addWidget(zwei);
    EXPECT_EQ(QStringLiteral("Speichern"), dialog.bb_OK->text());
    EXPECT_EQ(QStringLiteral("Abbruch"), dialog.bb_Cancel->text());
    EXPECT_FALSE(dialog.bb_OK->isDefault());
    bool offen = false, weiter = false;
    // The step runs from a zero timer inside ShowModal, which blocks until the dialog closes, so
    // capturing the local variables by reference is valid here.
    Drehbuch drehbuch(&dialog, {[&](QDialog* d) {
      // Focus changes only show in the active window; without the wait, hasFocus could report
      // false for a reason that has nothing to do with the key.
      ASSERT_TRUE(QTest::qWaitForWindowActive(d));
      eins->setFocus();
      QTest::keyClick(eins, c.key);
      offen = d->isVisible();
      weiter = offen && !eins->hasFocus();
      // A dialog that survived the key has to be closed here, otherwise ShowModal would never
      // return. That is why those rows end with Rejected and their own ergebnis is not used.
      if (offen)
        static_cast<Td_FormF2*>(d)->bb_Cancel->click();
    }});
    const int ergebnis = dialog.ShowModal();
    EXPECT_EQ(c.offenDanach, offen);
    EXPECT_EQ(c.fokusWeiter, weiter);
    EXPECT_EQ(c.offenDanach ? int(QDialog::Rejected) : c.ergebnis, ergebnis);
  }
}

TEST(Td_FormF2, ClosingSavesThePositionUnderTheDialogsClass) {
  // Clears what an earlier dialog of this class may have saved, so that 123 can only come from the
  // run below.
  base::GetIniFile().EraseSection(QStringLiteral("Td_FormF2"));
  {
    // The inner block ends the dialog's life before the INI file is read, so the check sees what
    // closing left behind.
    Td_FormF2 dialog;
    Drehbuch drehbuch(&dialog, {[](QDialog* d) {
      // The stored place is the window's area inside its frame.
      d->setGeometry(QRect(QPoint(123, 77), d->size()));
      static_cast<Td_FormF2*>(d)->bb_OK->click();
    }});
    EXPECT_EQ(QDialog::Accepted, dialog.ShowModal());
  }
  // The default of -1 tells a missing entry apart from a stored position.
  EXPECT_EQ(123, base::GetIniFile().ReadInteger(QStringLiteral("Td_FormF2"), QStringLiteral("__LEFT"), -1));
}

// The shared input dialog with a fresh instance per test.
class EingabeTest : public ::testing::Test {
protected:
  // Declared before the dialog, so it is in place when the dialog is constructed and outlives it
  // on destruction.
  test::RecordingUi ui;
  Tam_EingabeKqvEdit dialog;

  // Builds a step that fills the edit and presses one of the two buttons. Text and choice are
  // captured by value because the step runs long after this call has returned.
  static Drehbuch::Schritt Eingeben(const QString& text, bool ok = true) {
    return [text, ok](QDialog* d) {
      auto* e = static_cast<Tam_EingabeKqvEdit*>(d);
      e->ed->setText(text);
      (ok ? e->bb_OK : e->bb_Cancel)->click();
    };
  }
};

TEST_F(EingabeTest, WordRangeRefusesOutOfRangeValuesAndKeepsTheOldValueOnCancel) {
  struct Case {
    const char* name;
    int min, max, alt;
    std::deque<Drehbuch::Schritt> schritte;
    QStringList meldungen;
    QStringList editNachMeldung; // what the edit shows when shown again
    bool ergebnis;
    int wert;
  };
  // With the range 1 to 10, "0" brings the message and the dialog comes back showing "1", the
  // nearest allowed value; "12" comes back as "10". A maximum of 0 below the minimum of 5 switches
  // the upper bound off, so 1000 passes. In the last row the corrected "1" is only a proposal:
  // cancelling still leaves the caller's 7.
  Case cases[] = {
      {"below the minimum", 1, 10, 7, {Eingeben("0"), Eingeben("5")},
       {"Der Wert muss mindestens 1 betragen."}, {"1"}, true, 5},
      {"above the maximum", 1, 10, 7, {Eingeben("12"), Eingeben("5")},
       {"Der Wert darf maximal 10 betragen."}, {"10"}, true, 5},
      {"within", 1, 10, 7, {Eingeben("5")}, {}, {}, true, 5},
      {"no upper bound when max <= min", 5, 0, 7, {Eingeben("1000")}, {}, {}, true, 1000},
      {"cancel after a refused value keeps the old one", 1, 10, 7, {Eingeben("0"), Eingeben("3", false)},
       {"Der Wert muss mindestens 1 betragen."}, {"1"}, false, 7},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One dialog and one recorder serve all rows, so messages from the previous row have to go
    // first.
    ui.boxes.clear();
    QStringList editTexte;
    const int schritte = int(c.schritte.size());
    // Before each step after the first, note what the edit shows.
    std::deque<Drehbuch::Schritt> mitBlick;
    // A refused value closes the dialog and shows it again, so step i belongs to showing i. The
    // wrapper copies the step and the index, as both change or vanish before it runs, and refers
    // only to the list that outlives the modal run.
    for (int i = 0; i < schritte; ++i) {
      Drehbuch::Schritt s = c.schritte[i];
      mitBlick.push_back([&editTexte, s, i](QDialog* d) {
        if (i > 0)
          editTexte << static_cast<Tam_EingabeKqvEdit*>(d)->ed->text();
        s(d);
      });
    }
    // A new script for each row: its destructor at the end of the iteration fails the test if a
    // step was left over, which would mean the dialog was shown too few times.
    Drehbuch drehbuch(&dialog, std::move(mitBlick));
    int wert = c.alt;
    EXPECT_EQ(c.ergebnis, dialog.EingabeWord(QStringLiteral("Anzahl"), wert, c.min, c.max));
    EXPECT_EQ(c.wert, wert);
    EXPECT_EQ(QStringLiteral("Anzahl"), dialog.windowTitle());
    QStringList meldungen;
    for (const test::RecordedBox& box : ui.boxes) {
      meldungen << box.text;
      EXPECT_EQ(base::MsgKind::Information, box.kind);
    }
    EXPECT_EQ(c.meldungen, meldungen);
    EXPECT_EQ(c.editNachMeldung, editTexte);
    EXPECT_EQ(0, ui.beeps);
  }
}

TEST_F(EingabeTest, MinimumLengthKeepsTheDialogOpenAndIsGoneAfterwards) {
  bool offenNachOk = true;
  Drehbuch drehbuch(&dialog, {
      [&](QDialog* d) {
        auto* e = static_cast<Tam_EingabeKqvEdit*>(d);
        EXPECT_EQ(QStringLiteral("Suchen"), e->bb_OK->text());
        EXPECT_EQ(QStringLiteral("Suchbegriff"), e->windowTitle());
        // Four characters, but only two once the outer blank and tab are left out, so a minimum of
        // three must refuse it.
        e->ed->setText(QStringLiteral(" ab\t"));
        e->bb_OK->click();
        // Unlike a value outside the range, a term that is too short does not close the dialog.
        // Both clicks therefore belong to the same showing, and the second step is left for the
        // next question.
        offenNachOk = e->isVisible();
        e->bb_Cancel->click();
      },
      Eingeben("ab"),
  });
  QString wert = QStringLiteral("alt");
  EXPECT_FALSE(dialog.EingabeSuchbegriffMindestLaenge(wert, 3));
  EXPECT_TRUE(offenNachOk);
  EXPECT_EQ(QStringLiteral("alt"), wert);
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(QStringLiteral("Der Suchbegriff muss mindestens 3 Zeichen lang sein."), ui.boxes[0].text);
  // The minimum and the button text belong to one question only. If the three characters still
  // applied, "ab" would be refused in the search that follows.
  EXPECT_EQ(0, dialog.MindestLaenge());
  EXPECT_EQ(QStringLiteral("Speichern"), dialog.bb_OK->text());
  // A later search has no minimum; the memo keeps the hint.
  EXPECT_TRUE(dialog.EingabeSuchbegriff(wert));
  EXPECT_EQ(QStringLiteral("ab"), wert);
  EXPECT_TRUE(dialog.me->toPlainText().startsWith(QStringLiteral("Bitte geben Sie einen Suchbegriff ein.")));
  EXPECT_EQ(3, dialog.me->document()->blockCount());
}

// The search question's window is wide enough for each line of its hint in the memo's font: the
// hint shows in full, without scrolling, in the width it starts with and after a narrower one.
TEST_F(EingabeTest, TheSearchHintShowsEachLineInFull) {
  const QStringList hinweis = {QStringLiteral("Bitte geben Sie einen Suchbegriff ein."),
                               QStringLiteral("Der Suchbegriff sollte mindestens drei Zeichen lang sein,"),
                               QStringLiteral("um nicht zu viel Suchergebnisse zu liefern.")};
  // Zero leaves the dialog at the width it has; 200 squeezes it first, so the question itself has
  // to widen it again.
  for (const int breite : {0, 200}) {
    SCOPED_TRACE(breite);
    if (breite > 0)
      dialog.resize(breite, dialog.height());
    // Start values that fail the checks below if the step never gets to measure.
    int textBreite = 0, platz = -1, rollweite = -1;
    Drehbuch drehbuch(&dialog, {[&](QDialog* d) {
      auto* e = static_cast<Tam_EingabeKqvEdit*>(d);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(e));
      const QFontMetrics fm(e->me->font());
      for (const QString& zeile : hinweis)
        textBreite = std::max(textBreite, fm.horizontalAdvance(zeile));
      // Room for text is the visible area less the document's margin on the left and on the right.
      platz = e->me->viewport()->width() - 2 * int(e->me->document()->documentMargin());
      rollweite = e->me->horizontalScrollBar()->maximum();
      QTest::mouseClick(e->bb_Cancel, Qt::LeftButton);
    }});
    QString wert;
    EXPECT_FALSE(dialog.EingabeSuchbegriffMindestLaenge(wert, 3));
    EXPECT_EQ(dialog.me->toPlainText().split(QLatin1Char('\n')), hinweis);
    // Guards the test itself: if the font made the hint narrower than 347, the text would fit
    // without any widening and the next checks would prove nothing.
    EXPECT_GT(textBreite, 347) << "the hint is wider than the window's first width";
    EXPECT_LE(textBreite, platz);
    EXPECT_EQ(rollweite, 0);
  }
}

// Enter typed into the search question starts the search as "Suchen" does; in the other
// questions it keeps moving on like Tab, also after a search question.
TEST_F(EingabeTest, EnterInTheSearchQuestionSearchesAndOnlyThere) {
  enum class Frage { Suche, Text, SucheMitMindestLaenge };
  struct Case {
    const char* name;
    Frage frage;
    bool offenNachEnter;
  };
  // The order matters, because all rows use the same dialog. The text question comes right after a
  // search to show that Enter no longer confirms, and the last row shows that a search turns it on
  // again.
  const Case cases[] = {
      {"search question", Frage::Suche, false},
      {"text question after it", Frage::Text, true},
      {"search question with a minimum length", Frage::SucheMitMindestLaenge, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool offen = true;
    Drehbuch drehbuch(&dialog, {[&](QDialog* d) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(d));
      auto* e = static_cast<Tam_EingabeKqvEdit*>(d);
      e->ed->setFocus();
      // Selecting all makes the typed word replace whatever the edit holds. "Farbe" has five
      // characters and so also meets the minimum of three.
      e->ed->selectAll();
      QTest::keyClicks(e->ed, QStringLiteral("Farbe"));
      QTest::keyClick(e->ed, Qt::Key_Return);
      offen = e->isVisible();
      if (offen)
        e->bb_Cancel->click();
    }});
    QString wert;
    bool ergebnis = false;
    switch (c.frage) {
    case Frage::Suche:
      ergebnis = dialog.EingabeSuchbegriff(wert);
      break;
    case Frage::Text:
      ergebnis = dialog.EingabeString(QStringLiteral("Name"), wert);
      break;
    case Frage::SucheMitMindestLaenge:
      ergebnis = dialog.EingabeSuchbegriffMindestLaenge(wert, 3);
      break;
    }
    EXPECT_EQ(c.offenNachEnter, offen);
    EXPECT_EQ(!c.offenNachEnter, ergebnis);
    // Where Enter left the dialog open, the step cancelled it, so the caller's text has to stay
    // empty.
    EXPECT_EQ(c.offenNachEnter ? QString() : QStringLiteral("Farbe"), wert);
    EXPECT_FALSE(dialog.bb_OK->isDefault());
  }
}

// A dialog whose modal run fails, as when an error escapes from it.
class FailingDialog : public Tam_EingabeKqvEdit {
public:
  // Throws in place of the modal loop, so the exception passes through the question at the point
  // where its caption and minimum apply.
  int ShowModal() override { throw base::Exception(QStringLiteral("kaputt")); }
};

TEST(Eingabe, OkCaptionAndMinimumAreRestoredAfterAFailure) {
  FailingDialog dialog;
  QString wert;
  EXPECT_THROW(dialog.EingabeSuchbegriffMindestLaenge(wert, 3), base::Exception);
  // The text is checked on the action as well as on the button, since restoring just one of them
  // would leave the two apart.
  EXPECT_EQ(QStringLiteral("Speichern"), dialog.ax_OK->text());
  EXPECT_EQ(QStringLiteral("Speichern"), dialog.bb_OK->text());
  EXPECT_EQ(0, dialog.MindestLaenge());
}

TEST_F(EingabeTest, DescriptionShowsTheMemoForOneQuestionAndWidthOnlyWidens) {
  // Starts without the memo, so that the height measured next is the one to which the dialog must
  // return after the question with a description.
  dialog.SetMemoVisible(false);
  const int hoeheOhne = dialog.height();
  bool memoSichtbar = false;
  int hoeheMit = 0;
  Drehbuch drehbuch(&dialog, {
      [&](QDialog* d) {
        auto* e = static_cast<Tam_EingabeKqvEdit*>(d);
        // Has to be read while the dialog is open, because a child of a closed window never counts
        // as visible. After the run, isHidden answers for the memo alone.
        memoSichtbar = e->me->isVisible();
        hoeheMit = e->height();
        Eingeben("Neu")(d);
      },
      Eingeben("Kurz"),
  });
  QString wert = QStringLiteral("Alt");
  EXPECT_TRUE(dialog.EingabeString(QStringLiteral("Name"), QStringLiteral("Bitte den Namen."), wert, 600));
  EXPECT_EQ(QStringLiteral("Neu"), wert);
  EXPECT_TRUE(memoSichtbar);
  // With the memo the dialog is four times as high as the value box, plus the button panel.
  EXPECT_EQ(4 * dialog.gb_Wert->height() + dialog.pa_button->height(), hoeheMit);
  EXPECT_TRUE(dialog.me->isHidden());
  EXPECT_EQ(hoeheOhne, dialog.height());
  EXPECT_EQ(600, dialog.width());
  // A requested width of 400 is below the current 600 and must not shrink the dialog.
  EXPECT_TRUE(dialog.EingabeString(QStringLiteral("Name"), wert, 400));
  EXPECT_EQ(600, dialog.width());
  EXPECT_EQ(QStringLiteral("Kurz"), wert);
}

TEST_F(EingabeTest, WordAndCurrencyReturnTheEnteredValueOnlyOnOk) {
  // One step for each of the four questions, in order. "12,5" uses the German decimal comma and
  // becomes 1250 cents; the two cancelled entries, 43 and 1, must not reach the caller.
  Drehbuch drehbuch(&dialog, {Eingeben("42"), Eingeben("43", false), Eingeben("12,5"), Eingeben("1", false)});
  int zahl = 3;
  EXPECT_TRUE(dialog.EingabeWord(QStringLiteral("Zahl"), zahl));
  EXPECT_EQ(42, zahl);
  EXPECT_FALSE(dialog.EingabeWord(QStringLiteral("Zahl"), zahl));
  EXPECT_EQ(42, zahl);
  base::Currency betrag = base::Currency::FromCents(100);
  EXPECT_TRUE(dialog.EingabeCurrency(QStringLiteral("Betrag"), betrag));
  EXPECT_EQ(base::Currency::FromCents(1250), betrag);
  EXPECT_FALSE(dialog.EingabeCurrency(QStringLiteral("Betrag"), betrag));
  EXPECT_EQ(base::Currency::FromCents(1250), betrag);
}

TEST(Eingabe, OneSharedDialog) {
  Tam_EingabeKqvEdit* a = am_EingabeKqvEdit();
  EXPECT_EQ(a, am_EingabeKqvEdit());
  // Deleting the shared dialog must not leave a stale pointer behind: the next call has to build a
  // new one. The addresses are not compared, as the new object may land where the old one was.
  delete a;
  Tam_EingabeKqvEdit* b = am_EingabeKqvEdit();
  EXPECT_NE(nullptr, b);
  delete b;
}

} // namespace
} // namespace quendrel::controls

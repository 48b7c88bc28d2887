/*
 * Drives the period button through its API, its three buttons, its popup menu and the dialog for a
 * free period, and reads back the resulting dates and captions. A mode and an anchor date together
 * determine start and end; stepping moves the anchor, while SetZeitraum stores given dates
 * unchanged. The fixture pins the program date, because new buttons, mode changes and the today
 * button start from it. Dialog tests register a script before triggering the action, since the
 * modal dialog would otherwise wait for input. The last test sends each mode through a settings
 * file and a second form.
 */
#include "controls/datum/ql7_DatumButton.h"

#include "controls/datum/ql7_EingabeVonBis.h"
#include "controls/forms/cxkqvDBDateEdit.h"
#include "controls/forms/ql7_Parameter.h"

#include "base/core/CommandLine.h"
#include "base/core/FormatSettings.h"
#include "base/date/ql7_Datum.h"
#include "tests/controls/dialogs/DialogTestSupport.h"
#include "tests/support/RecordingUi.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace quendrel::controls {
namespace {

// Registered during static initialisation, because environments have to be added before
// RUN_ALL_TESTS. googletest takes ownership of the object, so nothing here deletes it.
const auto* const g_folders = ::testing::AddGlobalTestEnvironment(new test::TempUserFolders);

using base::TDateTime;

TDateTime D(int y, int m, int d) { return base::EncodeDate(y, m, d); }
QString S(TDateTime d) { return base::DateToStr(d); }

// Q_OBJECT in a source file needs the generated .moc included at the end; without it the link
// fails.
class TfrmZeitraumTest : public TKqvForm {
  Q_OBJECT
public:
  using TKqvForm::TKqvForm;
};

// The program date is 17.02.2021.
struct DatumButtonFixture : ::testing::Test {
  test::RecordingUi ui;
  void SetUp() override {
    base::SetStartParameters({});
    // The fraction 0.4 is the time 09:36, so the clock does not stand at midnight. It has to be
    // installed before InitSystemdatum, which sets up the program date.
    base::SetClock(std::make_shared<base::FixedClock>(D(2021, 2, 17) + 0.4));
    base::InitSystemdatum();
  }
  void TearDown() override {
    base::SetClock(nullptr);
    base::ResetSystemdatum();
  }
};

TEST_F(DatumButtonFixture, AfterBuildingTheMonthIsSetWithoutAnEvent) {
  int ereignisse = 0;
  TqlxDatumButton b;
  b.OnDatumChanged = [&](TDateTime&) { ++ereignisse; };
  // A filter taken before any setting selects the current month, not 30.12.1899.
  EXPECT_EQ(b.AnzeigeModus(), qlxdbm_Monat);
  EXPECT_EQ(S(b.DatumVon()), QStringLiteral("01.02.2021"));
  EXPECT_EQ(S(b.DatumBis()), QStringLiteral("28.02.2021"));
  EXPECT_EQ(b.CaptionAsString(), QStringLiteral("02/2021"));
  // The menu mark agrees with the initial mode although nobody has chosen an entry.
  EXPECT_TRUE(b.PopupItem(qlxdbm_Monat)->isChecked());
  // Still being built: no event until shown.
  b.SetDatum(D(2021, 5, 1));
  EXPECT_EQ(ereignisse, 0);
  b.show();
  EXPECT_EQ(b.height(), 24);
  EXPECT_EQ(b.width(), 170);
  // The same date as before showing, yet it raises an event: what counts is that the button is
  // shown, not that the value differs.
  b.SetDatum(D(2021, 5, 1));
  EXPECT_EQ(ereignisse, 1);
}

TEST_F(DatumButtonFixture, ClicksOnForwardBackAndToday) {
  TqlxDatumButton b;
  b.show();
  std::vector<QString> gemeldet;
  // The event carries the anchor date, not the start of the period, which is why 17.03.2021 is
  // reported for the month 03/2021.
  b.OnDatumChanged = [&](TDateTime& d) { gemeldet.push_back(S(d)); };
  QTest::mouseClick(b.fBNext, Qt::LeftButton);
  EXPECT_EQ(b.CaptionAsString(), QStringLiteral("03/2021"));
  EXPECT_EQ(S(b.DatumBis()), QStringLiteral("31.03.2021"));
  QTest::mouseClick(b.fBPrior, Qt::LeftButton);
  QTest::mouseClick(b.fBPrior, Qt::LeftButton);
  EXPECT_EQ(b.CaptionAsString(), QStringLiteral("01/2021"));
  QTest::mouseClick(b.fBHeute, Qt::LeftButton);
  EXPECT_EQ(b.CaptionAsString(), QStringLiteral("02/2021"));
  EXPECT_EQ(gemeldet, (std::vector<QString>{QStringLiteral("17.03.2021"), QStringLiteral("17.02.2021"),
                                            QStringLiteral("17.01.2021"), QStringLiteral("17.02.2021")}));
  // Layout: square arrows at the edges, the middle button between with one pixel gap.
  EXPECT_EQ(b.fBPrior->geometry(), QRect(0, 0, 24, 24));
  EXPECT_EQ(b.fBNext->geometry(), QRect(b.width() - 24, 0, 24, 24));
  // The width is reduced by two arrows of 24 pixels and two gaps of 1, together 50.
  EXPECT_EQ(b.fBHeute->geometry(), QRect(25, 0, b.width() - 50, 24));
}

TEST_F(DatumButtonFixture, TwelveMonthsComeHomeWithForwardAndBack) {
  TqlxDatumButton b;
  b.SetAnzeigeModus(qlxdbm_12Monate);
  // The twelve months end with the month of the anchor, so May 2021 begins on 01.06.2020.
  b.SetDatum(D(2021, 5, 10));
  EXPECT_EQ(S(b.DatumVon()), QStringLiteral("01.06.2020"));
  EXPECT_EQ(S(b.DatumBis()), QStringLiteral("31.05.2021"));
  b.Next();
  EXPECT_EQ(S(b.DatumVon()), QStringLiteral("01.06.2021"));
  EXPECT_EQ(S(b.DatumBis()), QStringLiteral("31.05.2022"));
  // The first step back undoes Next and the second goes one year before the starting period; a
  // step is twelve months, not one.
  b.Prior();
  b.Prior();
  EXPECT_EQ(S(b.DatumVon()), QStringLiteral("01.06.2019"));
}

TEST_F(DatumButtonFixture, SevenDaysFromTodayWithoutAStep) {
  TqlxDatumButton b;
  b.SetAnzeigeModus(qlxdbm_Next7days);
  // The given date is ignored in this mode: the period runs from the program date, and so Next has
  // no effect either.
  b.SetDatum(D(2019, 7, 1));
  EXPECT_FALSE(b.fBPrior->isEnabled());
  EXPECT_FALSE(b.fBNext->isEnabled());
  EXPECT_EQ(S(b.DatumVon()), QStringLiteral("17.02.2021"));
  EXPECT_EQ(S(b.DatumBis()), QStringLiteral("24.02.2021"));
  // DaysBetween is the difference of the two dates, 24 - 17 = 7; counted with both ends the period
  // has eight days.
  EXPECT_EQ(b.DaysBetween(), 7);
  b.Next();
  EXPECT_EQ(S(b.DatumVon()), QStringLiteral("17.02.2021"));
}

TEST_F(DatumButtonFixture, AModeChangeStartsToday) {
  TqlxDatumButton b;
  b.SetAnzeigeModus(qlxdbm_Woche);
  b.SetDatum(D(2021, 1, 27)); // a week in January
  // The January anchor is dropped on the change; had it been kept, the caption would read 01/2021.
  b.SetAnzeigeModus(qlxdbm_Monat);
  EXPECT_EQ(b.CaptionAsString(), QStringLiteral("02/2021"));
}

TEST_F(DatumButtonFixture, SqlCondition) {
  TqlxDatumButton b;
  b.SetAnzeigeModus(qlxdbm_Tag);
  // The fraction 0.75 is 18:00 and must not appear in the condition. The column is cast to a date
  // as well, so records from later on the last day still fall within BETWEEN.
  b.SetDatum(D(2021, 2, 17) + 0.75);
  EXPECT_EQ(b.GetSQLFIBFilterDateBetween(QStringLiteral("RE_DATUM")),
            QStringLiteral("(CAST(RE_DATUM AS DATE) BETWEEN \"2021/02/17\" AND \"2021/02/17\")"));
  EXPECT_EQ(b.VonAsSQL(), QStringLiteral("\"2021/02/17\""));
  b.SetAnzeigeModus(qlxdbm_Monat);
  EXPECT_EQ(b.GetSQLFIBFilterDateBetween(QStringLiteral("RE_DATUM")),
            QStringLiteral("(CAST(RE_DATUM AS DATE) BETWEEN \"2021/02/01\" AND \"2021/02/28\")"));
  b.SetAnzeigeModus(qlxdbm_Nop);
  // Without a period the condition is an empty string, so a caller has to leave it out instead of
  // joining it with AND.
  EXPECT_EQ(b.GetSQLFIBFilterDateBetween(QStringLiteral("RE_DATUM")), QString());
  EXPECT_FALSE(b.isMitZeitraum());
}

TEST_F(DatumButtonFixture, SetZeitraumWithoutRecalculationOrEvent) {
  TqlxDatumButton b;
  b.show();
  int ereignisse = 0;
  b.OnDatumChanged = [&](TDateTime&) { ++ereignisse; };
  // The dates run from a Wednesday to a Tuesday and are not aligned to the calendar week. Since
  // nothing is recalculated, the caption also keeps the text from before the call.
  b.SetZeitraum(QStringLiteral("03.03.2021"), QStringLiteral("09.03.2021"), qlxdbm_Woche);
  EXPECT_EQ(ereignisse, 0);
  EXPECT_EQ(S(b.Datum()), QStringLiteral("03.03.2021"));
  EXPECT_EQ(S(b.DatumBis()), QStringLiteral("09.03.2021"));
  EXPECT_EQ(b.CaptionAsString(), QStringLiteral("02/2021"));
  EXPECT_EQ(b.DaysBetween(), 6);
  EXPECT_TRUE(b.DateBetween(D(2021, 3, 9)));
  EXPECT_FALSE(b.DateBetween(D(2021, 3, 10)));
}

// Texts of the visible actions in menu order, so a comparison checks selection and order together.
QStringList Sichtbar(const TqlxDatumButton& b) {
  QStringList out;
  for (QAction* a : b.PopupMenu()->actions())
    if (a->isVisible())
      out << a->text();
  return out;
}

TEST_F(DatumButtonFixture, ThePopupStaysHiddenUntilTheChoiceIsOffered) {
  TqlxDatumButton b;
  EXPECT_TRUE(Sichtbar(b).isEmpty());
  b.ZeitraumWahlAnbieten();
  EXPECT_EQ(Sichtbar(b),
            (QStringList{"Zeitraum ein Jahr", "Zeitraum ein halbes Jahr", "Zeitraum ein Quartal", "Zeitraum ein Monat",
                         "Zeitraum vom 02. bis 01.", "Zeitraum vom 15. bis 14.", "Zeitraum eine Woche",
                         "Zeitraum ein Tag", "Zeitraum ein Kindergartenhalbjahr", "Zeitraum ein Kindergartenjahr",
                         "Zeitraum 12 Monate", "Zeitraum 13 Monate", "freier Zeitraum"}));
  b.SetEnabled_OhneZeitraum(true);
  b.SetEnabled_NextAbHeute(true);
  // The two options add eight entries to the thirteen above.
  EXPECT_EQ(Sichtbar(b).size(), 21);
  EXPECT_EQ(Sichtbar(b).first(), QStringLiteral("ohne Zeitraum"));
  // Takes precedence over the two options switched on before: the menu becomes empty although they
  // were not withdrawn.
  b.SetEnabled_ZeitraumWechsel(false);
  EXPECT_TRUE(Sichtbar(b).isEmpty());
}

TEST_F(DatumButtonFixture, APopupChoiceSetsTheModeAndWidens) {
  TqlxDatumButton b;
  b.ZeitraumWahlAnbieten();
  b.SetBBHeuteWidth(80);
  // trigger runs the action as a user's choice would, without opening the menu.
  b.PopupItem(qlxdbm_13Monate)->trigger();
  EXPECT_EQ(b.AnzeigeModus(), qlxdbm_13Monate);
  // The caption of two months needs more room, so the width grows from 80 to 100. It does not
  // shrink again when the shorter quarter caption follows.
  EXPECT_EQ(b.BBHeuteWidth(), 100);
  EXPECT_TRUE(b.PopupItem(qlxdbm_13Monate)->isChecked());
  EXPECT_FALSE(b.PopupItem(qlxdbm_Monat)->isChecked());
  EXPECT_EQ(b.CaptionAsString(), QStringLiteral("02/2020-02/2021"));
  b.PopupItem(qlxdbm_Quartal)->trigger();
  EXPECT_EQ(b.CaptionAsString(), QStringLiteral("I/2021"));
  EXPECT_EQ(b.BBHeuteWidth(), 100);
}

TEST_F(DatumButtonFixture, DisableModusKleinerDisablesTheShorterModes) {
  TqlxDatumButton b;
  b.ZeitraumWahlAnbieten(true, true);
  // Week, day and the mode without a period are disabled. Month and Next7days stay enabled in this
  // table although they are shorter than a quarter, so a change to the comparison has to keep
  // these two.
  b.DisableModusKleiner(qlxdbm_Quartal);
  struct E {
    TqlxDatumButtonModus m;
    bool enabled;
  };
  const E erwartet[] = {{qlxdbm_Jahr, true},          {qlxdbm_Halbjahr, true},    {qlxdbm_KitaJahr, true},
                        {qlxdbm_KitaHalbJahr, true},  {qlxdbm_12Monate, true},    {qlxdbm_13Monate, true},
                        {qlxdbm_Quartal, true},       {qlxdbm_Woche, false},      {qlxdbm_Tag, false},
                        {qlxdbm_FreierZeitraum, true}, {qlxdbm_Nop, false},       {qlxdbm_Next7days, true},
                        {qlxdbm_Monat, true}};
  for (const E& e : erwartet)
    EXPECT_EQ(b.PopupItem(e.m)->isEnabled(), e.enabled) << int(e.m);
  // With a limit among the modes counted from today, 6 months is disabled while 12 and 13 remain,
  // and the free period is no longer offered.
  b.DisableModusKleiner(qlxdbm_Next12Month);
  EXPECT_FALSE(b.PopupItem(qlxdbm_Next6Month)->isEnabled());
  EXPECT_TRUE(b.PopupItem(qlxdbm_Next12Month)->isEnabled());
  EXPECT_TRUE(b.PopupItem(qlxdbm_Next13Month)->isEnabled());
  EXPECT_FALSE(b.PopupItem(qlxdbm_FreierZeitraum)->isEnabled());
  b.SetEnabled_NextAbHeute(false);
  b.DisableModusKleiner(qlxdbm_Nop);
  EXPECT_FALSE(b.PopupItem(qlxdbm_Next7days)->isEnabled());
}

// Types a date into an edit with the keyboard.
void Tippen(TkqvcxDateEdit* edit, const char* text) {
  // The selection makes the first key replace the old date; otherwise the text would be inserted
  // into it.
  edit->selectAll();
  QTest::keyClicks(edit, QString::fromLatin1(text));
}

TEST_F(DatumButtonFixture, TheFreePeriodDialogChecksItsInput) {
  TqlxDatumButton b;
  b.ZeitraumWahlAnbieten();
  Tql7EingabeVonBis* dlg = ql7EingabeVonBis();
  const QString ungueltig = QString::fromUtf8("Es muss ein gültiger Zeitraum eingegeben werden.");
  // The steps run while the dialog is open, inside the trigger call below. The ASSERT leaves just
  // this lambda, not the test.
  test::Drehbuch drehbuch(dlg, {[&](QDialog* d) {
                                  ASSERT_TRUE(QTest::qWaitForWindowActive(d));
                                  auto* f = static_cast<Tql7EingabeVonBis*>(d);
                                  EXPECT_TRUE(f->ed_Von->hasFocus());
                                  EXPECT_EQ(f->ed_Von->Date(), D(2021, 2, 1)); // the current period
                                  Tippen(f->ed_Von, "10.03.2021");
                                  Tippen(f->ed_Bis, "01.03.2021");
                                  // F2 confirms the input. The end lies before the start, so the
                                  // dialog stays open and shows a message.
                                  QTest::keyClick(f->ed_Bis, Qt::Key_F2);
                                  EXPECT_TRUE(f->isVisible());
                                  EXPECT_EQ(ui.lastText(), ungueltig);
                                  Tippen(f->ed_Bis, "10.03.2021"); // equal is refused too
                                  QTest::keyClick(f->ed_Bis, Qt::Key_F2);
                                  EXPECT_TRUE(f->isVisible());
                                  // Two boxes for two refusals: the equal dates produced a message
                                  // of their own.
                                  EXPECT_EQ(ui.boxes.size(), 2u);
                                  Tippen(f->ed_Bis, "20.03.2021");
                                  QTest::keyClick(f->ed_Bis, Qt::Key_F2);
                                }});
  // Returns after the script has closed the dialog, so the accepted period can be checked straight
  // away.
  b.PopupItem(qlxdbm_FreierZeitraum)->trigger();
  EXPECT_EQ(b.AnzeigeModus(), qlxdbm_FreierZeitraum);
  EXPECT_EQ(b.VonBisAsString(), QStringLiteral("10.03.2021 - 20.03.2021"));
  EXPECT_EQ(b.CaptionAsString(), QStringLiteral("10.03.2021-20.03.2021"));
  EXPECT_EQ(S(b.Datum()), QStringLiteral("10.03.2021"));
  // A free period has no natural length to step by, so the forward arrow is off.
  EXPECT_FALSE(b.fBNext->isEnabled());
}

TEST_F(DatumButtonFixture, CancellingTheFreePeriodChangesNothing) {
  TqlxDatumButton b;
  b.ZeitraumWahlAnbieten();
  test::Drehbuch drehbuch(ql7EingabeVonBis(), {[](QDialog* d) { static_cast<Tql7EingabeVonBis*>(d)->bb_Cancel->click(); }});
  b.PopupItem(qlxdbm_FreierZeitraum)->trigger();
  EXPECT_EQ(b.AnzeigeModus(), qlxdbm_Monat);
  // Triggering a checkable action changes its mark before the dialog opens, so cancelling has to
  // take the mark back as well.
  EXPECT_FALSE(b.PopupItem(qlxdbm_FreierZeitraum)->isChecked());
  EXPECT_EQ(b.CaptionAsString(), QStringLiteral("02/2021"));
}

TEST_F(DatumButtonFixture, TheMiddleButtonInAFreePeriodOpensTheDialog) {
  TqlxDatumButton b;
  b.show();
  b.SetZeitraum(QStringLiteral("03.03.2021"), QStringLiteral("09.04.2021"), qlxdbm_FreierZeitraum);
  TDateTime gezeigtVon = 0, gezeigtBis = 0;
  test::Drehbuch drehbuch(ql7EingabeVonBis(), {[&](QDialog* d) {
                            // The values are copied out during the script and compared after the
                            // click returns. They show that the dialog opens with the button's
                            // period and not with the current month.
                            auto* f = static_cast<Tql7EingabeVonBis*>(d);
                            gezeigtVon = f->ed_Von->Date();
                            gezeigtBis = f->ed_Bis->Date();
                            f->bb_Cancel->click();
                          }});
  // In a free period the middle button opens the dialog, whereas in month mode it goes back to
  // today.
  QTest::mouseClick(b.fBHeute, Qt::LeftButton);
  EXPECT_EQ(S(gezeigtVon), QStringLiteral("03.03.2021"));
  EXPECT_EQ(S(gezeigtBis), QStringLiteral("09.04.2021"));
  EXPECT_EQ(S(b.DatumVon()), QStringLiteral("03.03.2021")); // cancelled: unchanged
  EXPECT_EQ(S(b.DatumBis()), QStringLiteral("09.04.2021"));
}

// Every mode comes back from the settings component with its period.
class Einstellungen : public DatumButtonFixture, public ::testing::WithParamInterface<int> {};

TEST_P(Einstellungen, ModeAndPeriodComeBack) {
  const auto modus = static_cast<TqlxDatumButtonModus>(GetParam());
  QTemporaryDir dir;
  const QString ini = dir.filePath(QStringLiteral("z.ini"));
  QString von, bis, caption;
  {
    // This form is destroyed at the end of the block, so the second one can get its values from
    // the file alone.
    TfrmZeitraumTest form;
    auto* b = new TqlxDatumButton(&form);
    // Both forms give the button the same object name and the tag 99 that TagInclusive selects, so
    // that the stored entry belongs to the second button too.
    b->setObjectName(QStringLiteral("bb_Zeitraum"));
    SetTag(b, 99);
    // The bounds of a free period cannot be derived from one date, so they are given directly.
    if (modus == qlxdbm_FreierZeitraum) {
      b->SetZeitraum(QStringLiteral("03.03.2021"), QStringLiteral("09.04.2021"), qlxdbm_FreierZeitraum);
    } else {
      b->SetAnzeigeModus(modus);
      // May 2020 lies away from the program date, so in modes that follow the anchor a load
      // restoring just the mode would yield different dates.
      b->SetDatum(D(2020, 5, 10));
    }
    von = S(b->DatumVon());
    bis = S(b->DatumBis());
    caption = b->CaptionLangAsString();
    TqlxParameter par(&form);
    par.DateiName = ini;
    par.TagInclusive = 99;
    par.Speichern();
  }
  TfrmZeitraumTest form;
  auto* b = new TqlxDatumButton(&form);
  b->setObjectName(QStringLiteral("bb_Zeitraum"));
  SetTag(b, 99);
  TqlxParameter par(&form);
  par.DateiName = ini;
  par.TagInclusive = 99;
  par.Laden();
  EXPECT_EQ(b->AnzeigeModus(), modus);
  EXPECT_EQ(S(b->DatumVon()), von);
  EXPECT_EQ(S(b->DatumBis()), bis);
  EXPECT_EQ(b->CaptionLangAsString(), caption);
}

// Range excludes its upper bound, so modes 0 to qlxdbm_Anzahl - 1 run; a mode added before that
// end marker is covered without a change here.
INSTANTIATE_TEST_SUITE_P(AlleModi, Einstellungen, ::testing::Range(0, qlxdbm_Anzahl));

} // namespace
} // namespace quendrel::controls

#include "test_ql7_DatumButton.moc"

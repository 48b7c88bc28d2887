// The main window on the application's test database, driven through its menu the way a user
// works: the first screen, the menu, admin mode, the backup rule at close, the font size, clearing
// the database, the jump to the invoice list and the start page's content.

#include "app/main/am_Main.h"

#include "app/data/common/dm_Get.h"
#include "app/data/database/ModulRegister.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/main/am_Anfang.h"
#include "app/rechnungsliste/angebote.h"
#include "app/rechnungsliste/rechnungen.h"
#include "app/data/rights/dm_Recht.h"
#include "app/data/settings/dm_Par.h"
#include "app/data/start/DatenbankStart.h"
#include "base/core/CommandLine.h"
#include "base/core/WindowMessages.h"
#include "base/db/FbDataSet.h"
#include "base/sys/Kqv_ini.h"
#include "base/sys/ql7_sys.h"
#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "controls/forms/kqvEdit.h"
#include "controls/frames/kqvFrameContainer.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "controls/textview/rv_Minimal.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

namespace {

// The settings, backup and restore dialogs as the main window sees them: each call is counted,
// the backup's and restore's answers are given by the test, and `beimAufruf` runs inside the call.
class Dialoge : public IMainDialoge {
public:
  // The counters are raised before the hook runs, so `beimAufruf` already sees the current call
  // counted. They grow for the whole test; one that counts per round has to put them back to 0
  // itself.
  int einstellungen = 0;
  int datensicherungen = 0;
  int wiederherstellungen = 0;
  // False until a test says otherwise: a backup or restore that was offered then counts as not
  // made, which is why the close test still finds the wish stored after the dialog ran.
  bool datensicherungGelingt = false;
  bool wiederherstellungGelingt = false;
  // May stay empty, and calling an empty std::function throws, so each override tests it first. A
  // hook that captures locals by reference must be cleared before those locals go out of scope.
  std::function<void()> beimAufruf;

  void Einstellungen() override {
    ++einstellungen;
    if (beimAufruf)
      beimAufruf();
  }
  bool Datensicherung() override {
    ++datensicherungen;
    if (beimAufruf)
      beimAufruf();
    // Read after the hook has run, so a hook could still change the answer of the very call it
    // runs in.
    return datensicherungGelingt;
  }
  bool Wiederherstellen() override {
    ++wiederherstellungen;
    if (beimAufruf)
      beimAufruf();
    return wiederherstellungGelingt;
  }
};

// The test database, a settings file of the test's own, recorded boxes and dialogs, and a main
// window started the way the program starts it.
class Hauptfenster : public ::testing::Test {
protected:
  // The members are built before this body runs, so the database and the recorded boxes already
  // exist here. The variable is redirected before ResetIniFile, so that settings opened from then
  // on are looked up below the temporary folder and not in the user's own.
  Hauptfenster() {
    m_config = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
    base::ResetIniFile();
    SetMainDialoge(&dialoge);
    base::SetEntwickler(false);
    dmRecht().SetAdminDa(false);
  }
  ~Hauptfenster() override {
    // The window goes first, while the dialogs, the boxes and the database it works with still
    // exist; those members are destroyed after this body. Tests that already deleted their window
    // set `w` to null, which makes this delete do nothing.
    delete w;
    SetMainDialoge(nullptr);
    base::SetEntwickler(false);
    // These modules are global and outlive a test. They are dropped here, before the member `db`
    // goes, so the next test does not meet modules that belong to this test's database.
    ResetdmRecht();
    Resetdmget();
    ResetdmFast();
    ResetdmPar();
    // qgetenv returns an empty array both for a missing and for an empty variable, so either case
    // ends as unset.
    if (m_config.isEmpty())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", m_config);
    base::ResetIniFile();
  }

  // Shows the window and waits for its first activation (the first screen is shown then).
  void Starten() {
    // The old pointer is overwritten, so a test that starts several windows must delete each one
    // first and set `w` to null. A failed ASSERT leaves this function but not the calling test.
    w = new Tam_Main;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QCoreApplication::sendPostedEvents();
  }

  // Clicks a main-menu item, or an item of the menu "Optionen".
  void Klick(QAction* a) {
    // A hidden action has no rectangle to click, so a test that expects an action to be missing
    // must check isVisible() and not call this.
    ASSERT_TRUE(a->isVisible()) << a->text().toStdString();
    controls::ProcessPendingEvents(); // the menu bar is laid out anew after a font change
    if (w->mm->actions().contains(a)) {
      QTest::mouseClick(w->mm, Qt::LeftButton, {}, w->mm->actionGeometry(a).center());
    } else {
      // The action is not on the bar itself, so the menu "Optionen" is opened first. The wait is
      // needed because the second click goes to a position inside the popup, which must be on
      // screen by then.
      QTest::mouseClick(w->mm, Qt::LeftButton, {}, w->mm->actionGeometry(w->mi_Optionen->menuAction()).center());
      ASSERT_TRUE(QTest::qWaitForWindowExposed(w->mi_Optionen));
      QTest::mouseClick(w->mi_Optionen, Qt::LeftButton, {}, w->mi_Optionen->actionGeometry(a).center());
    }
    // Delivers what the action posted, so the caller can check the result directly after the
    // click.
    QCoreApplication::sendPostedEvents();
  }

  const char* AktuellesFrame() const {
    // The "-" keeps EXPECT_STREQ comparing two real strings when no screen is shown. The class
    // name is static data of the meta object, so the pointer stays valid after the screen is gone.
    return w->GetAktuellesFrame() ? w->GetAktuellesFrame()->metaObject()->className() : "-";
  }

  QString Par(const QString& name) {
    // `name` must be given in upper case, since only the column side is converted. A parameter
    // without a row reads as an empty string, which the backup tests compare with QString().
    return db.Value(QStringLiteral("SELECT WERT FROM RE_PAR WHERE UPPER(NAME) = '") + name + QStringLiteral("'"));
  }

  // Declared first and therefore destroyed last, so the folder outlives the database, the boxes
  // and the dialogs.
  QTemporaryDir m_dir;
  QByteArray m_config;
  test::AppTestDatenbank db;
  test::RecordingUi ui;
  Dialoge dialoge;
  Tam_Main* w = nullptr;
};

// Full names with namespace, as className() returns them; renaming or moving one of these classes
// breaks the comparison at run time, not at compile time.
const char* const cAnfang = "quendrel::app::Tam_AnfangFrame";
const char* const cRechnungen = "quendrel::app::Tam_Rechnungen";

// Separators become "-", so an expected list also fixes where the groups begin. Hidden actions are
// listed too: the menu test runs without admin or developer mode and still expects "Datenbank
// leeren" and "zzAnfang".
QStringList Texte(const QList<QAction*>& actions) {
  QStringList texte;
  for (QAction* a : actions)
    texte << (a->isSeparator() ? QStringLiteral("-") : a->text());
  return texte;
}

} // namespace

TEST_F(Hauptfenster, TheFirstScreenAndZzAnfangFollowTheDeveloperMode) {
  struct Fall {
    bool entwickler;
    const char* frame;
    const char* caption;
  };
  for (const Fall& f : {Fall{false, cAnfang, "Quendrel  4.2.1038 [Anfang]"},
                        Fall{true, cRechnungen, "Quendrel  4.2.1038 [Rechnungen]"}}) {
    SCOPED_TRACE(f.entwickler);
    // Set before the window exists, because the first screen is chosen when the window is first
    // activated.
    base::SetEntwickler(f.entwickler);
    Starten();
    EXPECT_STREQ(f.frame, AktuellesFrame());
    EXPECT_EQ(f.entwickler, w->ax_zzAnfang->isVisible());
    EXPECT_EQ(QString::fromUtf8(f.caption), w->windowTitle());
    // The invoice list has its place at index 5 whatever came first.
    if (f.entwickler) {
      EXPECT_EQ(w->fc->FindFrame(5), w->GetAktuellesFrame());
    }
    // Each round needs a fresh window for its own first activation; the null keeps the destructor
    // from deleting it a second time.
    delete w;
    w = nullptr;
  }
}

// At its first start the window fits a 1366 x 768 screen with its task bar, and the offer and
// invoice lists show number, project, net and gross whole beside the details.
TEST_F(Hauptfenster, TheFirstStartFitsASmallScreenAndTheDocumentListsShowTheirColumns) {
  Starten();
  // frameGeometry includes the title bar and borders, which take up screen space as well. The
  // height limit comes to 728 pixels.
  EXPECT_LE(w->frameGeometry().width(), 1366);
  EXPECT_LE(w->frameGeometry().height(), 768 - 40);
  for (QAction* a : {w->ax_Angebote, w->ax_Rechnungen}) {
    Klick(a);
    auto* liste = qobject_cast<Tam_AngeboteRechnungen*>(w->GetAktuellesFrame());
    ASSERT_NE(liste, nullptr);
    controls::TcxGridDBTableView* grid = liste->bp->GridView();
    QHeaderView* kopf = grid->horizontalHeader();
    QStringList ganz;
    for (int i = 0; i < kopf->count(); ++i) {
      // The position is relative to the visible part and negative for a column scrolled out to the
      // left. A column counts as whole when both edges are inside: one at 550 with width 80 ends
      // at 630 and is left out of a viewport 600 wide.
      const int links = kopf->sectionViewportPosition(i);
      if (!kopf->isSectionHidden(i) && links >= 0 && links + kopf->sectionSize(i) <= grid->viewport()->width())
        ganz << grid->model()->headerData(i, Qt::Horizontal).toString();
    }
    // The two lists share their class, and RArt() tells them apart: 1 is the offer list, whose
    // number column has its own heading.
    const QString nummer = liste->RArt() == 1 ? QStringLiteral("Angebotsnummer") : QStringLiteral("Rechnungsnummer");
    for (const QString& spalte : {nummer, QStringLiteral("Projekt"), QStringLiteral("Netto"), QStringLiteral("Brutto")})
      EXPECT_TRUE(ganz.contains(spalte)) << spalte.toStdString() << " not whole in: " << ganz.join(", ").toStdString();
  }
}

TEST_F(Hauptfenster, TheMenuListsTheScreensThenTheOptions) {
  Starten();
  EXPECT_EQ((QStringList{"Anfang", "Artikel", "Lieferanten", "Kunden", "Angebote", "Rechnungen", "zzAnfang",
                         "Optionen"}),
            Texte(w->mm->actions()));
  EXPECT_EQ((QStringList{"Einstellungen", "Druckvorlagen aktualisieren", "Schriftgröße", "-",
                         "Unbenutzte Artikel löschen", "Datenbank leeren", "-", "Datensicherung (Backup)",
                         "Wiederherstellen der Daten (Restore)", "Datenbank-Inspektor", "-", "Admin anmelden"}),
            Texte(w->mi_Optionen->actions()));

  // Each screen item shows its screen; every screen is created once and kept.
  struct Fall {
    // The start page is already in front after Starten(), so it comes last; this way each click
    // has to change the screen. A null caption means the title is not checked.
    QAction* a;
    const char* frame;
    const char* caption;
  };
  for (const Fall& f : {Fall{w->ax_Angebote, "quendrel::app::Tam_Angebote", "Angebote"},
                        Fall{w->ax_Rechnungen, cRechnungen, "Rechnungen"},
                        Fall{w->ax_Kunden, "quendrel::app::Tam_Kunden", nullptr},
                        Fall{w->ax_Lieferanten, "quendrel::app::Tam_Lieferanten", nullptr},
                        Fall{w->ax_Artikel, "quendrel::app::Tam_Artikel", nullptr},
                        Fall{w->ax_Anfang, cAnfang, "Anfang"}}) {
    SCOPED_TRACE(f.frame);
    Klick(f.a);
    EXPECT_STREQ(f.frame, AktuellesFrame());
    if (f.caption) {
      EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral(" [%1]").arg(QString::fromUtf8(f.caption))))
          << w->windowTitle().toStdString();
    }
  }
  int erzeugt = 0;
  w->fc->ForEach([&](controls::TkqvFrame*) { ++erzeugt; });
  // Six screens for six clicks, although the start page was shown twice: at the start and by the
  // last click. A seventh would mean that a screen was made anew instead of being reused.
  EXPECT_EQ(6, erzeugt);
}

TEST_F(Hauptfenster, AdminAnmeldenTwiceShowsThenHidesTheAdminActions) {
  Starten();
  QAction* const adminAktionen[] = {w->ax_InspektorDB, w->ax_LoescheUnbenutzteArtikel, w->ax_ZapZap};
  // Both rounds use the same window, so the second click has to undo the first. The login action
  // itself must stay visible, or admin mode could not be reached or left through the menu.
  for (bool an : {true, false}) {
    SCOPED_TRACE(an);
    Klick(w->ax_Admin);
    EXPECT_EQ(an, dmRecht().AdminDa());
    EXPECT_EQ(an, w->ax_Admin->isChecked());
    for (QAction* a : adminAktionen)
      EXPECT_EQ(an, a->isVisible()) << a->text().toStdString();
    EXPECT_TRUE(w->ax_Admin->isVisible());
  }
  EXPECT_TRUE(ui.boxes.empty()); // no access code is asked for
}

TEST_F(Hauptfenster, TheSettingsDialogLeavesTheMenuMatchingTheAdminMode) {
  Starten();
  Klick(w->ax_Admin);
  ASSERT_TRUE(w->ax_ZapZap->isVisible());
  // The settings dialog reloads the rights, which puts admin mode back to its start value.
  dialoge.beimAufruf = [] { dmRecht().qlxRefresh(); };
  Klick(w->ax_ParGlobal);
  EXPECT_EQ(1, dialoge.einstellungen);
  EXPECT_FALSE(dmRecht().AdminDa());
  EXPECT_FALSE(w->ax_Admin->isChecked());
  for (QAction* a : {w->ax_InspektorDB, w->ax_LoescheUnbenutzteArtikel, w->ax_ZapZap})
    EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
}

TEST_F(Hauptfenster, ClosingWritesTheWishForABackupOnlyAfterAChangeAndOffersTheDueBackup) {
  struct Fall {
    const char* name;
    bool datenGeaendert;      // a WM_USER+5 arrives during the run
    bool sicherungBeimBeenden; // DATENSICHERUNG_BEIM_BEENDEN
    QString gewuenschtVorher; // DATENSICHERUNG_GEWUENSCHT_AM from an earlier run
    QString gewuenschtNachher;
    int datensicherungen;
  };
  // A constant works as the expected time stamp because the test database runs on a fixed clock.
  const QString heute = QStringLiteral("15.06.2021 12:00:00");
  const QString gestern = QStringLiteral("14.06.2021 17:30:00");
  // The third case shows that an old wish is enough for the offer and keeps its own time stamp:
  // yesterday's 17:30 is not replaced by today's 12:00. The second shows that the wish is stored
  // even when the backup at close is switched off.
  const Fall faelle[] = {
      {"nothing changed", false, false, {}, {}, 0},
      {"a change, backup at close off", true, false, {}, heute, 0},
      {"an unsaved change of an earlier run", false, true, gestern, gestern, 1},
      {"a change, backup at close on", true, true, {}, heute, 1},
  };
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    db.Exec(QStringLiteral("DELETE FROM RE_PAR WHERE NAME LIKE 'DATENSICHERUNG%'"));
    dmPar().setString(QStringLiteral("DATENSICHERUNG_BEIM_BEENDEN"),
                      f.sicherungBeimBeenden ? QStringLiteral("J") : QStringLiteral("N"));
    if (!f.gewuenschtVorher.isEmpty())
      dmPar().setString(QStringLiteral("DATENSICHERUNG_GEWUENSCHT_AM"), f.gewuenschtVorher);
    dialoge.datensicherungen = 0;
    Starten();
    // Leaves the start page, so that finding it in front inside the dialog call proves that the
    // window disconnected first.
    Klick(w->ax_Kunden);
    if (f.datenGeaendert) {
      base::qlxPostToMainForm(base::WM_QLX_DATENGEAENDERT);
      QCoreApplication::sendPostedEvents();
    }
    // The backup dialog comes after everything was disconnected, and everything is disconnected
    // again after it.
    bool getrenntVorher = false;
    // An open transaction makes disconnecting observable: it must have ended when the dialog is
    // called. The hook then opens another one, whose end after close() proves the second
    // disconnect.
    dmFast().tr().Start();
    dialoge.beimAufruf = [&] {
      getrenntVorher = !dmFast().tr().InTransaction() && QString::fromLatin1(AktuellesFrame()) == cAnfang;
      dmFast().tr().Start();
    };
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(f.gewuenschtNachher, Par(QStringLiteral("DATENSICHERUNG_GEWUENSCHT_AM")));
    EXPECT_EQ(f.datensicherungen, dialoge.datensicherungen);
    if (f.datensicherungen) {
      EXPECT_TRUE(getrenntVorher);
      EXPECT_FALSE(dmFast().tr().InTransaction());
    } else if (dmFast().tr().InTransaction()) {
      dmFast().tr().Rollback();
    }
    // The hook refers to `getrenntVorher`, which ends with this round.
    dialoge.beimAufruf = nullptr;
    delete w;
    w = nullptr;
  }
  // The window's settings went to its section of the settings file.
  EXPECT_EQ(8, base::GetIniFile().ReadInteger(QStringLiteral("Tam_Main"), QStringLiteral("qlxFontSize"), -1));
}

TEST_F(Hauptfenster, TheBackupActionClearsTheChangeOnlyAfterABackupWasMade) {
  for (bool gelingt : {false, true}) {
    SCOPED_TRACE(gelingt);
    db.Exec(QStringLiteral("DELETE FROM RE_PAR WHERE NAME LIKE 'DATENSICHERUNG%'"));
    dialoge.datensicherungGelingt = gelingt;
    Starten();
    base::qlxPostToMainForm(base::WM_QLX_DATENGEAENDERT);
    QCoreApplication::sendPostedEvents();
    Klick(w->ax_Kunden);
    Klick(w->ax_Backup);
    EXPECT_EQ(1, dialoge.datensicherungen);
    EXPECT_STREQ(cAnfang, AktuellesFrame()); // disconnected first
    // Checked before close(), since closing is what writes the wish to the database. After a
    // failed backup the change still counts as unsaved, and the stored time stamp below confirms
    // it.
    EXPECT_EQ(!gelingt, w->qlxDatensicherungGewuenscht());
    w->close();
    EXPECT_EQ(gelingt ? QString() : QStringLiteral("15.06.2021 12:00:00"),
              Par(QStringLiteral("DATENSICHERUNG_GEWUENSCHT_AM")));
    // Put back after close(), so that a dialog call made while closing is not counted in the next
    // round.
    dialoge.datensicherungen = 0;
    delete w;
    w = nullptr;
  }
}

TEST_F(Hauptfenster, TheStartPagesBackupButtonNeitherDisconnectsNorClearsTheChange) {
  Starten();
  auto* anfang = qobject_cast<Tam_AnfangFrame*>(w->GetAktuellesFrame());
  ASSERT_TRUE(anfang);
  base::qlxPostToMainForm(base::WM_QLX_DATENGEAENDERT);
  QCoreApplication::sendPostedEvents();
  // The backup succeeds here on purpose: the change stays marked although the dialog returned
  // true, unlike with the menu action. The transaction opened next shows that nothing is
  // disconnected either.
  dialoge.datensicherungGelingt = true;
  dmFast().tr().Start();
  QTest::mouseClick(anfang->bb_Backup, Qt::LeftButton);
  EXPECT_EQ(1, dialoge.datensicherungen);
  EXPECT_TRUE(dmFast().tr().InTransaction());
  EXPECT_TRUE(w->qlxDatensicherungGewuenscht());
  dmFast().tr().Rollback();
}

TEST_F(Hauptfenster, DisconnectingCreatesNoModuleToDisconnectIt) {
  Starten();
  // Dropped after the start, so neither module exists when the screens change. Going back to the
  // start page disconnects, and that must not create a module just to close it.
  ResetdmFast();
  ResetdmPar();
  Klick(w->ax_Lieferanten);
  Klick(w->ax_Anfang);
  EXPECT_STREQ(cAnfang, AktuellesFrame());
  // ModulVorhanden is asked instead of calling dmFast() or dmPar(), because those calls could
  // themselves create what is being looked for.
  EXPECT_FALSE(ModulVorhanden<TdmFast>());
  EXPECT_FALSE(ModulVorhanden<TdmPar>());
}

TEST_F(Hauptfenster, TheRestoreClosesTheWindowOnlyAfterASuccessfulRestore) {
  for (bool gelingt : {false, true}) {
    SCOPED_TRACE(gelingt);
    dialoge.wiederherstellungGelingt = gelingt;
    Starten();
    Klick(w->ax_Restore);
    EXPECT_EQ(!gelingt, w->isVisible());
    delete w;
    w = nullptr;
  }
  // The counter is not put back between the rounds, so 2 stands for one call in each.
  EXPECT_EQ(2, dialoge.wiederherstellungen);
}

TEST_F(Hauptfenster, WithoutItsDialogsTheWindowSaysTheFunctionIsNotSupported) {
  // Takes back what the fixture's constructor registered.
  SetMainDialoge(nullptr);
  Starten();
  dmRecht().SetAdminDa(true);
  for (QAction* a : {w->ax_ParGlobal, w->ax_Backup, w->ax_Restore}) {
    SCOPED_TRACE(a->text().toStdString());
    ui.boxes.clear();
    Klick(a);
    ASSERT_EQ(1u, ui.boxes.size());
    EXPECT_EQ(QStringLiteral("Die ausgewählte Funktion\rwird in dieser Programmversion nicht unterstützt."),
              ui.boxes[0].text);
    // Matters most for the restore: without a dialog nothing was restored, so the window must not
    // close as it does after a success.
    EXPECT_TRUE(w->isVisible());
  }
}

TEST_F(Hauptfenster, TheFontSizeTakesOnly8To48) {
  struct Fall {
    const char* eingabe;
    int schrift;         // the window's font size afterwards
    const char* meldung; // the input dialog's refusal, empty for none
  };
  const Fall faelle[] = {
      {"20", 20, ""},
      {"48", 48, ""},
      {"49", 48, "Der Wert darf maximal 48 betragen."},
      {"8", 8, ""},
      {"7", 8, "Der Wert muss mindestens 8 betragen."},
  };
  Starten();
  // Fetched before the timer starts, so the timer's function has the dialog to look at before the
  // menu action shows it.
  controls::Tam_EingabeKqvEdit* dialog = controls::am_EingabeKqvEdit();
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.eingabe);
    // No case expects 12, so a size that was never changed cannot pass as a result.
    w->SetqlxFontSize(12);
    ui.boxes.clear();
    // Types the value and clicks OK; a refused value is put to its bound, which the second OK
    // accepts.
    int runden = 0;
    // Klick() does not return while the input dialog is open, so the typing has to come from a
    // timer that runs in the dialog's event loop. For "49" the first tick types and presses OK,
    // the refusal is recorded and the value becomes 48; the next tick finds the dialog still
    // visible and just presses OK.
    QTimer tipper;
    tipper.setInterval(20);
    QObject::connect(&tipper, &QTimer::timeout, [&] {
      if (!dialog->isVisible())
        return;
      if (runden++ == 0) {
        QTest::keyClick(dialog->ed, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(dialog->ed, QString::fromLatin1(f.eingabe));
      }
      QTest::mouseClick(dialog->bb_OK, Qt::LeftButton);
    });
    tipper.start();
    Klick(w->ax_FontSize);
    tipper.stop();
    EXPECT_EQ(f.schrift, w->qlxFontSize());
    EXPECT_EQ(f.schrift, w->font().pointSize());
    EXPECT_EQ(QString::fromUtf8(f.meldung), ui.lastText());
  }
}

TEST_F(Hauptfenster, DatenbankLeerenAsksAndOnNoDoesNothing) {
  db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ) VALUES (9001, 'X-1', 'Schraube')"));
  const QString zaehlen = QStringLiteral("SELECT COUNT(*) FROM RE_ARTIKEL");
  // Set before the start, so the action is already visible when the menu is first used.
  dmRecht().SetAdminDa(true);
  Starten();
  Klick(w->ax_Kunden);
  ui.boxAnswers = {base::MsgResult::No};
  Klick(w->ax_ZapZap);
  ASSERT_EQ(1u, ui.boxes.size());
  EXPECT_EQ(QStringLiteral("Wollen Sie wirklich alle Daten löschen?"), ui.boxes[0].text);
  EXPECT_EQ(base::MsgButtons::YesNo, ui.boxes[0].buttons);
  // With No as the default, pressing Enter without reading does not delete the data.
  EXPECT_EQ(base::MsgResult::No, ui.boxes[0].defaultButton);
  EXPECT_EQ(QStringLiteral("1"), db.Value(zaehlen));
  EXPECT_STRNE(cAnfang, AktuellesFrame()); // nothing was disconnected

  ui.boxAnswers = {base::MsgResult::Yes};
  Klick(w->ax_ZapZap);
  EXPECT_EQ(QStringLiteral("0"), db.Value(zaehlen));
  EXPECT_STREQ(cAnfang, AktuellesFrame());
}

TEST_F(Hauptfenster, DatenbankInspektorShowsTheStartPage) {
  dmRecht().SetAdminDa(true);
  Starten();
  // From the start page the check below would pass even if the action did nothing.
  Klick(w->ax_Kunden);
  Klick(w->ax_InspektorDB);
  EXPECT_STREQ(cAnfang, AktuellesFrame());
}

TEST_F(Hauptfenster, AJumpToAnInvoiceShowsTheInvoiceListWithThatInvoice) {
  // Two invoices, so that a record count of 1 proves the list was narrowed to the one asked for.
  db.Beleg(7, QStringLiteral("R-2021-0007"));
  db.Beleg(8, QStringLiteral("R-2021-0008"));
  Starten();
  Datenbank().qlxJump(cJumpRechnung, 7);
  QCoreApplication::sendPostedEvents();
  ASSERT_STREQ(cRechnungen, AktuellesFrame());
  auto* liste = qobject_cast<Tam_Rechnungen*>(w->GetAktuellesFrame());
  EXPECT_EQ(7, liste->qlxJumpID());
  // Reads the whole result first, so the count cannot be 1 merely because further rows were not
  // fetched yet.
  liste->dt->FetchAll();
  ASSERT_EQ(1, liste->dt->RecordCount());
  EXPECT_EQ(7, liste->AktuelleID());
  // The other kinds do nothing.
  Klick(w->ax_Kunden);
  // The same number 7 with another kind: the customer list must stay in front, although an invoice
  // with this ID exists.
  Datenbank().qlxJump(cJumpArtikel, 7);
  QCoreApplication::sendPostedEvents();
  EXPECT_STREQ("quendrel::app::Tam_Kunden", AktuellesFrame());
}

TEST_F(Hauptfenster, TheStartPageShowsTheFirmTheConnectionAndTheVersion) {
  // Creates the row with ART = 0 that the UPDATE then fills; without it the UPDATE would change
  // nothing. Both come before Starten(), so the page finds the data when it is first shown.
  InitStammdaten(Datenbank()); // the own address, as the start creates it
  db.Exec(QStringLiteral("UPDATE RE_ADRESSEN SET FF_01 = 'Muster GmbH', FF_02 = 'Hauptstraße 1', "
                         "FF_03 = '12345 Musterstadt' WHERE ART = 0"));
  Starten();
  auto* anfang = qobject_cast<Tam_AnfangFrame*>(w->GetAktuellesFrame());
  ASSERT_TRUE(anfang && anfang->frvStatus);
  QStringList texte;
  QStringList bilder;
  for (const controls::TRichViewItem& item : anfang->frvStatus->Items()) {
    if (item.Art == controls::rvaText)
      texte << item.Text;
    else if (item.Art == controls::rvaStrich)
      texte << QStringLiteral("---");
    else
      bilder << item.Text;
  }
  // The connect string may wrap over several lines of its column.
  const int verbunden = int(texte.indexOf(QStringLiteral("Verbunden mit")));
  const int version = int(texte.indexOf(QStringLiteral("Programmversion")));
  // indexOf gives -1 for a missing heading, which would make the ranges below meaningless.
  ASSERT_TRUE(verbunden >= 0 && version > verbunden) << texte.join(QLatin1Char('|')).toStdString();
  // With "Verbunden mit" at 5 and "Programmversion" at 8 this takes the two entries 6 and 7 and
  // joins them without a separator, giving back the unwrapped connect string.
  EXPECT_EQ(Datenbank().VerbundenMit(), texte.mid(verbunden + 1, version - verbunden - 1).join(QString()));
  EXPECT_EQ((QStringList{"Firma", "Muster GmbH", "Hauptstraße 1", "12345 Musterstadt", "---"}), texte.mid(0, verbunden));
  // mid() without a length runs to the end, so nothing may follow the last rule.
  EXPECT_EQ((QStringList{"Programmversion", "Fileversion: 4.2.1038.0 / Productversion: 4.2.1038.0", "---",
                         "Datenbanktools", "FIB", "---"}),
            texte.mid(version));
  EXPECT_EQ(QStringList{QStringLiteral("imTarlowLogo")}, bilder);
  EXPECT_EQ(QStringLiteral("Anfang"), anfang->frvStatus->Druckjobname);
}

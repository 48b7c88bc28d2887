// The start road in this process up to the main window: after a connected start the main window
// opens with the start page, and closing it ends the road with exit code 0, its settings saved and
// every window and module freed.
//
// The program's end after a full round: a child process starts the program as main() does, with
// real windows and boxes, opens every window and dialog that the menus and the lists' buttons
// reach (by their German texts, as a user works), closes each and then the main window. It must
// end with exit code 0 and, in the sanitizer build, without any fault or leak found. Before, a
// dialog kept in the module registry was also freed with the other parentless windows at the end
// of the event loop, and the registry freed it again.

#include "app/main/ProgrammStart.h"

#include "app/adressen/adressen_Eingabe.h"
#include "app/artikel/artikel_Eingabe.h"
#include "app/data/common/dm_OT.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/main/ProgrammDienste.h"
#include "app/main/am_Main.h"
#include "app/positionen/rex_Eingabe.h"
#include "app/rechnungen/rechnungen_Eingabe.h"
#include "base/core/CommandLine.h"
#include "base/date/ql7_Datum.h"
#include "base/db/FbConnection.h"
#include "base/sys/Kqv_ini.h"
#include "base/sys/ql7_sys.h"
#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "controls/forms/KqvForm.h"
#include "controls/forms/kqvEdit.h"
#include "controls/frames/d_MainFrame.h"
#include "controls/progress/QtProgress.h"
#include "controls/services/QtUiServices.h"
#include "tests/app/common/ProgrammWieMain.h"
#include "tests/app/database/AppDatenbank.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/TestChild.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

TEST(Hauptfenster, ProgrammstartRunsTheMainWindowUntilItIsClosed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray config = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("data")).toUtf8());
  base::ResetIniFile();
  base::SetStartParameters({});
  base::InitSystemdatum();
  test::WriteConfigFile(dir.path(), dir.filePath(QStringLiteral("daten.fdb")), QStringLiteral("quendrel.IBConf"));
  test::RecordingUi ui;

  // Closes the main window once it shows its first screen, as a user would.
  QString ersterSchirm;
  QTimer schliessen;
  schliessen.setInterval(20);
  QObject::connect(&schliessen, &QTimer::timeout, [&] {
    auto* main = qobject_cast<controls::TdMainFrame*>(controls::MainForm());
    if (main && main->isVisible() && main->GetAktuellesFrame()) {
      ersterSchirm = QString::fromLatin1(main->GetAktuellesFrame()->metaObject()->className());
      main->close();
    }
  });
  schliessen.start();
  const int exitCode = Programmstart(dir.filePath(QStringLiteral("quendrel")));
  schliessen.stop();

  EXPECT_EQ(0, exitCode);
  EXPECT_EQ(QStringLiteral("quendrel::app::Tam_AnfangFrame"), ersterSchirm);
  EXPECT_EQ(nullptr, controls::MainForm());
  EXPECT_FALSE(DatenbankVorhanden());
  // Nothing was changed, so the start asked nothing.
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  // The window saved its settings on closing.
  EXPECT_EQ(8, base::GetIniFile().ReadInteger(QStringLiteral("Tam_Main"), QStringLiteral("qlxFontSize"), -1))
      << base::GetIniFile().FileName().toStdString();

  if (config.isEmpty())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", config);
  base::ResetIniFile();
}

namespace {

using test::Drehbuch;
using test::Klicke;

const char* const cOrdner = "QUENDREL_RUNDGANG_ORDNER";

const char* const cAdresse = "quendrel::app::Tam_AdressenEingabe";
const char* const cArtikel = "quendrel::app::Tam_ArtikelEingabe";
const char* const cBeleg = "quendrel::app::Tam_RechnungenEingabe";
const char* const cBox = "QMessageBox";

// Runs the steps for the modal windows that clicking `text` in `wo` opens; all must have run.
void Oeffne(QWidget* wo, const QString& text, const std::function<void(Drehbuch&)>& schritte) {
  Drehbuch d;
  schritte(d);
  d.Starten();
  Klicke(wo, text);
  EXPECT_TRUE(d.Fertig()) << "after " << text.toStdString();
}

void Abbruch(QWidget* m) {
  Klicke(m, QStringLiteral("Abbruch"));
}

void Bestaetigen(QWidget* box) {
  QTest::keyClick(box, Qt::Key_Return);
}

void Ueberschreibe(QWidget* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

// The entry of the menu bar, then the screen it shows.
QWidget* Zeige(app::Tam_Main* w, const QString& menue) {
  test::Menue(w, menue);
  controls::ProcessPendingEvents();
  return w->GetAktuellesFrame();
}

// The screen's list shows the saved row.
void ZeileDa(QWidget* liste) {
  EXPECT_TRUE(QTest::qWaitFor([liste] {
    for (QAbstractItemView* v : liste->findChildren<QAbstractItemView*>())
      if (v->isVisible() && v->model() && v->model()->rowCount() > 0)
        return true;
    return false;
  })) << liste->metaObject()->className();
}

// Every list screen: "Neu..." (saving a first row where later steps need one), then
// "Bearbeiten...", "Kopie" and "Löschen" on that row.
void Liste(app::Tam_Main* w, const QString& menue, const char* dialog, const std::function<void(QWidget*)>& neu) {
  QWidget* liste = Zeige(w, menue);
  ASSERT_NE(liste, nullptr) << menue.toStdString();
  Oeffne(liste, QStringLiteral("Neu..."), [&](Drehbuch& d) { d.Dann(dialog, neu); });
  ZeileDa(liste);
  Oeffne(liste, QStringLiteral("Bearbeiten..."), [&](Drehbuch& d) { d.Dann(dialog, Abbruch); });
  Oeffne(liste, QStringLiteral("Kopie"), [&](Drehbuch& d) { d.Dann(dialog, Abbruch); });
}

// The round through the program; runs in its event loop once the main window waits for the user.
void Rundgang(app::Tam_Main* w) {
  const QString optionen = QStringLiteral("Optionen");
  const auto imMenue = [&](const QString& eintrag, const std::function<void(Drehbuch&)>& schritte) {
    Drehbuch d;
    schritte(d);
    d.Starten();
    test::Menue(w, eintrag, optionen);
    EXPECT_TRUE(d.Fertig()) << "after " << eintrag.toStdString();
  };
  // The shipped print templates, imported as the user would after an installation beside them;
  // the list of what was imported shows in the text-list window.
  app_data::dmOT().SetProgrammDruckvorlagenDir(QStringLiteral(QUENDREL_DRUCKVORLAGEN));
  imMenue(QStringLiteral("Druckvorlagen aktualisieren"), [](Drehbuch& d) {
    d.Dann("quendrel::app::Td_FormSL", [](QWidget* m) { Klicke(m, QStringLiteral("OK")); });
  });

  Liste(w, QStringLiteral("Kunden"), cAdresse, [](QWidget* m) {
    Klicke(m, QStringLiteral("Neue Nummer"));
    test::Tippe(static_cast<app::Tam_AdressenEingabe*>(m)->ed_KURZ, QStringLiteral("Krause"));
    Klicke(m, QStringLiteral("Speichern"));
  });
  Oeffne(w->GetAktuellesFrame(), QStringLiteral("Löschen"), [](Drehbuch& d) { d.Dann(cBox, Bestaetigen); });

  Liste(w, QStringLiteral("Lieferanten"), cAdresse, [](QWidget* m) {
    auto* dlg = static_cast<app::Tam_AdressenEingabe*>(m);
    test::Tippe(dlg->ed_ADRNR, QStringLiteral("L-1"));
    test::Tippe(dlg->ed_KURZ, QStringLiteral("Berg"));
    test::Seite(m, QStringLiteral("Weiteres"));
    test::Tippe(dlg->ed_DATANORMVORSILBE, QStringLiteral("BG"));
    Klicke(m, QStringLiteral("Speichern"));
  });
  Oeffne(w->GetAktuellesFrame(), QStringLiteral("Datanorm"), [](Drehbuch& d) {
    d.Dann("QFileDialog", [](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); });
  });

  Liste(w, QStringLiteral("Artikel"), cArtikel, [](QWidget* m) {
    auto* dlg = static_cast<app::Tam_ArtikelEingabe*>(m);
    test::Tippe(dlg->ed_ArtNr, QStringLiteral("A-1"));
    test::Tippe(dlg->ed_Kurz, QStringLiteral("Farbe"));
    Ueberschreibe(dlg->ed_EKP, QStringLiteral("10"));
    Klicke(m, QStringLiteral("Speichern"));
  });

  // An offer with one position: the customer search, the position dialog with the article search
  // and the article dialog inside it.
  QWidget* angebote = Zeige(w, QStringLiteral("Angebote"));
  ASSERT_NE(angebote, nullptr);
  Oeffne(angebote, QStringLiteral("Neu..."), [](Drehbuch& d) {
    d.Dann(cBeleg, [](QWidget* m) {
      auto* dlg = static_cast<app::Tam_RechnungenEingabe*>(m);
      Klicke(m, QStringLiteral("Kunde suchen"));
      test::Tippe(dlg->ed_Kurz, QStringLiteral("Fassade"));
      Klicke(m, QStringLiteral("Neue Angebotsnummer"));
      test::Seite(m, QStringLiteral("Positionen"));
      Klicke(m, QStringLiteral("Neu..."));
      QApplication::setActiveWindow(m);
      test::Seite(m, QStringLiteral("Kopf"));
      Klicke(m, QStringLiteral("Speichern"));
    });
    d.Dann("quendrel::controls::Tam_EingabeKqvEdit", [](QWidget* m) {
      test::Tippe(static_cast<controls::Tam_EingabeKqvEdit*>(m)->ed, QStringLiteral("Krause"));
      Klicke(m, QStringLiteral("Suchen"));
    });
    d.Dann("quendrel::app::Tam_Adressen_Suche", [](QWidget* m) { Klicke(m, QStringLiteral("OK")); });
    d.Dann("quendrel::app::Tam_RexEingabe", [](QWidget* m) {
      auto* dlg = static_cast<app::Tam_RexEingabe*>(m);
      Klicke(m, QStringLiteral("Artikel suchen"));
      QApplication::setActiveWindow(m);
      Klicke(m, QStringLiteral("Neuer Artikel"));
      QApplication::setActiveWindow(m);
      Ueberschreibe(dlg->ed_Faktor, QStringLiteral("1"));
      Ueberschreibe(dlg->ed_Anzahl, QStringLiteral("2"));
      Klicke(m, QStringLiteral("Speichern"));
    });
    d.Dann("quendrel::controls::Tam_EingabeKqvEdit", [](QWidget* m) {
      test::Tippe(static_cast<controls::Tam_EingabeKqvEdit*>(m)->ed, QStringLiteral("A-1"));
      Klicke(m, QStringLiteral("Suchen"));
    });
    d.Dann("quendrel::app::Tam_ArtikelSuche", [](QWidget* m) { Klicke(m, QStringLiteral("OK")); });
    d.Dann(cArtikel, Abbruch);
  });
  ZeileDa(angebote);
  Oeffne(angebote, QStringLiteral("Bearbeiten..."), [](Drehbuch& d) { d.Dann(cBeleg, Abbruch); });
  Oeffne(angebote, QStringLiteral("Kopie"), [](Drehbuch& d) { d.Dann(cBeleg, Abbruch); });
  Oeffne(angebote, QStringLiteral("Angebot in Rechnung wandeln"), [](Drehbuch& d) { d.Dann(cBeleg, Abbruch); });
  Oeffne(angebote, QStringLiteral("Kunde"), [](Drehbuch& d) { d.Dann(cAdresse, Abbruch); });
  // The print windows.
  Oeffne(angebote, QStringLiteral("Druck"), [](Drehbuch& d) {
    d.Dann("quendrel::documents::TDruckVorschauDlg", [](QWidget* m) { Klicke(m, QStringLiteral("Ende")); });
  });
  const auto esc = [](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); };
  Oeffne(angebote, QStringLiteral("Druck anderes Formular"),
         [&](Drehbuch& d) { d.Dann("quendrel::app::Td_DruckVorlageWizard", esc); });
  Oeffne(angebote, QStringLiteral("Druck Anschrift"),
         [&](Drehbuch& d) { d.Dann("quendrel::documents::Td_DruckAnschrift", esc); });

  QWidget* rechnungen = Zeige(w, QStringLiteral("Rechnungen"));
  ASSERT_NE(rechnungen, nullptr);
  Oeffne(rechnungen, QStringLiteral("Neu..."), [](Drehbuch& d) { d.Dann(cBeleg, Abbruch); });

  // The options menu.
  imMenue(QStringLiteral("Einstellungen"), [](Drehbuch& d) { d.Dann("quendrel::app::Tam_ParGlobal", Abbruch); });
  imMenue(QStringLiteral("Schriftgröße"), [](Drehbuch& d) { d.Dann("quendrel::controls::Tam_EingabeKqvEdit", Abbruch); });
  imMenue(QStringLiteral("Datensicherung (Backup)"), [](Drehbuch& d) { d.Dann("quendrel::app::Tam_Backup_IBC", Abbruch); });
  imMenue(QStringLiteral("Wiederherstellen der Daten (Restore)"),
          [](Drehbuch& d) { d.Dann("quendrel::app::Tam_Restore_IBC", Abbruch); });
  imMenue(QStringLiteral("Admin anmelden"), [](Drehbuch&) {});
  imMenue(QStringLiteral("Datenbank-Inspektor"), [](Drehbuch&) {});
  imMenue(QStringLiteral("Datenbank leeren"), [](Drehbuch& d) {
    d.Dann(cBox, [](QWidget* box) { Klicke(box, QStringLiteral("Nein")); });
  });

  // The start page's buttons.
  QWidget* anfang = Zeige(w, QStringLiteral("Anfang"));
  ASSERT_NE(anfang, nullptr);
  Oeffne(anfang, QStringLiteral("Eigene Adresse"), [](Drehbuch& d) { d.Dann(cAdresse, Abbruch); });
  Oeffne(anfang, QStringLiteral("Datensicherung"), [](Drehbuch& d) { d.Dann("quendrel::app::Tam_Backup_IBC", Abbruch); });
}

// The child: the program as main() runs it, the round, then the main window closed.
int Kind(const QString& ordner) {
  QTimer warten;
  warten.setInterval(50);
  QObject::connect(&warten, &QTimer::timeout, [&] {
    auto* w = qobject_cast<app::Tam_Main*>(controls::MainForm());
    if (!w || !w->isVisible() || !w->GetAktuellesFrame() || QApplication::activeModalWidget())
      return;
    warten.stop();
    QApplication::setActiveWindow(w);
    Rundgang(w);
    w->close();
  });
  const int exitCode = test::ProgrammWieMain(ordner + QStringLiteral("/quendrel"), [&] { warten.start(); });
  if (::testing::Test::HasFailure())
    return 3;
  return exitCode;
}

} // namespace

TEST(Hauptfenster, EveryWindowOfTheMenusAndListsOpensAndClosesAndTheProgramEndsClean) {
  const QString kind = qEnvironmentVariable(cOrdner);
  if (!kind.isEmpty())
    std::exit(Kind(kind));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  test::WriteConfigFile(dir.path(), dir.filePath(QStringLiteral("daten.fdb")), QStringLiteral("quendrel.IBConf"));
  QProcess p;
  test::StartTestChild(p, QStringLiteral("Hauptfenster.EveryWindowOfTheMenusAndListsOpensAndClosesAndTheProgramEndsClean"),
                       {{QString::fromLatin1(cOrdner), dir.path()}}, QProcess::MergedChannels);
  ASSERT_TRUE(p.waitForStarted());
  const bool beendet = p.waitForFinished(300000);
  if (!beendet) {
    p.kill();
    p.waitForFinished();
  }
  const QString ausgabe = QString::fromUtf8(p.readAll());
  ASSERT_TRUE(beendet) << ausgabe.toStdString();
  EXPECT_EQ(QProcess::NormalExit, p.exitStatus()) << ausgabe.toStdString();
  EXPECT_EQ(0, p.exitCode()) << ausgabe.toStdString();
  EXPECT_FALSE(ausgabe.contains(QStringLiteral("Sanitizer"))) << ausgabe.toStdString();
}

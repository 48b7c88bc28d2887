// Where the program's windows come up under a window manager that frames them: every window that
// keeps its place is shown several times in a run, closed between as a user closes it, and started
// again in a second run; it comes up where it was each time.

#include "app/adressen/adressen_Eingabe.h"
#include "app/adressen/adressen_Suche.h"
#include "app/artikel/artikel_Eingabe.h"
#include "app/artikel/artikel_Suche.h"
#include "app/backup/op_Backup_IBC.h"
#include "app/backup/op_Restore_IBC.h"
#include "app/data/common/BelegAusgabe.h"
#include "app/data/common/dm_Get.h"
#include "app/forms/dFormSL.h"
#include "app/parglobal/am_ParGlobal.h"
#include "app/parglobal/dParHis_EingabeIntWert.h"
#include "app/positionen/rex_Eingabe.h"
#include "app/rechnungdruck/RechnungAusgabe.h"
#include "app/rechnungen/rechnungen_Eingabe.h"
#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "controls/forms/KqvForm.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/documents/preview/PreviewTestSupport.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/EigeneEinstellungen.h"
#include "tests/support/Fensterverwaltung.h"
#include "tests/support/RecordingUi.h"

#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace quendrel;
using namespace quendrel::app;

namespace {

const char* const cOrteKind = "QUENDREL_FENSTER_ORTE";
const int cShowings = 3;

// The windows of the program that keep their place, as the program opens them; each is closed by
// its button `schliessen`, or by Escape where that is empty.
struct Fenster {
  const char* name;
  const char* klasse; // the form's class, as the child reports it
  const char* schliessen;
  std::function<void()> zeigen;
};

std::vector<Fenster> AlleFenster() {
  QString text;
  return {
      // From the invoice list; Escape ends it.
      {"Druck anderes Formular", "quendrel::app::Td_DruckVorlageWizard", "",
       [] { app_data::BelegAusgabe().Rechnung(1); }},
      // From the customer list and the invoice list.
      {"Druck Anschrift", "quendrel::documents::Td_DruckAnschrift", "",
       [] { app_data::dmget().DruckAnschrift(1000); }},
      {"Text-Liste", "quendrel::app::Td_FormSL", "OK",
       [] { Statusanzeige({QStringLiteral("Zeile")}, QStringLiteral("Protokoll")); }},
      {"Eingabe", "quendrel::controls::Tam_EingabeKqvEdit", "Abbruch",
       [text]() mutable { controls::am_EingabeKqvEdit()->EingabeString(QStringLiteral("Eingabe"), text); }},
      {"Einstellungen", "quendrel::app::Tam_ParGlobal", "Abbruch", [] { am_ParGlobal().Execute(); }},
      {"Historienwert", "quendrel::app::Td_ParHis_EingabeIntWert", "Abbruch",
       [] { d_ParHis_EingabeIntWert().exec(); }},
      {"Datensicherung", "quendrel::app::Tam_Backup_IBC", "Abbruch", [] { am_Backup_IBC().Execute(); }},
      {"Rücksicherung", "quendrel::app::Tam_Restore_IBC", "Abbruch", [] { am_Restore_IBC().Execute(); }},
      {"Position", "quendrel::app::Tam_RexEingabe", "Abbruch", [] { am_RexEingabe().exec(); }},
      {"Artikelsuche", "quendrel::app::Tam_ArtikelSuche", "Abbruch", [] { am_ArtikelSuche().exec(); }},
      {"Adresssuche", "quendrel::app::Tam_Adressen_Suche", "Abbruch", [] { am_Adressen_Suche().exec(); }},
      {"Artikel", "quendrel::app::Tam_ArtikelEingabe", "Abbruch", [] { am_ArtikelEingabe().exec(); }},
      {"Adresse", "quendrel::app::Tam_AdressenEingabe", "Abbruch", [] { am_AdressenEingabe().exec(); }},
      {"Angebot/Rechnung", "quendrel::app::Tam_RechnungenEingabe", "Abbruch", [] { am_RechnungenEingabe().exec(); }},
  };
}

// The child under the window manager: a main window, then every window of the table shown in
// turn, each as often as cShowings; one line "ORT <class> x y w h" for each showing, the window's
// area once the window manager has framed it.
void OrteKind() {
  test::AppTestDatenbank db;
  db.Beleg(1, QStringLiteral("R1"));
  test::RecordingUi ui;
  RechnungVorlageAusgabeInstallieren();
  DruckAnschriftDialogInstallieren();
  QWidget haupt;
  haupt.setWindowTitle(QStringLiteral("Hauptfenster"));
  haupt.setGeometry(200, 150, 1000, 700);
  haupt.show();
  ASSERT_TRUE(test::Gerahmt(&haupt));
  controls::SetMainForm(&haupt);
  auto ohneHaupt = qScopeGuard([] { controls::SetMainForm(nullptr); });
  for (const Fenster& fenster : AlleFenster()) {
    for (int i = 0; i < cShowings; ++i) {
      bool gesehen = false;
      test::BeiModal<controls::TKqvForm>([&](controls::TKqvForm& f) {
        gesehen = true;
        EXPECT_TRUE(test::Gerahmt(&f)) << fenster.name;
        const QRect r = f.geometry();
        std::printf("ORT %s %d %d %d %d\n", f.metaObject()->className(), r.x(), r.y(), r.width(), r.height());
        std::fflush(stdout);
        if (*fenster.schliessen)
          test::Klicke(&f, QString::fromUtf8(fenster.schliessen));
        else
          QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &f, Qt::Key_Escape);
        if (f.isVisible()) {
          ADD_FAILURE() << fenster.name << " still open";
          f.reject();
        }
      });
      fenster.zeigen();
      EXPECT_TRUE(gesehen) << fenster.name << ", showing " << i + 1;
    }
  }
  // The windows the program keeps for the run (TKqvForm::AutoCreate) go before the test's
  // database, as they go when the program's event loop ends.
  QList<QPointer<controls::TKqvForm>> formen;
  for (controls::TKqvForm* f : controls::TKqvForm::OpenForms())
    formen << f;
  for (const QPointer<controls::TKqvForm>& f : formen)
    if (f && !f->parent())
      delete f.data();
}

using Orte = std::map<std::string, std::vector<QRect>>;

Orte Starten(const test::Fensterverwaltung& wm, const char* filter) {
  QProcess kind;
  wm.StarteKind(kind, QString::fromLatin1(filter), cOrteKind, QStringLiteral("1"));
  Orte orte;
  if (!kind.waitForFinished(300000)) {
    kind.kill();
    kind.waitForFinished();
    ADD_FAILURE() << "the child did not end";
    return orte;
  }
  EXPECT_EQ(kind.exitCode(), 0);
  for (const QString& zeile : QString::fromLocal8Bit(kind.readAllStandardOutput()).split(QLatin1Char('\n'))) {
    const QStringList t = zeile.trimmed().split(QLatin1Char(' '));
    if (t.size() == 6 && t[0] == QLatin1String("ORT"))
      orte[t[1].toStdString()].push_back(QRect(t[2].toInt(), t[3].toInt(), t[4].toInt(), t[5].toInt()));
  }
  return orte;
}

// The place of a window's area. Its size is no part of it: a question sizes itself to its content
// at every showing.
std::string Ort(const QRect& r) {
  return QStringLiteral("%1,%2").arg(r.x()).arg(r.y()).toStdString();
}

// Under a window manager that puts a title bar above each window, every window that keeps its place
// comes up where it came up first: at every later showing in the run (a window placed by its move
// to the frame's corner came up lower by the title bar from its second showing on) and in the next
// run (from the place it stored, or the same place it is given anew).
TEST(TKqvForm, EveryWindowThatKeepsItsPlaceComesUpThereAtEveryShowingUnderAWindowManager) {
  if (qEnvironmentVariableIsSet(cOrteKind)) {
    OrteKind();
    return;
  }
  if (!test::Fensterverwaltung::Installiert())
    GTEST_SKIP() << "Xvfb or openbox is not installed (scripts/install-deps.sh installs both)";
  test::Fensterverwaltung wm;
  const QString fehler = wm.Starten();
  ASSERT_TRUE(fehler.isEmpty()) << fehler.toStdString();
  // One settings file for both runs, and for them alone.
  test::EigeneEinstellungen einstellungen;
  const char* filter = "TKqvForm.EveryWindowThatKeepsItsPlaceComesUpThereAtEveryShowingUnderAWindowManager";
  const Orte erster = Starten(wm, filter);
  const Orte zweiter = Starten(wm, filter);
  for (const Fenster& fenster : AlleFenster()) {
    SCOPED_TRACE(fenster.name);
    const auto a = erster.find(fenster.klasse), b = zweiter.find(fenster.klasse);
    ASSERT_TRUE(a != erster.end() && b != zweiter.end()) << "not shown";
    ASSERT_EQ(a->second.size(), std::size_t(cShowings));
    ASSERT_EQ(b->second.size(), std::size_t(cShowings));
    const QRect ort = a->second.front();
    for (int i = 1; i < cShowings; ++i)
      EXPECT_EQ(Ort(a->second[std::size_t(i)]), Ort(ort)) << "showing " << i + 1;
    for (int i = 0; i < cShowings; ++i)
      EXPECT_EQ(Ort(b->second[std::size_t(i)]), Ort(ort)) << "next run, showing " << i + 1;
  }
}

} // namespace

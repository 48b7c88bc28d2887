// What the user reads above the columns: every list of the main window's menu (with its detail
// pages, and the offer and invoice lists also with a search text), the positions of the offer
// dialog, and the customer and article search dialogs reached from there, each opened through
// the visible menu entries, pages and buttons. No visible header is the name of a database
// column, every header fits its column, and the search dialogs say what they look for.

#include "app/adressen/adressen_Suche.h"
#include "app/data/common/dm_Get.h"
#include "app/data/rights/dm_Recht.h"
#include "app/data/settings/dm_Par.h"
#include "app/main/ProgrammDienste.h"
#include "app/main/am_Main.h"
#include "base/db/FbDataSet.h"
#include "base/sys/ql7_sys.h"
#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "controls/forms/kqvEdit.h"
#include "controls/listframes/d_BrowserFrame.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/RecordingUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using namespace quendrel::test;

namespace {

// One visible column header: where it was seen, its text, its width and the width its text needs.
struct Kopf {
  QString ort;
  QString text;
  int breite = 0;
  int bedarf = 0;
};

// How long a wait for what a list reads from the database may take: the sanitizer build on two
// busy cores is many times slower than a desktop.
constexpr int cFrist = 60000;

// Waits until a visible grid below `wurzel` has rows, then lets the event loop turn once more
// (the columns take their start widths then). False when no rows came.
[[nodiscard]] bool WarteAufZeilen(QWidget* wurzel) {
  const bool da = QTest::qWaitFor(
      [wurzel] {
        for (QTableView* t : wurzel->findChildren<QTableView*>())
          if (t->isVisible() && t->model() && t->model()->rowCount() > 0)
            return true;
        return false;
      },
      cFrist);
  QApplication::processEvents();
  return da;
}

class Spaltenkoepfe : public ::testing::Test {
protected:
  Spaltenkoepfe() {
    base::SetEntwickler(false);
    dmRecht().SetAdminDa(false);
    ProgrammDiensteEinsetzen();
    // A customer and a supplier, two articles, an offer and an invoice with two positions each.
    db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, STR, PLZ, ORT, TEL) VALUES "
                           "(10, 'K-0001', 'Krause', 3, 'Familie Krause', 'Am Anger 5', '01067', 'Dresden', "
                           "'0351 100')"));
    db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, ORT, TEL) VALUES "
                           "(20, 'L-0001', 'Farben Berg', 2, 'Leipzig', '0341 909')"));
    db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, EKP, EINHEIT, STATUS, TEXT) VALUES "
                           "(1, 'D-100', 'Dispersionsfarbe weiß', 12.50, 'Eimer', 0, 'Innenfarbe')"));
    db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, EKP, EINHEIT, STATUS) VALUES "
                           "(2, 'M-300', 'Malerstunde', 38, 'Std', 0)"));
    for (const char* beleg : {"(1, 1, 'A-2021-0001', '2021-06-01')", "(2, 2, 'R-2021-0001', '2021-06-14')"})
      db.Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, DATUM, ADR_ID, KURZ, MWST, NETTO, BRUTTO) "
                             "VALUES %1")
                  .arg(QString::fromLatin1(beleg))
                  .replace(QStringLiteral("')"), QStringLiteral("', 10, 'Fassade Am Anger', 0.19, 100, 119)")));
    int id = 0;
    for (int beleg : {1, 2})
      for (int artikel : {1, 2})
        db.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, KURZ, EVP, ANZAHL, EINHEIT, "
                               "NETTO) SELECT %1, %2, 1, %3, ID, KURZ, EKP, 2, EINHEIT, 2 * EKP FROM RE_ARTIKEL "
                               "WHERE ID = %3")
                    .arg(++id)
                    .arg(beleg)
                    .arg(artikel));
  }
  ~Spaltenkoepfe() override {
    delete w;
    // The dialogs made on demand live until the program quits, which a test never does; the
    // address search reads through the connection of this test's database.
    if (controls::TKqvForm::isFormCreate<controls::Tam_EingabeKqvEdit>())
      delete controls::am_EingabeKqvEdit();
    if (controls::TKqvForm::isFormCreate<Tam_Adressen_Suche>())
      delete &am_Adressen_Suche();
    ProgrammDiensteEntfernen();
    ResetdmRecht();
    Resetdmget();
    ResetdmFast();
    ResetdmPar();
  }

  // The visible headers of the visible grids below `wurzel`.
  void Sammeln(const QString& ort, QWidget* wurzel) {
    int gefunden = 0;
    for (QTableView* t : wurzel->findChildren<QTableView*>()) {
      if (!t->isVisible())
        continue;
      ++gefunden;
      QHeaderView* h = t->horizontalHeader();
      for (int c = 0; c < h->count(); ++c)
        if (!h->isSectionHidden(c))
          koepfe.push_back({ort, t->model()->headerData(c, Qt::Horizontal).toString(), h->sectionSize(c),
                            h->sectionSizeHint(c)});
    }
    EXPECT_GT(gefunden, 0) << "no grid in " << ort.toStdString();
  }

  // Every list of the menu, the offer dialog's positions and the two search dialogs.
  void Rundgang() {
    w = new Tam_Main;
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QCoreApplication::sendPostedEvents();
    struct Liste {
      const char* menue;
      const char* details;  // the page with a list of its own, or none
      const char* zurueck;  // the first page again
      bool suchtext;        // a search text reads every column of the document heads
    };
    const Liste listen[] = {
        {"Kunden", "Rechnungen", "Kunde", false}, {"Lieferanten", nullptr, nullptr, false},
        {"Artikel", nullptr, nullptr, false},     {"Angebote", "Positionen", "Angebot", true},
        {"Rechnungen", "Positionen", "Rechnung", true},
    };
    for (const Liste& l : listen) {
      const QString name = QString::fromUtf8(l.menue);
      Menue(w, name);
      QWidget* frame = w->GetAktuellesFrame();
      ASSERT_NE(nullptr, frame) << l.menue;
      ASSERT_TRUE(WarteAufZeilen(frame)) << l.menue;
      Sammeln(name, frame);
      if (l.details) {
        Seite(frame, QString::fromUtf8(l.details));
        ASSERT_TRUE(WarteAufZeilen(frame)) << l.menue << "/" << l.details;
        Sammeln(name + QLatin1Char('/') + QString::fromUtf8(l.details), frame);
        Seite(frame, QString::fromUtf8(l.zurueck));
      }
      if (l.suchtext) {
        auto* browser = qobject_cast<controls::TdBrowserFrame*>(frame);
        ASSERT_NE(nullptr, browser);
        Tippe(browser->findChild<QLineEdit*>(QStringLiteral("SuchEdit")), QStringLiteral("Fassade"));
        ASSERT_TRUE(QTest::qWaitFor(
            [browser] { return browser->dt->FindField(QStringLiteral("LZRVON")) != nullptr; }, cFrist))
            << l.menue << " with a search text";
        ASSERT_TRUE(WarteAufZeilen(frame)) << l.menue << " with a search text";
        Sammeln(name + QStringLiteral(" mit Suchtext"), frame);
      }
    }

    // The offer: its positions, the customer search ("Kunde suchen", a search text, Enter) and
    // the article search of a position ("Bearbeiten...", "Artikel suchen").
    Menue(w, QStringLiteral("Angebote"));
    QWidget* angebote = w->GetAktuellesFrame();
    ASSERT_NE(nullptr, angebote);
    QAbstractButton* bearbeiten = Knopf(angebote, QStringLiteral("Bearbeiten..."));
    ASSERT_NE(nullptr, bearbeiten);
    ASSERT_TRUE(QTest::qWaitFor([bearbeiten] { return bearbeiten->isEnabled(); }, cFrist));
    Drehbuch d;
    d.Dann("quendrel::app::Tam_RechnungenEingabe", [this](QWidget* m) {
      Seite(m, QStringLiteral("Kopf"));
      Klicke(m, QStringLiteral("Kunde suchen"));
      Seite(m, QStringLiteral("Positionen"));
      // Without rows the step still goes on and closes the dialog.
      if (WarteAufZeilen(m))
        Sammeln(QStringLiteral("Angebot/Positionen"), m);
      else
        ADD_FAILURE() << "no rows in the offer's positions";
      Klicke(m, QStringLiteral("Bearbeiten..."));
      Klicke(m, QStringLiteral("Abbruch"));
    });
    d.Dann("quendrel::controls::Tam_EingabeKqvEdit", [](QWidget* m) {
      auto* e = static_cast<controls::Tam_EingabeKqvEdit*>(m);
      Tippe(e->ed, QStringLiteral("Krause"));
      QTest::keyClick(e->ed, Qt::Key_Return);
      if (e->isVisible()) {
        ADD_FAILURE() << "Enter did not start the search";
        Klicke(m, QStringLiteral("Suchen"));
      }
    });
    // A search window: its title and column heads, then closed.
    const auto suche = [this](QWidget* m) {
      titel << m->windowTitle();
      if (WarteAufZeilen(m))
        Sammeln(m->windowTitle(), m);
      else
        ADD_FAILURE() << "no rows in " << m->windowTitle().toStdString();
      Klicke(m, QStringLiteral("Abbruch"));
    };
    d.Dann("quendrel::app::Tam_Adressen_Suche", suche);
    d.Dann("quendrel::app::Tam_RexEingabe", [](QWidget* m) {
      Klicke(m, QStringLiteral("Artikel suchen"));
      Klicke(m, QStringLiteral("Abbruch"));
    });
    d.Dann("quendrel::app::Tam_ArtikelSuche", suche);
    d.Starten();
    Klicke(angebote, QStringLiteral("Bearbeiten..."));
    EXPECT_TRUE(d.Fertig());
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  }

  AppTestDatenbank db{44362.5 /* 15.06.2021 */};
  RecordingUi ui;
  Tam_Main* w = nullptr;
  std::vector<Kopf> koepfe;
  QStringList titel;
};

TEST_F(Spaltenkoepfe, NoVisibleHeaderIsADatabaseColumnNameAndSearchDialogsSayWhatTheyLookFor) {
  QSet<QString> spalten;
  for (const QString& name :
       db.Value(QStringLiteral("SELECT LIST(DISTINCT TRIM(RDB$FIELD_NAME), '|') FROM RDB$RELATION_FIELDS "
                               "WHERE RDB$SYSTEM_FLAG = 0"))
           .split(QLatin1Char('|')))
    spalten.insert(name);
  ASSERT_TRUE(spalten.contains(QStringLiteral("LZRVON")));
  ASSERT_NO_FATAL_FAILURE(Rundgang());
  QStringList orte;
  for (const Kopf& k : koepfe)
    orte << k.ort;
  orte.removeDuplicates();
  EXPECT_EQ(13, orte.size()) << orte.join(QStringLiteral(", ")).toStdString();
  QStringList namen;
  for (const Kopf& k : koepfe)
    if (spalten.contains(k.text))
      namen << k.ort + QStringLiteral(": ") + k.text;
  EXPECT_EQ(QStringList(), namen);
  EXPECT_EQ((QStringList{QStringLiteral("Kunden suchen"), QStringLiteral("Artikel suchen")}), titel);
}

TEST_F(Spaltenkoepfe, EveryVisibleHeaderFitsItsColumn) {
  ASSERT_NO_FATAL_FAILURE(Rundgang());
  ASSERT_FALSE(koepfe.empty());
  QStringList abgeschnitten;
  for (const Kopf& k : koepfe)
    if (k.breite < k.bedarf)
      abgeschnitten << QStringLiteral("%1: %2 (%3 < %4)").arg(k.ort, k.text).arg(k.breite).arg(k.bedarf);
  EXPECT_EQ(QStringList(), abgeschnitten);
}

} // namespace

// Takes the README's pictures of the screens: the main window on a database with a small firm's
// data, each of the six screens opened from the menu, the customers' invoices and the invoice
// positions on their pages, the invoice list found by a search text, the offer dialog on its
// head and positions, the customer search with its search text, the position dialog and its
// article search, and the settings, backup and restore dialogs, each reached through the visible
// menu entries and buttons. Each picture is what the X server shows of the window (run under a
// virtual X server with the xcb platform: scripts/screenshots.sh). Not a CTest test: it runs only
// when QUENDREL_BILDER names the folder the pictures go to.

#include "app/artikel/artikel.h"
#include "app/data/common/dm_Get.h"
#include "app/data/common/dm_OT.h"
#include "app/main/ProgrammDienste.h"
#include "app/main/am_Main.h"
#include "app/data/printing/dm_DruckV.h"
#include "app/rechnungsliste/angebote.h"
#include "app/data/rights/dm_Recht.h"
#include "app/data/settings/dm_Par.h"
#include "base/sys/ql7_sys.h"
#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "base/db/FbDataSet.h"
#include "controls/forms/kqvEdit.h"
#include "controls/listframes/d_BrowserFrame.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/RecordingUi.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <tuple>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using namespace quendrel::test;

namespace {

QString g_ordner;

// What the X server shows of the window, after the window has settled.
void Foto(QWidget* fenster, const char* name) {
  QTest::qWait(700);
  QPixmap bild = fenster->screen()->grabWindow(fenster->winId());
  const QString datei = g_ordner + QLatin1Char('/') + QString::fromLatin1(name) + QStringLiteral(".png");
  EXPECT_TRUE(bild.save(datei)) << datei.toStdString();
}

// A small painter's firm: three customers, two suppliers, six articles, two offers and two
// invoices with their positions.
void Fuellen(AppTestDatenbank& db) {
  db.Exec(QStringLiteral(
      "INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, AN2, STR, PLZ, ORT, TEL, EMAIL, IBAN, BIC, BANK, FF_01, "
      "FF_02, FF_03, FF_04) VALUES (900, 'F-0001', 'Malerbetrieb Sommer', 0, 'Malerbetrieb Sommer GmbH', "
      "'Inh. Jana Sommer', 'Lindenweg 12', '04109', 'Leipzig', '0341 555 0120', 'info@maler-sommer.example', "
      "'DE89370400440532013000', 'COBADEFFXXX', 'Commerzbank', 'Malerbetrieb Sommer GmbH', 'Lindenweg 12', "
      "'04109 Leipzig', '231/456/78901')"));
  const char* kunden[][6] = {
      {"K-0001", "Krause", "Bauherrengemeinschaft Krause", "Am Anger 5", "01067", "Dresden"},
      {"K-0002", "Wohnbau Elster", "Wohnbau Elster eG", "Auenstraße 17", "04105", "Leipzig"},
      {"K-0003", "Dr. Albrecht", "Praxis Dr. Albrecht", "Markt 3", "06108", "Halle (Saale)"},
  };
  int id = 10;
  for (const auto& k : kunden)
    db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, STR, PLZ, ORT, TEL) VALUES "
                           "(%1, '%2', '%3', 3, '%4', '%5', '%6', '%7', '0341 555 01%1')")
                .arg(id++)
                .arg(QString::fromUtf8(k[0]), QString::fromUtf8(k[1]), QString::fromUtf8(k[2]),
                     QString::fromUtf8(k[3]), QString::fromUtf8(k[4]), QString::fromUtf8(k[5])));
  db.Exec(QStringLiteral(
      "INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, STR, PLZ, ORT, TEL, DATANORMLIEFERANT, DATANORMVORSILBE) "
      "VALUES (20, 'L-0001', 'Farben Berg', 2, 'Farbengroßhandel Berg KG', 'Industriestraße 8', '04129', 'Leipzig', "
      "'0341 909 100', 'Farbengroßhandel Berg', 'BG')"));
  db.Exec(QStringLiteral(
      "INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, STR, PLZ, ORT, TEL) VALUES (21, 'L-0002', 'Gerüstbau "
      "Nord', 2, 'Gerüstbau Nord GmbH', 'Hafenweg 2', '04357', 'Leipzig', '0341 909 200')"));
  const char* artikel[][4] = {
      {"D-100", "Dispersionsfarbe weiß, 12,5 l", "12.50", "Eimer"}, {"D-110", "Tiefengrund LF, 10 l", "18.90", "Eimer"},
      {"L-200", "Acryllack seidenmatt, 0,75 l", "14.20", "Dose"},   {"M-300", "Malerstunde", "38.00", "Std"},
      {"M-310", "Helferstunde", "29.00", "Std"},                    {"G-400", "Gerüst je m² und Woche", "4.80", "m²"},
  };
  id = 1;
  for (const auto& a : artikel)
    db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, EKP, EINHEIT, STATUS) VALUES "
                           "(%1, '%2', '%3', %4, '%5', 0)")
                .arg(id++)
                .arg(QString::fromUtf8(a[0]), QString::fromUtf8(a[1]), QString::fromUtf8(a[2]),
                     QString::fromUtf8(a[3])));
  // Heads: ID, kind (1 offer, 2 invoice), number, customer, project, date.
  const char* belege[][6] = {
      {"1", "1", "A-2021-0001", "10", "Fassade Am Anger", "2021-06-01"},
      {"2", "1", "A-2021-0002", "12", "Praxisräume streichen", "2021-06-02"},
      {"3", "2", "R-2021-0001", "11", "Treppenhaus Auenstraße", "2021-06-07"},
      {"4", "2", "R-2021-0002", "10", "Fassade Am Anger", "2021-06-14"},
  };
  // Positions of every head: article ID, quantity, unit price in cents (the purchase price times
  // 1.25); the first one runs into thousands.
  const int positionen[][3] = {{6, 1200, 600}, {4, 16, 4750}, {1, 6, 1563}, {2, 3, 2363}};
  long long nettoCent = 0;
  for (const auto& p : positionen)
    nettoCent += 1LL * p[1] * p[2];
  const long long bruttoCent = (nettoCent * 119 + 50) / 100;
  int posId = 1;
  for (const auto& b : belege) {
    db.Exec(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, DATUM, MWST, NETTO, BRUTTO, "
                           "KOPFTEXT, FUSSTEXT) VALUES (%1, %2, '%3', %4, '%5', '%6', 0.19, %7, %8, "
                           "'Sehr geehrte Damen und Herren,', 'Vielen Dank für Ihren Auftrag.')")
                .arg(QString::fromLatin1(b[0]), QString::fromLatin1(b[1]), QString::fromLatin1(b[2]),
                     QString::fromLatin1(b[3]), QString::fromUtf8(b[4]), QString::fromLatin1(b[5]))
                .arg(double(nettoCent) / 100, 0, 'f', 2)
                .arg(double(bruttoCent) / 100, 0, 'f', 2));
    int pos = 1;
    for (const auto& p : positionen)
      db.Exec(QStringLiteral("INSERT INTO RE_REX (ID, RECH_ID, LOS, POS, ARTIKEL_ID, KURZ, EEP, FAKTOR, EVP, ANZAHL, "
                             "EINHEIT, NETTO, TEXT) SELECT %1, %2, 1, %3, ID, KURZ, EKP, 1.25, %4, %5, EINHEIT, %6, "
                             "KURZ FROM RE_ARTIKEL WHERE ID = %7")
                  .arg(posId++)
                  .arg(QString::fromLatin1(b[0]))
                  .arg(pos++)
                  .arg(p[2] / 100.0, 0, 'f', 2)
                  .arg(p[1])
                  .arg(p[1] * p[2] / 100.0, 0, 'f', 2)
                  .arg(p[0]));
  }
}

class Bildschirmfotos : public ::testing::Test {
protected:
  Bildschirmfotos() {
    base::SetEntwickler(false);
    dmRecht().SetAdminDa(false);
    ProgrammDiensteEinsetzen();
  }
  ~Bildschirmfotos() override {
    delete w;
    ProgrammDiensteEntfernen();
    ResetdmRecht();
    Resetdmget();
    ResetdmFast();
    ResetdmPar();
  }
  AppTestDatenbank db{44362.5 /* 15.06.2021 */};
  RecordingUi ui;
  Tam_Main* w = nullptr;
};

TEST_F(Bildschirmfotos, EveryScreenAndDialogWithData) {
  g_ordner = qEnvironmentVariable("QUENDREL_BILDER");
  if (g_ordner.isEmpty())
    GTEST_SKIP() << "QUENDREL_BILDER names no folder";
  QDir().mkpath(g_ordner);
  Fuellen(db);

  w = new Tam_Main;
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  QCoreApplication::sendPostedEvents();

  for (const auto& [menue, name] : {std::pair{"Artikel", "schirm_artikel"}, std::pair{"Kunden", "schirm_kunden"},
                                    std::pair{"Lieferanten", "schirm_lieferanten"},
                                    std::pair{"Angebote", "schirm_angebote"},
                                    std::pair{"Rechnungen", "schirm_rechnungen"}, std::pair{"Anfang", "schirm_anfang"}}) {
    Menue(w, QString::fromUtf8(menue));
    Foto(w, name);
  }

  // The lists on the detail pages, and the invoice list found by a search text.
  for (const auto& [menue, seite, zurueck, name] :
       {std::tuple{"Kunden", "Rechnungen", "Kunde", "schirm_kunden_rechnungen"},
        std::tuple{"Rechnungen", "Positionen", "Rechnung", "schirm_rechnungen_positionen"}}) {
    Menue(w, QString::fromUtf8(menue));
    Seite(w->GetAktuellesFrame(), QString::fromUtf8(seite));
    Foto(w, name);
    Seite(w->GetAktuellesFrame(), QString::fromUtf8(zurueck));
  }
  Menue(w, QStringLiteral("Rechnungen"));
  auto* suchfeld = w->GetAktuellesFrame()->findChild<QLineEdit*>(QStringLiteral("SuchEdit"));
  ASSERT_NE(suchfeld, nullptr);
  Tippe(suchfeld, QStringLiteral("Fassade"));
  // The search reads every column of the heads once its timer has run.
  auto* liste = qobject_cast<controls::TdBrowserFrame*>(w->GetAktuellesFrame());
  ASSERT_NE(liste, nullptr);
  EXPECT_TRUE(QTest::qWaitFor([liste] { return liste->dt->FindField(QStringLiteral("LZRVON")) != nullptr; }));
  Foto(w, "schirm_rechnungen_suche");
  suchfeld->clear();

  // The offer dialog on its positions, and one position opened from there.
  Menue(w, QStringLiteral("Angebote"));
  auto* angebote = qobject_cast<Tam_Angebote*>(w->GetAktuellesFrame());
  ASSERT_NE(angebote, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return angebote->ax_Bearbeiten->isEnabled(); }));
  {
    Drehbuch d;
    d.Dann("quendrel::app::Tam_RechnungenEingabe", [](QWidget* m) {
      Seite(m, QStringLiteral("Kopf"));
      Foto(m, "angebot_kopf");
      Klicke(m, QStringLiteral("Kunde suchen"));
      Seite(m, QStringLiteral("Positionen"));
      Foto(m, "angebot_positionen");
      Klicke(m, QStringLiteral("Bearbeiten..."));
      Klicke(m, QStringLiteral("Abbruch"));
    });
    // "Kunde suchen": the search text, then the customers found.
    d.Dann("quendrel::controls::Tam_EingabeKqvEdit", [](QWidget* m) {
      auto* e = static_cast<controls::Tam_EingabeKqvEdit*>(m);
      Tippe(e->ed, QStringLiteral("Leipzig"));
      Foto(m, "suchbegriff");
      QTest::keyClick(e->ed, Qt::Key_Return);
    });
    d.Dann("quendrel::app::Tam_Adressen_Suche", [](QWidget* m) {
      Foto(m, "kunden_suchen");
      Klicke(m, QStringLiteral("Abbruch"));
    });
    // The position, and its article search.
    d.Dann("quendrel::app::Tam_RexEingabe", [](QWidget* m) {
      Foto(m, "position");
      Klicke(m, QStringLiteral("Artikel suchen"));
      Klicke(m, QStringLiteral("Abbruch"));
    });
    d.Dann("quendrel::app::Tam_ArtikelSuche", [](QWidget* m) {
      Foto(m, "artikel_suchen");
      Klicke(m, QStringLiteral("Abbruch"));
    });
    d.Starten();
    Klicke(angebote, QStringLiteral("Bearbeiten..."));
    EXPECT_TRUE(d.Fertig());
  }

  // Settings, backup and restore: each shown, then left with "Abbruch".
  for (const auto& [eintrag, name] :
       {std::pair{"Einstellungen", "einstellungen"}, std::pair{"Datensicherung (Backup)", "datensicherung"},
        std::pair{"Wiederherstellen der Daten (Restore)", "wiederherstellen"}}) {
    Drehbuch d;
    d.Dann("QDialog", [name = name](QWidget* m) {
      Foto(m, name);
      Klicke(m, QStringLiteral("Abbruch"));
    });
    d.Starten();
    Menue(w, QString::fromUtf8(eintrag), QStringLiteral("Optionen"));
    EXPECT_TRUE(d.Fertig()) << eintrag;
  }
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
}

} // namespace

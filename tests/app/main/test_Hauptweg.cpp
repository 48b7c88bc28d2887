// The program's main road driven through its widgets, the way a user works: in the main window a
// new article; in the offer list a new offer whose customer is created from the offer dialog,
// three positions of that article, a number and a project; the offer turned into an invoice and
// saved; the invoice listed in the invoice list, the offer still in the offer list, every amount
// right to the cent.

#include "app/adressen/adressen_Eingabe.h"
#include "app/artikel/artikel.h"
#include "app/artikel/artikel_Eingabe.h"
#include "app/main/am_Main.h"
#include "app/positionen/rex_Eingabe.h"
#include "app/rechnungen/rechnungen_Eingabe.h"
#include "app/rechnungsliste/angebote.h"
#include "app/rechnungsliste/rechnungen.h"
#include "app/data/rights/dm_Recht.h"
#include "app/data/settings/dm_Par.h"
#include "app/data/common/dm_Get.h"
#include "base/db/FbDataSet.h"
#include "base/sys/Kqv_ini.h"
#include "base/sys/ql7_sys.h"
#include "controls/forms/kqvEdit.h"
#include "controls/frames/kqvFrameContainer.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/RecordingUi.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using quendrel::test::Drehbuch;
using quendrel::test::Tippe;

namespace {

test::RecordingUi* g_ui = nullptr;

// F2 ("Speichern") saves and closes the dialog; a dialog that stays open fails the test with the last
// box and is cancelled, so the test goes on instead of waiting.
void Speichern(QWidget* dialog) {
  QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : dialog, Qt::Key_F2);
  if (dialog->isVisible()) {
    ADD_FAILURE() << dialog->metaObject()->className() << " stayed open; last box: "
                  << (g_ui && !g_ui->boxes.empty() ? g_ui->lastText().toStdString() : std::string("-"));
    static_cast<QDialog*>(dialog)->reject();
  }
}

class Hauptweg : public ::testing::Test {
protected:
  Hauptweg() {
    base::SetEntwickler(false);
    dmRecht().SetAdminDa(false);
    g_ui = &ui;
  }
  ~Hauptweg() override {
    g_ui = nullptr;
    delete w;
    ResetdmRecht();
    Resetdmget();
    ResetdmFast();
    ResetdmPar();
  }
  test::AppTestDatenbank db;
  test::RecordingUi ui;
  Tam_Main* w = nullptr;
};

TEST_F(Hauptweg, ArticleCustomerOfferWithThreePositionsBecomesAListedInvoice) {
  w = new Tam_Main;
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QCoreApplication::sendPostedEvents();

  // The article, from the article list.
  w->ax_Artikel->trigger();
  auto* artikel = qobject_cast<Tam_Artikel*>(w->GetAktuellesFrame());
  ASSERT_NE(artikel, nullptr);
  {
    Drehbuch d;
    d.Dann("quendrel::app::Tam_ArtikelEingabe", [](QWidget* m) {
      auto* dlg = static_cast<Tam_ArtikelEingabe*>(m);
      Tippe(dlg->ed_ArtNr, QStringLiteral("D-100"));
      Tippe(dlg->ed_Kurz, QStringLiteral("Dispersionsfarbe"));
      dlg->ed_EKP->setFocus();
      dlg->ed_EKP->selectAll();
      QTest::keyClicks(dlg->ed_EKP, QStringLiteral("12,50"));
      Speichern(dlg);
    });
    d.Starten();
    artikel->ax_Neu->trigger();
    EXPECT_TRUE(d.Fertig());
  }
  ASSERT_EQ(db.Value(QStringLiteral("SELECT CAST(EKP * 100 AS INTEGER) FROM RE_ARTIKEL WHERE ARTNR = 'D-100'")),
            QStringLiteral("1250"));

  // The offer: a new customer from the offer dialog, three positions, a number and a project.
  w->ax_Angebote->trigger();
  auto* angebote = qobject_cast<Tam_Angebote*>(w->GetAktuellesFrame());
  ASSERT_NE(angebote, nullptr);
  {
    Drehbuch d;
    d.Dann("quendrel::app::Tam_RechnungenEingabe", [](QWidget* m) {
      auto* dlg = static_cast<Tam_RechnungenEingabe*>(m);
      QTest::mouseClick(dlg->bt_NeuerKunde, Qt::LeftButton); // the address dialog, next step
      Tippe(dlg->ed_Kurz, QStringLiteral("Fassade Lindenweg"));
      QTest::mouseClick(dlg->bt_NeueRechnungsnummer, Qt::LeftButton);
      dlg->pc->setCurrentWidget(dlg->ts_Positionen);
      for (int i = 0; i < 3; ++i)
        QTest::mouseClick(dlg->bpx->ButtonNew(), Qt::LeftButton); // the position dialog, next steps
      // Back from the nested dialogs the window manager makes the dialog active again; the
      // offscreen platform leaves that to us. F2 in the positions grid would edit a position:
      // the user saves from the head page.
      QApplication::setActiveWindow(dlg);
      dlg->pc->setCurrentWidget(dlg->ts_Kopf);
      dlg->ed_Kurz->setFocus();
      Speichern(dlg);
    });
    d.Dann("quendrel::app::Tam_AdressenEingabe", [](QWidget* m) {
      auto* dlg = static_cast<Tam_AdressenEingabe*>(m);
      QTest::mouseClick(dlg->bb_NeueNummer, Qt::LeftButton);
      Tippe(dlg->ed_KURZ, QStringLiteral("Bauherr Sommer"));
      Speichern(dlg);
    });
    // Quantities 10, 2 and 0,5 at the factor 1,3 of the purchase price 12,50 (16,25 each).
    for (const char* anzahl : {"10", "2", "0,5"}) {
      d.Dann("quendrel::app::Tam_RexEingabe", [anzahl](QWidget* m) {
        auto* dlg = static_cast<Tam_RexEingabe*>(m);
        Tippe(dlg->ed_Artikel, QStringLiteral("D-100"));
        QTest::keyClick(dlg->ed_Artikel, Qt::Key_Tab); // leaving the number takes the article
        dlg->ed_Faktor->setFocus();
        dlg->ed_Faktor->selectAll();
        QTest::keyClicks(dlg->ed_Faktor, QStringLiteral("1,3"));
        dlg->ed_Anzahl->setFocus();
        dlg->ed_Anzahl->selectAll();
        QTest::keyClicks(dlg->ed_Anzahl, QString::fromLatin1(anzahl));
        Speichern(dlg);
      });
    }
    d.Starten();
    angebote->ax_Neu->trigger();
    EXPECT_TRUE(d.Fertig());
  }
  ASSERT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  // In cents: 10 x 16,25 + 2 x 16,25 + 0,5 x 16,25 = 203,13 (8,125 rounds half away from zero);
  // gross 203,13 x 1,19 = 241,7247 -> 241,72.
  EXPECT_EQ(db.Value(QStringLiteral("SELECT ART || '|' || CAST(NETTO * 100 AS INTEGER) || '|' || "
                                    "CAST(BRUTTO * 100 AS INTEGER) || '|' || "
                                    "(SELECT COUNT(*) FROM RE_REX X WHERE X.RECH_ID = R.ID) FROM RE_RECHNUNG R")),
            QStringLiteral("1|20313|24172|3"));
  EXPECT_EQ(db.Value(QStringLiteral("SELECT A.KURZ FROM RE_RECHNUNG R JOIN RE_ADRESSEN A ON A.ID = R.ADR_ID")),
            QStringLiteral("Bauherr Sommer"));

  // Offer -> invoice, with an invoice number, saved.
  {
    Drehbuch d;
    d.Dann("quendrel::app::Tam_RechnungenEingabe", [](QWidget* m) {
      auto* dlg = static_cast<Tam_RechnungenEingabe*>(m);
      EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Angebot in Rechnung wandeln ..."));
      QTest::mouseClick(dlg->bt_NeueRechnungsnummer, Qt::LeftButton);
      Speichern(dlg);
    });
    d.Starten();
    ASSERT_TRUE(angebote->ax_AngebotInRechnung->isVisible());
    angebote->ax_AngebotInRechnung->trigger();
    EXPECT_TRUE(d.Fertig());
  }
  ASSERT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  EXPECT_EQ(db.Value(QStringLiteral("SELECT LIST(ART || ':' || CAST(NETTO * 100 AS INTEGER) || ':' || "
                                    "CAST(BRUTTO * 100 AS INTEGER), ' ') FROM "
                                    "(SELECT ART, NETTO, BRUTTO FROM RE_RECHNUNG ORDER BY ART)")),
            QStringLiteral("1:20313:24172 2:20313:24172"));
  EXPECT_EQ(db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_REX")), QStringLiteral("6"));

  // The invoice in the invoice list; the offer stays in the offer list.
  EXPECT_EQ(angebote->dt->RecordCount(), 1);
  w->ax_Rechnungen->trigger();
  auto* rechnungen = qobject_cast<Tam_Rechnungen*>(w->GetAktuellesFrame());
  ASSERT_NE(rechnungen, nullptr);
  QCoreApplication::sendPostedEvents();
  rechnungen->BrowserRefresh();
  ASSERT_EQ(rechnungen->dt->RecordCount(), 1);
  EXPECT_EQ(rechnungen->dt->FieldByName(QStringLiteral("KUNDE"))->AsString(), QStringLiteral("Bauherr Sommer"));
  EXPECT_EQ(rechnungen->dt->FieldByName(QStringLiteral("KURZ"))->AsString(), QStringLiteral("Fassade Lindenweg"));
  EXPECT_FALSE(rechnungen->dt->FieldByName(QStringLiteral("RECHNR"))->AsString().isEmpty());
}

} // namespace

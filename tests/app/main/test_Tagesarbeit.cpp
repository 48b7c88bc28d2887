// A day's work through the screen only: every step finds its button, menu entry, page or popup
// entry by the German text the user reads and presses it with a click or a key. A customer with
// IBAN, a supplier with Datanorm prefix and folder, two articles from the article list, an offer
// with three positions from the offer list, the offer turned into an invoice, its preview and its
// PDF archive (read back: the sums to the cent), and the invoice found again in the invoice list
// by a search text, where a double click, Enter and F2 open it and Einfg starts a new one.

#include "app/adressen/adressen_Eingabe.h"
#include "app/adressen/kunden.h"
#include "app/adressen/lieferanten.h"
#include "app/artikel/artikel.h"
#include "app/artikel/artikel_Eingabe.h"
#include "app/data/common/dm_Get.h"
#include "app/data/common/dm_OT.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/main/ProgrammDienste.h"
#include "app/main/am_Main.h"
#include "app/positionen/rex_Eingabe.h"
#include "app/data/printing/dm_DruckV.h"
#include "app/rechnungen/rechnungen_Eingabe.h"
#include "app/rechnungsliste/angebote.h"
#include "app/rechnungsliste/rechnungen.h"
#include "app/data/rights/dm_Recht.h"
#include "app/data/settings/dm_Par.h"
#include "base/db/FbDataSet.h"
#include "base/sys/ql7_sys.h"
#include "controls/dialogs/d_EingabeKqvEdit.h"
#include "controls/edits/kqvButtonEdit.h"
#include "controls/forms/kqvEdit.h"
#include "controls/memo/ql7_Memo.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/Drehbuch.h"
#include "tests/support/RecordingUi.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using namespace quendrel::test;

namespace {

RecordingUi* g_ui = nullptr;

// "Speichern" closes the dialog; one that stays open fails the test with its last box and is
// cancelled, so the road goes on instead of waiting.
void Speichern(QWidget* dialog) {
  Klicke(dialog, QStringLiteral("Speichern"));
  if (dialog->isVisible()) {
    ADD_FAILURE() << dialog->metaObject()->className() << " stayed open; last box: "
                  << (g_ui && !g_ui->boxes.empty() ? g_ui->lastText().toStdString() : std::string("-"));
    static_cast<QDialog*>(dialog)->reject();
  }
}

// Selects what the edit holds and types over it.
void Ueberschreibe(QWidget* edit, const QString& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(edit, text);
}

bool KnopfSichtbar(QWidget* wurzel, const QString& text) {
  for (QAbstractButton* b : wurzel->findChildren<QAbstractButton*>())
    if (b->isVisible() && b->text() == text)
      return true;
  return false;
}

QString PdfText(const QString& pdf) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  if (!p.waitForFinished(60000)) {
    ADD_FAILURE() << "pdftotext did not end";
    return QString();
  }
  // Column gaps made one blank.
  return QString::fromUtf8(p.readAllStandardOutput()).replace(QRegularExpression(QStringLiteral("[ \\t]+")),
                                                              QStringLiteral(" "));
}

// One position of the offer: article number, factor on the purchase price, quantity.
void Position(Drehbuch& d, const char* artNr, const char* faktor, const char* anzahl) {
  d.Dann("quendrel::app::Tam_RexEingabe", [=](QWidget* m) {
    auto* dlg = static_cast<Tam_RexEingabe*>(m);
    Tippe(dlg->ed_Artikel, QString::fromLatin1(artNr));
    QTest::keyClick(dlg->ed_Artikel, Qt::Key_Tab); // leaving the number takes the article
    Ueberschreibe(dlg->ed_Faktor, QString::fromLatin1(faktor));
    Ueberschreibe(dlg->ed_Anzahl, QString::fromLatin1(anzahl));
    Speichern(dlg);
  });
}

// The invoice dialog opened from the list: its title is checked, and "Abbruch" closes it.
void OeffnetUndBricht(Drehbuch& d, const QString& titel) {
  d.Dann("quendrel::app::Tam_RechnungenEingabe", [titel](QWidget* m) {
    EXPECT_EQ(m->windowTitle(), titel);
    Klicke(m, QStringLiteral("Abbruch"));
  });
}

class Tagesarbeit : public ::testing::Test {
protected:
  Tagesarbeit() {
    base::SetEntwickler(false);
    dmRecht().SetAdminDa(false);
    g_ui = &ui;
    ProgrammDiensteEinsetzen();
    // The firm as the installation left it: its own address and the shipped print templates.
    db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART, AN1, STR, PLZ, ORT, FF_04) VALUES "
                           "(900, 'F-1', 'Eigen', 0, 'Malerbetrieb Sommer GmbH', 'Hauptstraße 1', '04109', "
                           "'Leipzig', '231/456/78901')"));
    dmOT().SetProgrammDruckvorlagenDir(QStringLiteral(QUENDREL_DRUCKVORLAGEN));
    dmDruckV().ImportDruckvorlagen(false);
  }
  ~Tagesarbeit() override {
    delete w;
    // The input dialog made on demand lives until the program quits, which a test never does.
    if (controls::TKqvForm::isFormCreate<controls::Tam_EingabeKqvEdit>())
      delete controls::am_EingabeKqvEdit();
    ProgrammDiensteEntfernen();
    g_ui = nullptr;
    ResetdmRecht();
    Resetdmget();
    ResetdmFast();
    ResetdmPar();
  }

  // The list screen the main menu entry shows.
  template <class Frame>
  Frame* Zeige(const QString& menue) {
    Menue(w, menue);
    auto* frame = qobject_cast<Frame*>(w->GetAktuellesFrame());
    EXPECT_NE(frame, nullptr) << menue.toStdString();
    return frame;
  }

  AppTestDatenbank db;
  RecordingUi ui;
  QTemporaryDir ordner;
  Tam_Main* w = nullptr;
};

TEST_F(Tagesarbeit, CustomerSupplierArticlesOfferInvoicePreviewAndArchiveThroughTheScreenOnly) {
  w = new Tam_Main;
  w->show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(w));
  QCoreApplication::sendPostedEvents();

  // ---- The customer, with the next customer number and an IBAN.
  auto* kunden = Zeige<Tam_Kunden>(QStringLiteral("Kunden"));
  ASSERT_NE(kunden, nullptr);
  {
    Drehbuch d;
    d.Dann("quendrel::app::Tam_AdressenEingabe", [](QWidget* m) {
      auto* dlg = static_cast<Tam_AdressenEingabe*>(m);
      EXPECT_EQ(m->windowTitle(), QStringLiteral("Adresse anlegen ..."));
      Klicke(m, QStringLiteral("Neue Nummer"));
      Tippe(dlg->ed_KURZ, QStringLiteral("Bauherr Krause"));
      Tippe(dlg->ed_AN1, QStringLiteral("Familie Krause"));
      Tippe(dlg->ed_STR, QStringLiteral("Am Anger 5"));
      Tippe(dlg->ed_PLZ, QStringLiteral("01067"));
      Tippe(dlg->ed_ORT, QStringLiteral("Dresden"));
      Seite(m, QStringLiteral("Bank"));
      dlg->ed_IBAN->setFocus();
      QTest::keyClick(dlg->ed_IBAN, Qt::Key_Home);
      QTest::keyClicks(dlg->ed_IBAN, QStringLiteral("DE89370400440532013000"));
      Speichern(m);
    });
    d.Starten();
    Klicke(kunden, QStringLiteral("Neu..."));
    EXPECT_TRUE(d.Fertig());
  }
  EXPECT_EQ(db.Value(QStringLiteral("SELECT ADRNR || '|' || KURZ || '|' || REPLACE(IBAN, ' ', '') FROM RE_ADRESSEN "
                                    "WHERE ART = 3")),
            QStringLiteral("K-0001|Bauherr Krause|DE89370400440532013000"));

  // ---- The supplier, with Datanorm prefix and folder; its details show at once.
  auto* lieferanten = Zeige<Tam_Lieferanten>(QStringLiteral("Lieferanten"));
  ASSERT_NE(lieferanten, nullptr);
  {
    Drehbuch d;
    d.Dann("quendrel::app::Tam_AdressenEingabe", [pfad = ordner.path()](QWidget* m) {
      auto* dlg = static_cast<Tam_AdressenEingabe*>(m);
      Tippe(dlg->ed_ADRNR, QStringLiteral("L-0001"));
      Tippe(dlg->ed_KURZ, QStringLiteral("Farben Berg"));
      Seite(m, QStringLiteral("Weiteres"));
      Tippe(dlg->ed_DATANORMLIEFERANT, QStringLiteral("Farbengroßhandel Berg"));
      Tippe(dlg->ed_DATANORMVORSILBE, QStringLiteral("BG"));
      Tippe(dlg->ed_DNVerzeichnis, pfad);
      Speichern(m);
    });
    d.Starten();
    Klicke(lieferanten, QStringLiteral("Neu..."));
    EXPECT_TRUE(d.Fertig());
  }
  EXPECT_EQ(db.Value(QStringLiteral("SELECT KURZ || '|' || DATANORMVORSILBE || '|' || DATANORMVERZEICHNIS FROM "
                                    "RE_ADRESSEN WHERE ART = 2")),
            QStringLiteral("Farben Berg|BG|") + ordner.path() + QLatin1Char('/'));
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return lieferanten->me_Adresse->toPlainText().contains(QStringLiteral("Artikelvorsilbe: BG")); }))
      << lieferanten->me_Adresse->toPlainText().toStdString();

  // ---- Two articles: one with the button, one with the popup entry.
  auto* artikel = Zeige<Tam_Artikel>(QStringLiteral("Artikel"));
  ASSERT_NE(artikel, nullptr);
  const auto neuerArtikel = [](Drehbuch& d, const char* artNr, const char* kurz, const char* ekp) {
    d.Dann("quendrel::app::Tam_ArtikelEingabe", [=](QWidget* m) {
      auto* dlg = static_cast<Tam_ArtikelEingabe*>(m);
      EXPECT_EQ(m->windowTitle(), QStringLiteral("Artikel anlegen ..."));
      Tippe(dlg->ed_ArtNr, QString::fromLatin1(artNr));
      Tippe(dlg->ed_Kurz, QString::fromUtf8(kurz));
      Ueberschreibe(dlg->ed_EKP, QString::fromLatin1(ekp));
      Speichern(m);
    });
  };
  {
    Drehbuch d;
    neuerArtikel(d, "D-100", "Dispersionsfarbe", "12,50");
    d.Starten();
    Klicke(artikel, QStringLiteral("Neu..."));
    EXPECT_TRUE(d.Fertig());
  }
  {
    Drehbuch d;
    neuerArtikel(d, "M-200", "Malerstunde", "38");
    d.Starten();
    Popup(artikel->bp->GridView(), QStringLiteral("Neuer Eintrag"));
    EXPECT_TRUE(d.Fertig());
  }
  EXPECT_EQ(db.Value(QStringLiteral("SELECT LIST(ARTNR || ':' || CAST(EKP * 100 AS INTEGER), ' ') FROM "
                                    "(SELECT ARTNR, EKP FROM RE_ARTIKEL ORDER BY ARTNR)")),
            QStringLiteral("D-100:1250 M-200:3800"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return artikel->dt->RecordCount() == 2; }));

  // ---- The offer: the customer looked up, a project, a number, three positions.
  auto* angebote = Zeige<Tam_Angebote>(QStringLiteral("Angebote"));
  ASSERT_NE(angebote, nullptr);
  EXPECT_TRUE(KnopfSichtbar(angebote, QStringLiteral("Angebot in Rechnung wandeln")));
  {
    Drehbuch d;
    d.Dann("quendrel::app::Tam_RechnungenEingabe", [](QWidget* m) {
      EXPECT_EQ(m->windowTitle(), QStringLiteral("Angebot anlegen ..."));
      auto* dlg = static_cast<Tam_RechnungenEingabe*>(m);
      Klicke(m, QStringLiteral("Kunde suchen")); // the next two steps
      Tippe(dlg->ed_Kurz, QStringLiteral("Fassade Am Anger"));
      Klicke(m, QStringLiteral("Neue Angebotsnummer"));
      Seite(m, QStringLiteral("Positionen"));
      for (int i = 0; i < 3; ++i)
        Klicke(m, QStringLiteral("Neu...")); // the position dialog, next steps
      // Back from the nested dialogs the window manager makes the dialog active again; the
      // offscreen platform leaves that to us.
      QApplication::setActiveWindow(m);
      Seite(m, QStringLiteral("Kopf"));
      Speichern(m);
    });
    d.Dann("quendrel::controls::Tam_EingabeKqvEdit", [](QWidget* m) {
      Tippe(static_cast<controls::Tam_EingabeKqvEdit*>(m)->ed, QStringLiteral("Krause"));
      Klicke(m, QStringLiteral("Suchen"));
    });
    d.Dann("quendrel::app::Tam_Adressen_Suche", [](QWidget* m) { Klicke(m, QStringLiteral("OK")); });
    // 10 x 16,25 + 2 x 38,00 + 0,5 x 16,25 (8,125 rounds to 8,13) = 246,63 net.
    Position(d, "D-100", "1,3", "10");
    Position(d, "M-200", "1", "2");
    Position(d, "D-100", "1,3", "0,5");
    d.Starten();
    Klicke(angebote, QStringLiteral("Neu..."));
    EXPECT_TRUE(d.Fertig());
  }
  ASSERT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  // Gross: 246,63 x 1,19 = 293,4897 -> 293,49.
  EXPECT_EQ(db.Value(QStringLiteral("SELECT R.ART || '|' || A.KURZ || '|' || CAST(R.NETTO * 100 AS INTEGER) || '|' || "
                                    "CAST(R.BRUTTO * 100 AS INTEGER) || '|' || "
                                    "(SELECT COUNT(*) FROM RE_REX X WHERE X.RECH_ID = R.ID) "
                                    "FROM RE_RECHNUNG R JOIN RE_ADRESSEN A ON A.ID = R.ADR_ID")),
            QStringLiteral("1|Bauherr Krause|24663|29349|3"));

  // ---- The offer becomes an invoice with a number of its own.
  ASSERT_TRUE(QTest::qWaitFor([&] { return angebote->dt->RecordCount() == 1; }));
  {
    Drehbuch d;
    d.Dann("quendrel::app::Tam_RechnungenEingabe", [](QWidget* m) {
      EXPECT_EQ(m->windowTitle(), QStringLiteral("Angebot in Rechnung wandeln ..."));
      Klicke(m, QStringLiteral("Neue Rechnungsnummer"));
      Speichern(m);
    });
    d.Starten();
    Klicke(angebote, QStringLiteral("Angebot in Rechnung wandeln"));
    EXPECT_TRUE(d.Fertig());
  }
  ASSERT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  const QString rechNr = db.Value(QStringLiteral("SELECT RECHNR FROM RE_RECHNUNG WHERE ART = 2"));
  ASSERT_FALSE(rechNr.isEmpty());

  // ---- The invoice list: no offer action there; the invoice found by a search text.
  auto* rechnungen = Zeige<Tam_Rechnungen>(QStringLiteral("Rechnungen"));
  ASSERT_NE(rechnungen, nullptr);
  EXPECT_FALSE(KnopfSichtbar(rechnungen, QStringLiteral("Angebot in Rechnung wandeln")));
  Tippe(rechnungen->bp->SuchEdit(), QStringLiteral("Am Anger"));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    return !rechnungen->SuchStringTimer->isActive() && rechnungen->dt->Active() &&
           rechnungen->dt->RecordCount() == 1;
  }));
  EXPECT_EQ(rechnungen->dt->FieldByName(QStringLiteral("RECHNR"))->AsString(), rechNr);
  EXPECT_TRUE(QTest::qWaitFor([&] { return rechnungen->me->toPlainText().contains(rechNr); }))
      << "the details show the invoice at once";

  // A double click, Enter and F2 open it; Einfg starts a new invoice.
  QAbstractItemView* liste = rechnungen->bp->GridView();
  {
    Drehbuch d;
    for (int i = 0; i < 3; ++i)
      OeffnetUndBricht(d, QStringLiteral("Rechnung bearbeiten ..."));
    OeffnetUndBricht(d, QStringLiteral("Rechnung anlegen ..."));
    d.Starten();
    Doppelklick(liste->viewport(), ZeileMitte(liste));
    QTest::keyClick(liste, Qt::Key_Return);
    QTest::keyClick(liste, Qt::Key_F2);
    QTest::keyClick(liste, Qt::Key_Insert);
    EXPECT_TRUE(d.Fertig());
  }

  // ---- Preview and PDF archive.
  {
    Drehbuch d;
    d.Dann("quendrel::documents::TDruckVorschauDlg", [](QWidget* m) { Klicke(m, QStringLiteral("Ende")); });
    d.Starten();
    Klicke(rechnungen, QStringLiteral("Druck"));
    EXPECT_TRUE(d.Fertig());
  }
  ui.boxes.clear();
  Klicke(rechnungen, QStringLiteral("als PDF archivieren"));
  const QString archiv = Datenbank().GetPfad_PDFArchiv(2, 0);
  const QStringList pdfs = QDir(archiv).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  ASSERT_EQ(pdfs.size(), 1) << archiv.toStdString() << " " << ui.lastText().toStdString();
  const QString text = PdfText(archiv + pdfs.first());
  for (const QString& erwartet :
       {QStringLiteral("Rechnung ") + rechNr, QStringLiteral("Projekt Fassade Am Anger"), QStringLiteral("Familie Krause"),
        QStringLiteral("Nettobetrag 246,63 €"), QStringLiteral("zzgl. 19 % MwSt. 46,86 €"),
        QStringLiteral("Gesamtbetrag 293,49 €")})
    EXPECT_TRUE(text.contains(erwartet)) << erwartet.toStdString() << "\n" << text.toStdString();
}

} // namespace

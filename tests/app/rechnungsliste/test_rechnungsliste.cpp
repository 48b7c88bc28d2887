// The offer and invoice lists on the application's test database: the 100 newest documents, the
// bound search over number, project, head and foot text that ignores period and customer, the
// offer turned into an invoice, the customer filter and the jump after a new or edited document,
// the detail memo with its cash-discount block, and which actions a row enables.

#include "app/rechnungsliste/angebote.h"
#include "app/rechnungsliste/rechnungen.h"

#include "app/data/common/BelegAusgabe.h"
#include "app/data/common/dm_Get.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/data/settings/dm_Par.h"
#include "base/core/DateTime.h"
#include "base/core/FormatSettings.h"
#include "base/db/FbDataSet.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "base/sys/Kqv_ini.h"
#include "controls/datum/ql7_DatumButton.h"
#include "controls/grid/cxGridView.h"
#include "controls/keycombo/ql7_KeyComboBox.h"
#include "controls/memo/ql7_Memo.h"
#include "controls/panels/ql7_BrowserCxPanel.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingMainForm.h"
#include "tests/support/RecordingUi.h"
#include "tests/support/Soon.h"

#include <QAbstractButton>
#include <QAction>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;

namespace {

// One document head; amounts in cents, an empty text is NULL.
struct Beleg {
  int id;
  int art;
  QString nr;
  int kunde;
  QDate datum;
  QString kurz = QStringLiteral("Projekt");
  QString kopf = {};
  QString fuss = {};
  qint64 netto = 0;
  qint64 brutto = 0;
  QString bez = {};
  qint64 skontoProzentCent = 0; // 200 = 2 %
  int skontoTage = 0;
};

// The edit dialog as the lists see it: every call is recorded, the answers come from the test.
class Eingabe : public IRechnungenEingabe {
public:
  QStringList aufrufe;
  std::function<int(int)> neu;
  std::function<bool(int)> bearbeiten;
  std::function<int(int, int)> kopie;

  int Neu(int aArt) override {
    aufrufe << QStringLiteral("Neu %1").arg(aArt);
    return neu ? neu(aArt) : 0;
  }
  bool Bearbeiten(int aID) override {
    aufrufe << QStringLiteral("Bearbeiten %1").arg(aID);
    return bearbeiten && bearbeiten(aID);
  }
  int Kopie(int aID, int aNeueArt) override {
    aufrufe << QStringLiteral("Kopie %1 %2").arg(aID).arg(aNeueArt);
    return kopie ? kopie(aID, aNeueArt) : 0;
  }
};

class Ausgabe : public IBelegAusgabe {
public:
  QStringList aufrufe;
  void VorschauRechnung(int id) override { aufrufe << QStringLiteral("VorschauRechnung %1").arg(id); }
  void Rechnung(int id) override { aufrufe << QStringLiteral("Rechnung %1").arg(id); }
  void PDFArchiv(int id) override { aufrufe << QStringLiteral("PDFArchiv %1").arg(id); }
  bool PDFErzeugen(int id, const QString&) override {
    aufrufe << QStringLiteral("PDFErzeugen %1").arg(id);
    return false;
  }
  void Email(int id) override { aufrufe << QStringLiteral("Email %1").arg(id); }
};

class Belegliste : public ::testing::Test {
protected:
  Belegliste() {
    // The frames' settings go to a settings file of the test's own.
    m_config = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", m_dir.filePath(QStringLiteral("data")).toUtf8());
    base::ResetIniFile();
    base::SetMainFormTarget(&main);
    Tam_AngeboteRechnungen::SetRechnungenEingabe(&eingabe);
    SetBelegAusgabe(&ausgabe);
    db.Exec(QStringLiteral("ALTER SEQUENCE RE_RECHNUNG RESTART WITH 5000"));
    Kunde(1, QStringLiteral("K-1"), QStringLiteral("Albers"));
    Kunde(2, QStringLiteral("K-2"), QStringLiteral("Berger"));
  }
  ~Belegliste() override {
    f.reset();
    SetBelegAusgabe(nullptr);
    Tam_AngeboteRechnungen::SetRechnungenEingabe(nullptr);
    base::SetMainFormTarget(nullptr);
    if (m_config.isEmpty())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", m_config);
    base::ResetIniFile();
  }

  void Kunde(int id, const QString& nr, const QString& kurz) {
    Schreiben(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (:ID, :NR, :KURZ, 3)"),
              {{"ID", id}, {"NR", nr}, {"KURZ", kurz}});
  }

  // The head through bound values, so texts with quotes stay as they are.
  void Schreibe(const Beleg& b) {
    const auto text = [](const char* name, const QString& s) {
      return s.isEmpty() ? base::QuParam::Null(name) : base::QuParam(name, s);
    };
    Schreiben(QStringLiteral("INSERT INTO RE_RECHNUNG (ID, ART, RECHNR, ADR_ID, KURZ, BEZ, DATUM, KOPFTEXT, FUSSTEXT, "
                             "MWST, NETTO, BRUTTO, SKONTO1PROZENT, SKONTO1TAGE) VALUES (:ID, :ART, :NR, :ADR, :KURZ, "
                             ":BEZ, :DATUM, :KOPF, :FUSS, 0.19, :NETTO, :BRUTTO, :SP, :ST)"),
              {{"ID", b.id}, {"ART", b.art}, {"NR", b.nr}, {"ADR", b.kunde}, {"KURZ", b.kurz}, text("BEZ", b.bez),
               base::QuParam::Datum("DATUM", base::FromQDate(b.datum)), text("KOPF", b.kopf), text("FUSS", b.fuss),
               {"NETTO", base::Currency::FromCents(b.netto)}, {"BRUTTO", base::Currency::FromCents(b.brutto)},
               {"SP", base::Currency::FromCents(b.skontoProzentCent)}, {"ST", b.skontoTage}});
  }

  void Schreiben(const QString& sql, base::QuParams params) {
    base::FbTransaction tr(&Datenbank().db());
    base::FbQuery q(&Datenbank().db(), &tr);
    base::FbTransactionScope scope(tr);
    base::QuExec(q, sql, params);
    q.Close();
    scope.Commit();
  }

  // Shows a list of that kind; its first showing loads the list.
  void Zeigen(int aArt) {
    if (aArt == 1)
      f = std::make_unique<Tam_Angebote>();
    else
      f = std::make_unique<Tam_Rechnungen>();
    f->resize(1200, 700);
    f->show();
    EXPECT_SOON(f->dt->Active());
  }

  // RECHNR of every listed row, in order.
  QStringList Nummern() {
    QStringList out;
    f->dt->FetchAll();
    const int spalte = f->dt->FieldByName(QStringLiteral("RECHNR"))->Index();
    for (int i = 0; i < f->dt->RecordCount(); ++i)
      out << f->dt->TextAt(i, spalte);
    return out;
  }

  QString Aktuell() { return f->dt->IsEmpty() ? QString() : f->dt->FieldByName(QStringLiteral("RECHNR"))->AsString(); }

  void Suche(const QString& text) {
    f->SetSuchstring(text);
    f->BrowserRefresh();
  }

  // The customer filter chosen as the user does, by key.
  void KundeWaehlen(int taste) {
    f->cb_Filter_Kunden->setFocus();
    QTest::keyClick(f->cb_Filter_Kunden, Qt::Key(taste));
  }

  QTemporaryDir m_dir;
  QByteArray m_config;
  test::AppTestDatenbank db;
  test::RecordingUi ui;
  test::RecordingMainForm main;
  Eingabe eingabe;
  Ausgabe ausgabe;
  std::unique_ptr<Tam_AngeboteRechnungen> f;
};

const QDate cJuni(2021, 6, 10); // in the period the lists start with (the program date's month)

TEST_F(Belegliste, OfMoreThanAHundredMatchingDocumentsTheHundredNewestAreListed) {
  // 101 invoices on ten days of June, numbers not in date order, and offers that must not count.
  std::vector<Beleg> belege;
  for (int i = 1; i <= 101; ++i)
    belege.push_back({i, 2, QStringLiteral("R-%1").arg((i * 37) % 101 + 1000), 1 + i % 2, QDate(2021, 6, 1 + i % 10),
                      QStringLiteral("Dachsanierung"), {}, {}, 100 * i, 119 * i});
  for (const Beleg& b : belege)
    Schreibe(b);
  for (int i = 0; i < 5; ++i)
    Schreibe({200 + i, 1, QStringLiteral("A-%1").arg(i), 1, QDate(2021, 6, 30), QStringLiteral("Dachsanierung")});
  std::sort(belege.begin(), belege.end(), [](const Beleg& a, const Beleg& b) {
    return a.datum != b.datum ? a.datum > b.datum : a.nr > b.nr;
  });
  QStringList erwartet;
  qint64 netto = 0, brutto = 0;
  for (size_t i = 0; i < 100; ++i) {
    erwartet << belege[i].nr;
    netto += belege[i].netto;
    brutto += belege[i].brutto;
  }
  ASSERT_EQ(QDate(2021, 6, 1), belege.back().datum); // the one left out is the oldest

  Zeigen(2);
  for (const char* suche : {"", "dach"}) {
    SCOPED_TRACE(suche);
    Suche(QString::fromLatin1(suche));
    EXPECT_EQ(erwartet, Nummern());
    // Footers: the count under the number, the sums under net and gross.
    controls::TcxGridDBTableView* gv = f->bp->GridView();
    ASSERT_EQ(3, gv->FooterSummaryCount());
    QStringList footer;
    for (int i = 0; i < gv->FooterSummaryCount(); ++i)
      footer << gv->FooterSummary(i)->Column->FieldName() + QLatin1Char('=') + gv->SummaryText(gv->FooterSummary(i));
    EXPECT_EQ((QStringList{QStringLiteral("RECHNR=100"),
                           QStringLiteral("NETTO=") + base::FormatCurr(base::Currency::FromCents(netto), 2, true),
                           QStringLiteral("BRUTTO=") + base::FormatCurr(base::Currency::FromCents(brutto), 2, true)}),
              footer);
  }
}

TEST_F(Belegliste, ASearchIgnoresPeriodAndCustomerAndFindsNumberProjectHeadAndFootText) {
  Schreibe({1, 2, QStringLiteral("R-2021-0001"), 1, cJuni, QStringLiteral("Garage")});
  Schreibe({2, 2, QStringLiteral("R-2019-0007"), 2, QDate(2019, 3, 1), QStringLiteral("Carport Müller")});
  Schreibe({3, 2, QStringLiteral("R-2020-0003"), 2, QDate(2020, 1, 5), QStringLiteral("Zaun"),
            QStringLiteral("Sehr geehrter Herr O'Neill,\r\nwir berechnen"), {}});
  Schreibe({4, 2, QStringLiteral("R-2022-0004"), 1, QDate(2022, 2, 2), QStringLiteral("Tor"), {},
            QStringLiteral("Zahlbar \"sofort\" ohne Abzug")});
  Schreibe({5, 1, QStringLiteral("A-2021-0001"), 1, cJuni, QStringLiteral("Garage Angebot"),
            QStringLiteral("O'Neill"), QStringLiteral("\"sofort\"")});
  Zeigen(2);
  // The list stands on June 2021 and the first customer: only R-2021-0001 without a search.
  KundeWaehlen(Qt::Key_Down);
  ASSERT_EQ(1, f->cb_Filter_Kunden->KeyAsInteger());
  ASSERT_EQ(QStringList{QStringLiteral("R-2021-0001")}, Nummern());

  struct Fall {
    const char* suche;
    QStringList nummern;
  };
  const Fall faelle[] = {
      {"2019-0007", {QStringLiteral("R-2019-0007")}},            // number, other customer and year
      {"carport müller", {QStringLiteral("R-2019-0007")}},       // project, any case
      {"O'Neill", {QStringLiteral("R-2020-0003")}},              // head text with an apostrophe
      {"\"sofort\"", {QStringLiteral("R-2022-0004")}},           // foot text with double quotes
      {"R-20", {QStringLiteral("R-2022-0004"), QStringLiteral("R-2021-0001"), QStringLiteral("R-2020-0003"),
                QStringLiteral("R-2019-0007")}},                 // newest first; the offer is not an invoice
      {"' OR 1=1 --", {}},                                       // text, never SQL
      {"", {QStringLiteral("R-2021-0001")}},                     // the filters apply again
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.suche);
    Suche(QString::fromUtf8(c.suche));
    EXPECT_EQ(c.nummern, Nummern());
  }
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
}

// Number (30 characters), project (60) and the texts (blobs) are searched with one text of
// every length, typed into the search field as the user does; a stored one is dropped at the
// next start without a box.
TEST_F(Belegliste, ASearchTextOfAnyLengthFindsItsDocumentWithoutABox) {
  // The head text begins with the project and has no blank after it, so every search below
  // keeps its length once trimmed.
  const QString projekt = QStringLiteral("Farbe+Raum: Malerbetrieb Sommer GmbH & Co. KG, Wangen/Allgäu");
  const QString kopf = projekt + QStringLiteral("/Fassade-Putz-Anstrich").repeated(12);
  Schreibe({1, 1, QStringLiteral("A-2021-0001"), 1, cJuni, projekt, kopf});
  Schreibe({2, 1, QStringLiteral("A-2021-0002"), 1, cJuni, QStringLiteral("Zaun")});
  Schreibe({3, 2, QStringLiteral("R-2021-0001"), 2, cJuni, projekt, {}, kopf});
  Schreibe({4, 2, QStringLiteral("R-2021-0002"), 2, cJuni, QStringLiteral("Zaun")});
  struct Fall {
    const char* was;
    QString text;
    bool gefunden;
  };
  const Fall faelle[] = {
      {"29 characters", projekt.left(29), true},
      {"30 characters, the number's length", projekt.left(30), true},
      {"31 characters", projekt.left(31), true},
      {"60 characters, the project's length", projekt, true},
      {"255 characters, only in head or foot text", kopf.left(255), true},
      {"31 characters nowhere", QString(31, QLatin1Char('y')), false},
  };
  struct Art {
    int art;
    QString gefunden, andere;
  };
  for (const Art& a : {Art{1, QStringLiteral("A-2021-0001"), QStringLiteral("A-2021-0002")},
                       Art{2, QStringLiteral("R-2021-0001"), QStringLiteral("R-2021-0002")}}) {
    SCOPED_TRACE(a.art);
    Zeigen(a.art);
    auto* suche = f->bp->findChild<QLineEdit*>(QStringLiteral("SuchEdit"));
    ASSERT_TRUE(suche);
    const auto tippe = [&](const QString& text) {
      suche->setFocus();
      QTest::keyClick(suche, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(suche, Qt::Key_Delete);
      // Letters outside ASCII come as key events carrying their text, as a keyboard layout sends them.
      for (QChar c : text) {
        if (c.unicode() < 128)
          QTest::keyClick(suche, char(c.unicode()));
        else
          QTest::sendKeyEvent(QTest::Click, suche, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    };
    for (const Fall& c : faelle) {
      SCOPED_TRACE(c.was);
      tippe(QString());
      QTest::qWaitFor([&] { return Nummern() == (QStringList{a.andere, a.gefunden}); }); // the search timer refreshes the list
      EXPECT_EQ((QStringList{a.andere, a.gefunden}), Nummern());
      tippe(c.text);
      const QStringList erwartet = c.gefunden ? QStringList{a.gefunden} : QStringList{};
      QTest::qWaitFor([&] { return Nummern() == erwartet; });
      EXPECT_EQ(erwartet, Nummern());
      EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
    }
    // Stored as the main window stores it when it closes; the next list starts without it.
    tippe(kopf.left(255));
    QTest::qWaitFor([&] { return Nummern() == QStringList{a.gefunden}; });
    EXPECT_EQ(QStringList{a.gefunden}, Nummern());
    f->qlxParSpeichern();
    f.reset();
    Zeigen(a.art);
    EXPECT_EQ(QString(), f->GetSuchstring());
    EXPECT_EQ((QStringList{a.andere, a.gefunden}), Nummern());
    EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
  }
}

TEST_F(Belegliste, TheListsCaptionsAndTheOfferToInvoiceActionFollowTheKind) {
  struct Fall {
    int art;
    const char* caption;
    const char* seite;
    bool wandeln;
    const char* nummerSpalte;
  };
  for (const Fall& c : {Fall{1, "Angebote", "Angebot", true, "Angebotsnummer"},
                        Fall{2, "Rechnungen", "Rechnung", false, "Rechnungsnummer"}}) {
    SCOPED_TRACE(c.art);
    Zeigen(c.art);
    EXPECT_EQ(QString::fromLatin1(c.caption), f->qlxGetCaption());
    EXPECT_EQ(QString::fromLatin1(c.seite), f->pc->tabText(0));
    EXPECT_EQ(QStringLiteral("Positionen"), f->pc->tabText(1));
    EXPECT_EQ(c.wandeln, f->ax_AngebotInRechnung->isVisible());
    // Its tool bar button follows it.
    int knoepfe = 0;
    for (QAbstractButton* b : f->tbRech->findChildren<QAbstractButton*>())
      if (b->text() == QStringLiteral("Angebot in Rechnung wandeln") && b->isVisibleTo(f.get()))
        ++knoepfe;
    EXPECT_EQ(c.wandeln ? 1 : 0, knoepfe);
    EXPECT_EQ(QString::fromLatin1(c.nummerSpalte), f->dt->FieldByName(QStringLiteral("RECHNR"))->DisplayLabel);
  }
}

TEST_F(Belegliste, AnOfferTurnedIntoAnInvoiceStaysAndTheInvoiceIsListedAmongTheInvoices) {
  Schreibe({1, 1, QStringLiteral("A-2021-0001"), 1, cJuni, QStringLiteral("Dach"), {}, {}, 10000, 11900});
  // The dialog saves the copy as an invoice.
  eingabe.kopie = [&](int id, int art) {
    Schreibe({10, art, QStringLiteral("R-2021-0001"), 1, cJuni, QStringLiteral("Dach"), {}, {}, 10000, 11900});
    return id == 1 ? 10 : 0;
  };
  Zeigen(1);
  ASSERT_EQ(QStringList{QStringLiteral("A-2021-0001")}, Nummern());
  f->ax_AngebotInRechnung->trigger();
  EXPECT_EQ(QStringList{QStringLiteral("Kopie 1 2")}, eingabe.aufrufe);
  EXPECT_EQ(QStringList{QStringLiteral("A-2021-0001")}, Nummern());
  EXPECT_EQ(QStringLiteral("A-2021-0001"), Aktuell());

  Zeigen(2);
  EXPECT_EQ(QStringList{QStringLiteral("R-2021-0001")}, Nummern());
}

TEST_F(Belegliste, ANewDocumentsCustomerBecomesTheFilterUnlessAllCustomersAreShown) {
  struct Fall {
    const char* name;
    int tasteVorher; // 0: stays on "Alle Kunden"
    int filterNachher;
    QStringList nummern;
  };
  const Fall faelle[] = {
      {"all customers", 0, 0, {QStringLiteral("R-NEU"), QStringLiteral("R-1")}},
      {"customer Albers", Qt::Key_Down, 2, {QStringLiteral("R-NEU")}},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.name);
    db.Exec(QStringLiteral("DELETE FROM RE_RECHNUNG"));
    Schreibe({1, 2, QStringLiteral("R-1"), 1, cJuni});
    eingabe.neu = [&](int art) {
      Schreibe({20, art, QStringLiteral("R-NEU"), 2, cJuni.addDays(1)});
      return 20;
    };
    Zeigen(2);
    if (c.tasteVorher)
      KundeWaehlen(c.tasteVorher);
    f->ax_Neu->trigger();
    EXPECT_EQ(c.filterNachher, f->cb_Filter_Kunden->KeyAsInteger());
    EXPECT_EQ(c.nummern, Nummern());
    EXPECT_EQ(QStringLiteral("R-NEU"), Aktuell());
    // Berger has documents now and is offered.
    EXPECT_GE(f->cb_Filter_Kunden->KeyCount(), 3);
  }
}

TEST_F(Belegliste, ADocumentOutsideThePeriodIsShownAloneUntilRefreshOrSearch) {
  struct Fall {
    const char* name;
    std::function<void()> schritt;
    int id;              // the document that moved out of the period
    int gefunden;        // rows of the search "R-"
    QStringList danach;  // the list of the period afterwards
  };
  const Fall faelle[] = {
      {"new, dated 2019",
       [this] {
         eingabe.neu = [this](int art) {
           Schreibe({30, art, QStringLiteral("R-ALT"), 1, QDate(2019, 3, 1)});
           return 30;
         };
         f->ax_Neu->trigger();
       },
       30, 3, {QStringLiteral("R-2"), QStringLiteral("R-1")}},
      {"edited into 2019",
       [this] {
         ASSERT_TRUE(f->dt->Locate(QStringLiteral("ID"), {2}));
         eingabe.bearbeiten = [this](int id) {
           db.Exec(QStringLiteral("UPDATE RE_RECHNUNG SET DATUM='01.03.2019', RECHNR='R-ALT' WHERE ID=%1").arg(id));
           return true;
         };
         f->ax_Bearbeiten->trigger();
       },
       2, 2, {QStringLiteral("R-1")}},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.name);
    db.Exec(QStringLiteral("DELETE FROM RE_RECHNUNG"));
    Schreibe({1, 2, QStringLiteral("R-1"), 1, cJuni});
    Schreibe({2, 2, QStringLiteral("R-2"), 1, cJuni});
    Zeigen(2);
    ASSERT_EQ((QStringList{QStringLiteral("R-2"), QStringLiteral("R-1")}), Nummern());
    c.schritt();
    EXPECT_EQ(QStringList{QStringLiteral("R-ALT")}, Nummern());
    // Neither the period nor the customer filter ends the jump ...
    QTest::mouseClick(f->bb_Zeitraum->fBNext, Qt::LeftButton);
    EXPECT_EQ(QStringList{QStringLiteral("R-ALT")}, Nummern());
    KundeWaehlen(Qt::Key_Down);
    EXPECT_EQ(QStringList{QStringLiteral("R-ALT")}, Nummern());
    KundeWaehlen(Qt::Key_Up);
    QTest::mouseClick(f->bb_Zeitraum->fBPrior, Qt::LeftButton);
    // ... a search does, and so does the refresh button.
    Suche(QStringLiteral("R-"));
    EXPECT_EQ(c.gefunden, Nummern().size());
    Suche(QString());
    EXPECT_EQ(c.danach, Nummern());
    f->GoToRechnung(c.id);
    EXPECT_EQ(QStringList{QStringLiteral("R-ALT")}, Nummern());
    f->bpRefreshClick();
    EXPECT_EQ(c.danach, Nummern());
  }
}

TEST_F(Belegliste, TheDetailMemoShowsHeadAmountsCashDiscountAndTexts) {
  Schreibe({1, 2, QStringLiteral("R-2021-0001"), 1, cJuni, QStringLiteral("Dachsanierung"),
            QStringLiteral("Sehr geehrte Damen und Herren,\r\nwir berechnen:"), QStringLiteral("Vielen Dank!"), 123456,
            146913, QStringLiteral("Haus Lindenweg 3"), 300, 14});
  Schreibe({2, 2, QStringLiteral("R-2021-0002"), 2, cJuni.addDays(1), QStringLiteral("Zaun"), {}, {}, 0, 0});
  Zeigen(2);
  const QString strich(62, QLatin1Char('-'));
  const QString dstrich(62, QLatin1Char('='));
  const QString strichText(61, QLatin1Char('-'));
  struct Fall {
    int id;
    QStringList zeilen; // blanks of the columns folded to one, trailing ones dropped
  };
  const Fall faelle[] = {
      {1,
       {"Nummer: R-2021-0001", "Datum: 10.06.2021", "Kunde: K-1 Albers", strich, "Projekt: Dachsanierung",
        "Haus Lindenweg 3", strich, "Sehr geehrte Damen und Herren,", "wir berechnen:", strichText,
        "Netto: 1.234,56", "MWST: 0,19", strich, "Brutto: 1.469,13", dstrich, "Skonto in Prozent: 3,00",
        "Skonto Tage: 14,00", strich, "Skonto: 44,07", "Brutto - Skonto: 1.425,06", "Zahlbar bis: 24.06.2021",
        dstrich, "Vielen Dank!", strichText}},
      {2,
       {"Nummer: R-2021-0002", "Datum: 11.06.2021", "Kunde: K-2 Berger", strich, "Projekt: Zaun", strich, strichText,
        "Netto: 0,00", "MWST: 0,19", strich, "Brutto: 0,00", dstrich, strichText}},
  };
  for (const Fall& c : faelle) {
    SCOPED_TRACE(c.id);
    f->me->Clear();
    ASSERT_TRUE(f->dt->Locate(QStringLiteral("ID"), {c.id}));
    EXPECT_SOON(!f->me->Lines().isEmpty()); // after the pause of the skip timer
    QStringList zeilen;
    for (const QString& z : f->me->Lines())
      zeilen << z.simplified();
    EXPECT_EQ(c.zeilen, zeilen);
  }
}

TEST_F(Belegliste, TheDocumentActionsActOnTheCurrentRowAndAreEnabledOnlyWithOne) {
  Zeigen(1);
  ASSERT_TRUE(Nummern().isEmpty());
  QAction* const zeilenAktionen[] = {f->ax_Druck, f->ax_Kunde, f->ax_AngebotInRechnung, f->ax_Email,
                                     f->ax_PDFArchiv, f->ax_Bearbeiten, f->ax_Kopie};
  const auto freigaben = [&] {
    QString s;
    for (QAction* a : zeilenAktionen)
      s += a->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return s;
  };
  EXPECT_EQ(QStringLiteral("0000000"), freigaben());
  EXPECT_TRUE(f->ax_Neu->isEnabled());
  EXPECT_FALSE(f->ax_Loeschen->isEnabled());

  Schreibe({7, 1, QStringLiteral("A-7"), 1, cJuni});
  f->bpRefreshClick();
  ASSERT_EQ(QStringList{QStringLiteral("A-7")}, Nummern());
  EXPECT_EQ(QStringLiteral("1111111"), freigaben());
  EXPECT_FALSE(f->ax_Loeschen->isEnabled());

  for (QAction* a : {f->ax_Druck, f->ax_DruckFormular, f->ax_Email, f->ax_PDFArchiv})
    a->trigger();
  EXPECT_EQ((QStringList{"VorschauRechnung 7", "Rechnung 7", "Email 7", "PDFArchiv 7"}), ausgabe.aufrufe);
  f->ax_Kopie->trigger();
  f->ax_Bearbeiten->trigger();
  EXPECT_EQ((QStringList{"Kopie 7 1", "Bearbeiten 7"}), eingabe.aufrufe);
  f->ax_Loeschen->trigger();
  EXPECT_EQ(QStringLiteral("1"), db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_RECHNUNG")));
  // The address label goes to the row's customer.
  int anschriften = 0;
  SetDruckAnschriftDialog([&](const TDruckAnschriftZeilen&) { return ++anschriften > 0; });
  f->ax_DruckAnschrift->trigger();
  SetDruckAnschriftDialog({});
  EXPECT_EQ(1, anschriften);
  EXPECT_EQ(QStringLiteral("Druck Anschrift auf Brother QL-570"), f->ax_DruckAnschrift->toolTip());

  // A search that finds nothing leaves the row actions disabled again.
  Suche(QStringLiteral("nichts"));
  EXPECT_EQ(QStringLiteral("0000000"), freigaben());
}

} // namespace

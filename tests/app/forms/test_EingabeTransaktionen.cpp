// Every edit dialog, opened and left idle, holds no read-write transaction of the program: the
// monitoring tables, read from a second attachment, show the main connection's transactions.
// A save writes in one transaction that ends with it.

#include "app/adressen/adressen_Eingabe.h"
#include "app/artikel/artikel_Eingabe.h"
#include "app/data/database/dm_Datenbank.h"
#include "app/parglobal/am_ParGlobal.h"
#include "app/rechnungen/rechnungen_Eingabe.h"
#include "base/db/FbConnection.h"
#include "base/db/FbQuery.h"
#include "base/db/FbTransaction.h"
#include "base/db/ql7_fib.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace quendrel;
using namespace quendrel::app;
using namespace quendrel::app_data;
using quendrel::controls::TKqvForm;

namespace {

// Transactions of the main connection, counted from an attachment of their own.
class Monitor {
public:
  explicit Monitor(test::AppTestDatenbank& db)
      : m_attachment(db.Value(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong()) {
    m_db.Attach(Datenbank().db().Params());
  }

  // Read-write transactions (readOnly false) or read-only ones of the main connection now.
  int Anzahl(bool readOnly) {
    // Each read in a transaction of its own: the monitoring tables are a snapshot per transaction.
    base::FbReadScope lesen(m_tr);
    return int(base::QuGetInteger(m_qu,
                                  QStringLiteral("SELECT COUNT(*) FROM MON$TRANSACTIONS WHERE MON$ATTACHMENT_ID=:A"
                                                 " AND MON$READ_ONLY=:R"),
                                  {{"A", std::int64_t(m_attachment)}, {"R", readOnly ? 1 : 0}}));
  }

private:
  qlonglong m_attachment;
  base::FbConnection m_db;
  base::FbTransaction m_tr{&m_db};
  base::FbQuery m_qu{&m_db, &m_tr};
};

class EingabeTransaktionen : public ::testing::Test {
protected:
  EingabeTransaktionen() {
    db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, KENNUNG) VALUES (1, 'A-1', 'Schraube', 1)"));
    db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ADRNR, KURZ, ART) VALUES (10, 'K-0001', 'Berg', 3)"));
    db.Beleg(20, QStringLiteral("R-2021-0001"));
  }
  ~EingabeTransaktionen() override {
    // The settings dialog is kept until the program ends; it was built on this test's connection.
    if (TKqvForm::isFormCreate<Tam_ParGlobal>())
      delete &am_ParGlobal();
  }

  // Runs `oeffnen`, which shows a modal dialog; once it is shown and every pending event has run,
  // the read-write transactions of the program are counted, then the dialog is cancelled.
  int SchreibendeBeimWarten(const std::function<void()>& oeffnen) {
    int anzahl = -1;
    QTimer::singleShot(0, [&] {
      QWidget* dialog = QApplication::activeModalWidget();
      EXPECT_NE(nullptr, dialog);
      if (!dialog)
        return;
      QApplication::processEvents();
      anzahl = monitor.Anzahl(false);
      QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("bb_Cancel")), Qt::LeftButton);
    });
    oeffnen();
    return anzahl;
  }

  test::AppTestDatenbank db;
  test::RecordingUi ui;
  Monitor monitor{db};
};

TEST_F(EingabeTransaktionen, AnIdleEditDialogHoldsNoWriteTransaction) {
  struct Fall {
    const char* name;
    std::function<void()> oeffnen;
  };
  const Fall faelle[] = {
      {"new article", [] { am_ArtikelEingabe().Neu(); }},
      {"article", [] { am_ArtikelEingabe().Bearbeiten(1); }},
      {"article copy", [] { am_ArtikelEingabe().Kopie(1); }},
      {"new address", [] { am_AdressenEingabe().Neu(3); }},
      {"address", [] { am_AdressenEingabe().Bearbeiten(10); }},
      {"address copy", [] { am_AdressenEingabe().Kopie(10); }},
      {"new invoice", [] { am_RechnungenEingabe().Neu(2); }},
      {"invoice", [] { am_RechnungenEingabe().Bearbeiten(20); }},
      {"invoice to copy", [] { am_RechnungenEingabe().Kopie(20, 2); }},
      {"settings", [] { am_ParGlobal().Execute(); }},
  };
  ASSERT_EQ(0, monitor.Anzahl(false));
  for (const Fall& f : faelle) {
    SCOPED_TRACE(f.name);
    EXPECT_EQ(0, SchreibendeBeimWarten(f.oeffnen));
    EXPECT_EQ(0, monitor.Anzahl(false)); // and none after "Abbruch"
    EXPECT_EQ(0, monitor.Anzahl(true));  // the reading one ends with the dialog
  }
  EXPECT_TRUE(ui.boxes.empty()) << ui.lastText().toStdString();
}

TEST_F(EingabeTransaktionen, TheSaveWritesInOneTransactionThatEndsWithIt) {
  int waehrend = -1;
  QTimer::singleShot(0, [&] {
    auto& d = am_ArtikelEingabe();
    QApplication::setActiveWindow(&d);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
    d.ed_Kurz->setFocus();
    QTest::keyClick(d.ed_Kurz, Qt::Key_End);
    QTest::keyClicks(d.ed_Kurz, QStringLiteral("n"));
    // The edit is in memory until the save.
    waehrend = monitor.Anzahl(false);
    QTest::keyClick(d.ed_Kurz, Qt::Key_F2);
    if (d.isVisible())
      QTest::mouseClick(d.bb_Cancel, Qt::LeftButton);
  });
  EXPECT_TRUE(am_ArtikelEingabe().Bearbeiten(1));
  EXPECT_EQ(0, waehrend);
  EXPECT_EQ(0, monitor.Anzahl(false));
  EXPECT_EQ(0, monitor.Anzahl(true));
  EXPECT_EQ(QStringLiteral("Schrauben"), db.Value(QStringLiteral("SELECT KURZ FROM RE_ARTIKEL WHERE ID=1")));
}

} // namespace

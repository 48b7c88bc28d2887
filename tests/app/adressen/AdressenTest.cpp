/*
 * Gives the address tests rows of RE_ADRESSEN written straight by SQL and a way to work a modal
 * dialog from inside its own event loop. A test first inserts its rows, then hands its steps to
 * ImDialog, and only afterwards calls the code that opens the dialog. The typing helpers send key
 * events to the edit instead of setting its text, so input masks take part.
 */
#include "tests/app/adressen/AdressenTest.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace quendrel::test {

namespace {
// A null string becomes the SQL NULL, while an empty one becomes ''. A single quote is doubled, so
// it stays part of the text.
QString Sql(const QString& s) {
  if (s.isNull())
    return QStringLiteral("NULL");
  return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}
} // namespace

AdressenTest::AdressenTest() {
  // The fixtures' own IDs stay below the numbers the dialog draws.
  db.Exec(QStringLiteral("ALTER SEQUENCE RE_ADRESSEN RESTART WITH 100"));
}
AdressenTest::~AdressenTest() = default;

int AdressenTest::Adresse(int aID, int aArt, const QString& aAdrNr, const QString& aKurz, const QString& aOrt,
                          const QString& aStr, const QString& aTel, const QString& aBem) {
  // The six texts go in with one arg call, so a value that itself holds %5 is not filled in.
  db.Exec(QStringLiteral("INSERT INTO RE_ADRESSEN (ID, ART, ADRNR, KURZ, ORT, STR, TEL, BEM) VALUES "
                         "(%1, %2, %3, %4, %5, %6, %7, %8)")
              .arg(aID)
              .arg(aArt)
              .arg(Sql(aAdrNr), Sql(aKurz), Sql(aOrt), Sql(aStr), Sql(aTel), Sql(aBem)));
  return aID;
}

int AdressenTest::Anzahl(const QString& aWhere) {
  return db.Value(QStringLiteral("SELECT COUNT(*) FROM RE_ADRESSEN WHERE ") + aWhere).toInt();
}

void ImDialog(QDialog& dialog, std::function<void()> schritte) {
  QTimer::singleShot(0, &dialog, [&dialog, schritte = std::move(schritte)] {
    QApplication::setActiveWindow(&dialog);
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    schritte();
    // A dialog left open would keep the caller's modal call from returning.
    if (dialog.isVisible()) {
      auto* abbruch = dialog.findChild<QPushButton*>(QStringLiteral("bb_Cancel"));
      QTest::mouseClick(abbruch, Qt::LeftButton);
    }
  });
}

void Tippe(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  // A mask's edit starts at its first place; a plain edit gets the text appended.
  QTest::keyClick(edit, edit->inputMask().isEmpty() ? Qt::Key_End : Qt::Key_Home);
  QTest::keyClicks(edit, text);
}

void Leeren(QLineEdit* edit) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
}

} // namespace quendrel::test

#pragma once

// The article tests' fixture: the application's test database with a registered stand-in main
// window, recorded boxes, and a helper that writes article rows as a fixture.

#include "base/core/WindowMessages.h"
#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingMainForm.h"
#include "tests/support/RecordingUi.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace quendrel::test {


// One article row for Artikel(); the defaults make an active material article without price.
struct ArtikelZeile {
  int id;
  QString artNr;
  QString kurz;
  QString ekp = QStringLiteral("NULL");     // SQL literal
  QString status = QStringLiteral("0");     // SQL literal
  QString einheit = QStringLiteral("NULL"); // SQL literal
  QString text = QStringLiteral("NULL");    // SQL literal
};

class ArtikelTest : public ::testing::Test {
protected:
  ArtikelTest() {
    // Fixture rows take small IDs; the dialogs draw theirs from the generator above them.
    db.Exec(QStringLiteral("ALTER SEQUENCE RE_ARTIKEL RESTART WITH 1000"));
    base::SetMainFormTarget(&main);
  }
  ~ArtikelTest() override { base::SetMainFormTarget(nullptr); }

  // Fixture rows with constant test texts.
  void Artikel(const ArtikelZeile& a) {
    db.Exec(QStringLiteral("INSERT INTO RE_ARTIKEL (ID, ARTNR, KURZ, EKP, STATUS, EINHEIT, TEXT, KENNUNG) "
                           "VALUES (%1, '%2', '%3', %4, %5, %6, %7, 1)")
                .arg(a.id)
                .arg(a.artNr, a.kurz, a.ekp, a.status, a.einheit, a.text));
  }
  QString Wert(const QString& sql) { return db.Value(sql); }

  // Types `text` into `w` key by key; characters outside ASCII (umlauts) come as key events
  // carrying their text, the way a keyboard layout sends them.
  static void KeysTippen(QWidget* w, const QString& text) {
    for (QChar c : text) {
      if (c.unicode() < 128)
        QTest::keyClick(w, char(c.unicode()));
      else
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }

  // What the main window received once the posted events ran.
  std::vector<int> Empfangen() {
    QCoreApplication::sendPostedEvents();
    return main.messages;
  }

  // Runs `schritt` once the modal dialog of class `T` is shown (inside its event loop); the
  // step must end the dialog. `gesehen` tells afterwards whether it was shown at all.
  template <class T>
  void WennSichtbar(T* dialog, std::function<void()> schritt) {
    gesehen = false;
    delete m_timer.data(); // a step that was never needed must not act on a later dialog
    auto* timer = new QTimer(dialog);
    m_timer = timer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, dialog, [this, dialog, timer, schritt] {
      if (!dialog->isVisible())
        return;
      timer->stop();
      timer->deleteLater();
      gesehen = true;
      QApplication::setActiveWindow(dialog);
      schritt();
      // A step that failed to end the dialog must not leave the test waiting for ever.
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog is still open; last box: " << ui.lastText().toStdString();
        dialog->reject();
      }
    });
    timer->start();
  }

  AppTestDatenbank db;
  RecordingUi ui;
  RecordingMainForm main;
  bool gesehen = false;

private:
  QPointer<QTimer> m_timer;
};

} // namespace quendrel::test

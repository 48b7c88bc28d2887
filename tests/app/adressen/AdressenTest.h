#pragma once

// The address screens' tests: the application's test database with recorded boxes, addresses
// written straight into RE_ADRESSEN, and a way to act inside a modal dialog as the user does.

#include "tests/app/common/AppTestDatenbank.h"
#include "tests/support/RecordingUi.h"

#include <gtest/gtest.h>

#include <QString>

#include <functional>

class QDialog;
class QLineEdit;

namespace quendrel::test {

class AdressenTest : public ::testing::Test {
protected:
  AdressenTest();
  ~AdressenTest() override;

  // A row of RE_ADRESSEN with these values (the others NULL); returns aID.
  int Adresse(int aID, int aArt, const QString& aAdrNr, const QString& aKurz, const QString& aOrt = QString(),
              const QString& aStr = QString(), const QString& aTel = QString(), const QString& aBem = QString());
  int Anzahl(const QString& aWhere = QStringLiteral("1=1"));

  AppTestDatenbank db;
  RecordingUi ui;
};

// Runs `schritte` once `dialog` shows modally (from the code that follows), with the dialog
// active; when the steps leave it open, "Abbruch" closes it.
void ImDialog(QDialog& dialog, std::function<void()> schritte);
// Typing into an edit as the user does: the focus, End (Home in a masked edit), then the keys.
void Tippe(QLineEdit* edit, const QString& text);
// Selects the whole text and deletes it with the keyboard.
void Leeren(QLineEdit* edit);

} // namespace quendrel::test

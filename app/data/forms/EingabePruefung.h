#pragma once

// The result of one check of an edit before it is saved, without any window: empty when it
// passed; otherwise the field that failed (the dialog moves the focus to its control) and the
// message the user is shown.

#include <QString>

namespace quendrel::app_data {

struct TPruefung {
  QString Feld;    // the field's name in the data set; empty when the check passed
  QString Meldung; // what the user is told

  bool ok() const { return Meldung.isEmpty(); }
  static TPruefung Bestanden() { return {}; }
  static TPruefung Fehler(const QString& aFeld, const QString& aMeldung) { return {aFeld, aMeldung}; }
  // "Das Feld <aCaption> muss ausgefüllt werden."
  static TPruefung FeldLeer(const QString& aFeld, const QString& aCaption) {
    return {aFeld, QStringLiteral("Das Feld ") + aCaption + QStringLiteral(" muss ausgefüllt werden.")};
  }
};

} // namespace quendrel::app_data

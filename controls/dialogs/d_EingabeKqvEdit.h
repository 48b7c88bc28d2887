#pragma once

// The shared input dialog: asks for one value (a text, a search text, a whole number in a range,
// a money amount) in a typed edit, with a read-only hint memo below it. One instance serves the
// whole program (am_EingabeKqvEdit); its memo content and size persist between questions. Each
// operation shows the dialog modally and returns true when it was closed with OK; the value is
// changed only then.

#include "controls/dialogs/dFormF2.h"

#include "base/core/Currency.h"

class QGroupBox;
class QPlainTextEdit;

namespace quendrel::controls {

class TkqvEdit;

class Tam_EingabeKqvEdit : public Td_FormF2 {
  Q_OBJECT
public:
  explicit Tam_EingabeKqvEdit(QWidget* parent = nullptr);

  // A width above 0 widens the window to it (never narrows it).
  bool EingabeString(const QString& caption, QString& value, int width = 0);
  // The memo shows the description for this question only.
  bool EingabeString(const QString& caption, const QString& beschreibung, QString& value, int width = 0);
  // Asks with the caption "Suchbegriff", an OK button "Suchen" and a hint in the memo.
  bool EingabeSuchbegriff(QString& value, int width = 0);
  // As EingabeSuchbegriff; OK is refused while the text has fewer than minLaenge characters.
  bool EingabeSuchbegriffMindestLaenge(QString& value, int minLaenge);
  bool EingabeWord(const QString& caption, int& value);
  // A value below aMinWert or (when aMaxWert > aMinWert) above aMaxWert is refused with a message
  // and the edit set to the bound; the question is asked again.
  bool EingabeWord(const QString& caption, int& value, int aMinWert, int aMaxWert);
  bool EingabeCurrency(const QString& caption, base::Currency& value);

  int MindestLaenge() const { return fMindestLaenge; }
  // Shows or hides the memo and sets the client height to fit.
  void SetMemoVisible(bool visible);

  QGroupBox* gb_Wert;
  TkqvEdit* ed;
  QPlainTextEdit* me;

  // Refuses OK while the search text is shorter than the minimum length.
  void done(int result) override;

protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  void HoeheAnpassen();
  void Verbreitern(int width);
  // The window width at which each line of the memo shows in full, in the memo's font.
  int BreiteFuerMemo();

  int fMindestLaenge = 0;
};

// The shared input dialog, created on first use; freed when the application ends.
Tam_EingabeKqvEdit* am_EingabeKqvEdit();

} // namespace quendrel::controls

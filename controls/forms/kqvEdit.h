#pragma once

// Single-line edit for typed values: free text, non-negative and signed whole numbers, decimal
// numbers and money amounts. Keys outside the type are refused with a beep, the text is
// normalised when the focus leaves, and numbers stand right-aligned while not being edited.
// Numbers use the program's German format (',' as decimal separator); the decimal key of the
// numeric keypad gives that separator whatever the keyboard layout sends. A read-only edit
// keeps the text the program gave it.

#include "controls/forms/KqvForm.h"

#include "base/core/Currency.h"

#include <QLineEdit>

namespace quendrel::controls {

enum class TkqvEditDataTye { kqvdtText, kqvdtWord, kqvdtInteger, kqvdtFloat, kqvdtCurrency };

class TkqvEdit : public QLineEdit {
  Q_OBJECT
public:
  explicit TkqvEdit(QWidget* parent = nullptr);

  TkqvEditDataTye DataType() const { return m_dataType; }
  void SetDataType(TkqvEditDataTye type);

  // kqvdtFloat: at most this many decimals are kept when a value is written (asFloat, and so
  // when the text is normalised), rounded half away from zero; -1 (the default): all four.
  int Dezimalstellen() const { return m_dezimalstellen; }
  void SetDezimalstellen(int stellen) { m_dezimalstellen = stellen; }

  // kqvdtFloat and kqvdtCurrency: the display format ",0." followed by this many zeros; -1 (the
  // default): none. While the edit is not being edited, a value it is given (SetasFloat, and so
  // the normalised text) shows with thousands separators and at least this many decimals (more
  // when the value has more, so the text keeps it: "1.234,50"); being edited it shows the plain
  // number ("1234,50"). Both texts read back as the same value; separators typed by hand must
  // stand every three digits.
  int AnzeigeStellen() const { return m_anzeigeStellen; }
  void SetAnzeigeStellen(int stellen);

  // 0 for an empty text; EConvertError for a text that is no whole number.
  int asInteger() const;
  // EConvertError "Wert kann nicht negativ sein" for a negative value in a kqvdtWord edit.
  void SetasInteger(int value);
  // 0 for an empty text; EConvertError for a text that is no number.
  base::Currency asFloat() const;
  // Word and Integer: truncated towards zero; Currency: rounded to cents; then as general text.
  void SetasFloat(base::Currency value);

  // Whether `key` (one character) would be taken in the current text and selection.
  bool KeyAccepted(QChar key) const;

  // Normalises the text. On a conversion error shows it, puts the focus back and returns false.
  // Accepting a form calls this for every numeric edit on it.
  bool Pruefen();

  TNotifyEvent OnExit; // after the text was normalised on leaving

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  void Normalisieren();
  void UpdateAlignment();
  // The value's text by the display format: with thousands separators unless `bearbeiten`.
  QString FormatText(base::Currency value, bool bearbeiten) const;
  bool MitAnzeigeFormat() const;

  TkqvEditDataTye m_dataType = TkqvEditDataTye::kqvdtText;
  int m_dezimalstellen = -1;
  int m_anzeigeStellen = -1;
};

// A button that cancels its dialog: leaving an invalid numeric edit towards it is let through.
// A push button counts when its property "Cancel" is true or its button box gives it the reject role.
bool isCancelButton(const QWidget* widget);

} // namespace quendrel::controls

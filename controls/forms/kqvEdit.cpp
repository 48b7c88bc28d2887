#include "controls/forms/kqvEdit.h"

#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/core/UiServices.h"
#include "base/sys/ql7_sys.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace quendrel::controls {

using base::Currency;
using base::EConvertError;

namespace {

void ShowError(const QString& text) {
  base::FehlerMeldung(text);
}

QChar DecimalSeparator() {
  return base::FormatSettings().DecimalSeparator;
}

// The text without its thousands separators when they stand every three digits of the whole
// part ("1.234.567,5"); otherwise the text as it is, which then is no number.
QString OhneTausender(const QString& text) {
  const QChar tausender = base::FormatSettings().ThousandSeparator;
  const QString t = text.trimmed();
  if (!t.contains(tausender))
    return text;
  qsizetype ende = t.indexOf(DecimalSeparator());
  if (ende < 0)
    ende = t.size();
  qsizetype anfang = (t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+'))) ? 1 : 0;
  const QStringList gruppen = t.mid(anfang, ende - anfang).split(tausender);
  for (qsizetype i = 0; i < gruppen.size(); ++i) {
    const QString& g = gruppen[i];
    const bool ziffern = std::all_of(g.begin(), g.end(), [](QChar c) { return c.isDigit(); });
    if (!ziffern || g.isEmpty() || g.size() > 3 || (i > 0 && g.size() != 3))
      return text;
  }
  return t.left(anfang) + gruppen.join(QString()) + t.mid(ende);
}

// The decimals the value needs so that no digit is lost (0 to 4).
int BenoetigteStellen(Currency value) {
  std::int64_t rest = value.Raw() % Currency::Scale;
  int stellen = 4;
  while (stellen > 0 && rest % 10 == 0) {
    rest /= 10;
    --stellen;
  }
  return stellen;
}

} // namespace

bool isCancelButton(const QWidget* widget) {
  auto* button = qobject_cast<const QPushButton*>(widget);
  if (!button)
    return false;
  if (button->property("Cancel").toBool())
    return true;
  for (QObject* p = button->parent(); p; p = p->parent())
    if (auto* box = qobject_cast<QDialogButtonBox*>(p))
      return box->buttonRole(const_cast<QPushButton*>(button)) == QDialogButtonBox::RejectRole;
  return false;
}

TkqvEdit::TkqvEdit(QWidget* parent) : QLineEdit(parent) {
  UpdateAlignment();
}

void TkqvEdit::SetDataType(TkqvEditDataTye type) {
  if (type == m_dataType)
    return;
  m_dataType = type;
  UpdateAlignment();
  update();
}

int TkqvEdit::asInteger() const {
  const QString t = text();
  if (t.isEmpty())
    return 0;
  bool ok = false;
  const int value = t.trimmed().toInt(&ok);
  if (!ok)
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(t));
  return value;
}

void TkqvEdit::SetasInteger(int value) {
  if (m_dataType == TkqvEditDataTye::kqvdtWord && value < 0)
    throw EConvertError(QStringLiteral("Wert kann nicht negativ sein"));
  setText(QString::number(value));
}

Currency TkqvEdit::asFloat() const {
  const QString t = text();
  if (t.isEmpty())
    return Currency();
  Currency value;
  if (!base::TryStrToCurr(MitAnzeigeFormat() ? OhneTausender(t) : t, value))
    throw EConvertError(QStringLiteral("'%1' ist kein gültiger Gleitkommawert").arg(t));
  return value;
}

void TkqvEdit::SetAnzeigeStellen(int stellen) {
  m_anzeigeStellen = stellen;
}

bool TkqvEdit::MitAnzeigeFormat() const {
  return m_anzeigeStellen >= 0 &&
         (m_dataType == TkqvEditDataTye::kqvdtFloat || m_dataType == TkqvEditDataTye::kqvdtCurrency);
}

QString TkqvEdit::FormatText(Currency value, bool bearbeiten) const {
  return base::FormatCurr(value, std::max(m_anzeigeStellen, BenoetigteStellen(value)), !bearbeiten);
}

void TkqvEdit::SetasFloat(Currency value) {
  switch (m_dataType) {
  case TkqvEditDataTye::kqvdtWord:
  case TkqvEditDataTye::kqvdtInteger: {
    const std::int64_t whole = value.Raw() / Currency::Scale; // towards zero
    if (whole > std::numeric_limits<int>::max() || whole < std::numeric_limits<int>::min())
      throw EConvertError(QStringLiteral("'%1' ist kein gültiger Integerwert").arg(base::CurrToStr(value)));
    SetasInteger(int(whole));
    break;
  }
  case TkqvEditDataTye::kqvdtCurrency:
  case TkqvEditDataTye::kqvdtFloat: {
    const Currency wert = m_dataType == TkqvEditDataTye::kqvdtCurrency ? value.RoundToCents()
                          : m_dezimalstellen >= 0                       ? value.Round(m_dezimalstellen)
                                                                        : value;
    // Being edited: the plain number, as focusing the edit shows it.
    if (MitAnzeigeFormat())
      setText(FormatText(wert, hasFocus() && !isReadOnly()));
    else
      setText(base::CurrToStr(wert));
    break;
  }
  case TkqvEditDataTye::kqvdtText:
    setText(base::CurrToStr(value));
    break;
  }
}

bool TkqvEdit::KeyAccepted(QChar key) const {
  if (m_dataType == TkqvEditDataTye::kqvdtText)
    return true;
  if (key.unicode() < 32)
    return true;
  if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
    return true;
  const bool wholeSelected = hasSelectedText() && selectedText().size() == text().size();
  const bool signs = m_dataType != TkqvEditDataTye::kqvdtWord;
  if (signs && (key == QLatin1Char('+') || key == QLatin1Char('-')))
    return text().isEmpty() || wholeSelected;
  const bool decimals = m_dataType == TkqvEditDataTye::kqvdtFloat || m_dataType == TkqvEditDataTye::kqvdtCurrency;
  if (decimals && key == DecimalSeparator())
    return !text().contains(DecimalSeparator()) || wholeSelected;
  return false;
}

void TkqvEdit::keyPressEvent(QKeyEvent* event) {
  // The keypad's decimal key sends '.' or ',' depending on the keyboard layout; in a number it
  // always means the decimal separator.
  const bool zahl = m_dataType != TkqvEditDataTye::kqvdtText;
  if (zahl && (event->modifiers() & Qt::KeypadModifier) &&
      (event->text() == QLatin1String(".") || event->text() == QLatin1String(",")) &&
      event->text() != QString(DecimalSeparator())) {
    QKeyEvent komma(event->type(), event->key(), event->modifiers(), QString(DecimalSeparator()),
                    event->isAutoRepeat(), ushort(event->count()));
    keyPressEvent(&komma);
    event->setAccepted(komma.isAccepted());
    return;
  }
  const QString typed = event->text();
  // Keys without a character (arrows, Home, Delete) and key combinations with Ctrl or Alt
  // (select all, copy, paste, undo) are the edit's own; pasted text is checked when it leaves.
  const bool kombination = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  if (!typed.isEmpty() && !kombination) {
    for (QChar c : typed) {
      if (!KeyAccepted(c)) {
        base::Ui().Beep();
        event->accept();
        return;
      }
    }
  }
  QLineEdit::keyPressEvent(event);
}

void TkqvEdit::Normalisieren() {
  // The user cannot change a read-only text: it stays as the program wrote it ("1,50", not "1,5").
  if (text().isEmpty() || isReadOnly())
    return;
  switch (m_dataType) {
  case TkqvEditDataTye::kqvdtText:
    break;
  case TkqvEditDataTye::kqvdtWord:
  case TkqvEditDataTye::kqvdtInteger:
    SetasInteger(asInteger());
    break;
  case TkqvEditDataTye::kqvdtFloat:
  case TkqvEditDataTye::kqvdtCurrency:
    SetasFloat(asFloat());
    break;
  }
}

bool TkqvEdit::Pruefen() {
  // No exception leaves here: this runs inside focus events and the form's accept step.
  try {
    Normalisieren();
    return true;
  } catch (const base::Exception& e) {
    ShowError(e.message());
  } catch (const std::exception& e) {
    ShowError(QString::fromUtf8(e.what()));
  }
  setFocus(Qt::OtherFocusReason);
  return false;
}

void TkqvEdit::focusInEvent(QFocusEvent* event) {
  // The plain number to edit, before the edit selects its text for the focus.
  const bool fensterwechsel = event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
  if (MitAnzeigeFormat() && !isReadOnly() && !fensterwechsel && !text().isEmpty()) {
    Currency wert;
    if (base::TryStrToCurr(OhneTausender(text()), wert))
      setText(FormatText(wert, true));
  }
  QLineEdit::focusInEvent(event);
  UpdateAlignment();
}

void TkqvEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  UpdateAlignment();
  // Another window became active (or a popup opened): the focus comes back here, nothing left.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
    return;
  // Cancelling or closing must stay reachable with an invalid text; accepting checks again.
  if (!window()->isVisible() || isCancelButton(QApplication::focusWidget()))
    return;
  if (Pruefen() && OnExit)
    OnExit(this);
}

void TkqvEdit::UpdateAlignment() {
  const bool right = m_dataType != TkqvEditDataTye::kqvdtText && !hasFocus() && !isRightToLeft();
  setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

} // namespace quendrel::controls

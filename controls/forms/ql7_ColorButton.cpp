/*
 * Shows a colour on a push button and lets the user change it with a click. Painting lays the
 * stored colour over the normal button face; the click handler runs a modal dialog and hands an
 * accepted colour to SetColor. One string holds the custom colours of all these buttons: each
 * click loads it into the dialog, and an accepted dialog writes it back.
 */
#include "controls/forms/ql7_ColorButton.h"

#include "base/text/ql7_farben.h"

#include <QColorDialog>
#include <QPainter>
#include <QPointer>

namespace quendrel::controls {

namespace {

QString& CustomColorText() {
  static QString text = QStringLiteral("ColorA=A6CAF0;ColorB=C0DCC0;ColorC=FFFBF0;ColorD=A56E3A;ColorE=808000;ColorF=F0CAA6;");
  return text;
}

} // namespace

int ColorToInt(const QColor& color) {
  // Red takes the lowest byte and alpha is dropped: red 255, green 128, blue 0 gives 255 + 32768 =
  // 33023, that is 0x0080FF.
  return color.red() | (color.green() << 8) | (color.blue() << 16);
}

QColor IntToColor(int value) {
  return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QString TqlxColorButton::CustomColors() {
  return CustomColorText();
}

void TqlxColorButton::SetCustomColors(const QString& text) {
  CustomColorText() = text;
}

TqlxColorButton::TqlxColorButton(QWidget* aOwner) : QPushButton(aOwner) {
  m_color = palette().color(QPalette::Button);
  resize(80, 25);
  connect(this, &QPushButton::clicked, this, &TqlxColorButton::Click);
}

void TqlxColorButton::SetColor(const QColor& color) {
  if (color == m_color)
    return;
  m_color = color;
  update();
}

void TqlxColorButton::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QPainter painter(this);
  base::FarbFeldZeichnen(&painter, rect().adjusted(2, 2, -2, -2), text(), ColorToInt(m_color), false);
}

void TqlxColorButton::Click() {
  // A callback may delete this button. The guard is then null, and no member may be touched any
  // more.
  QPointer<TqlxColorButton> guard(this);
  if (OnBeforeDialog)
    OnBeforeDialog(this);
  if (!guard)
    return;

  QColorDialog dialog(m_color, this);
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // Load the run's custom colours into the dialog's slots A..P.
  for (const QString& entry : CustomColorText().split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const int eq = entry.indexOf(QLatin1Char('='));
    // In a valid entry '=' stands at position 6: "ColorB=C0DCC0" gives slot 1 and the value
    // 0xC0DCC0. Other entries are skipped.
    if (eq != 6 || !entry.startsWith(QLatin1String("Color")))
      continue;
    const int slot = entry.at(5).toUpper().unicode() - 'A';
    bool ok = false;
    const int value = entry.mid(eq + 1).toInt(&ok, 16);
    if (ok && slot >= 0 && slot < QColorDialog::customCount())
      QColorDialog::setCustomColor(slot, IntToColor(value));
  }
  const bool confirmed = dialog.exec() == QDialog::Accepted;
  if (!guard)
    return;
  if (confirmed) {
    SetColor(dialog.selectedColor());
    QString text;
    for (int slot = 0; slot < QColorDialog::customCount(); ++slot)
      text += QStringLiteral("Color%1=%2;")
                  .arg(QChar('A' + slot))
                  .arg(QStringLiteral("%1").arg(ColorToInt(QColorDialog::customColor(slot)), 6, 16, QLatin1Char('0')).toUpper());
    CustomColorText() = text;
    if (OnColorChanged)
      OnColorChanged(this);
  }
  if (guard && OnAfterDialog)
    OnAfterDialog(this);
}

} // namespace quendrel::controls

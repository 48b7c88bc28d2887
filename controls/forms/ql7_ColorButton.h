#pragma once

// A button whose face shows a colour and which opens the colour dialog. The dialog's custom
// colours are shared by all colour buttons for the program run.

#include "controls/forms/KqvForm.h"

#include <QColor>
#include <QPushButton>

namespace quendrel::controls {

// Colours as stored integers: 0x00BBGGRR.
int ColorToInt(const QColor& color);
QColor IntToColor(int value);

class TqlxColorButton : public QPushButton {
  Q_OBJECT
public:
  explicit TqlxColorButton(QWidget* aOwner = nullptr);

  QColor Color() const { return m_color; }
  void SetColor(const QColor& color);

  TNotifyEvent OnColorChanged;
  TNotifyEvent OnBeforeDialog;
  TNotifyEvent OnAfterDialog;

  // The custom colours of the colour dialog for this run: "ColorA=A6CAF0;ColorB=...;", each value
  // the hexadecimal 0x00BBGGRR colour.
  static QString CustomColors();
  static void SetCustomColors(const QString& text);

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void Click();

  QColor m_color;
};

} // namespace quendrel::controls

#pragma once

// The program's choice box: it shows texts and stands for keys (TqlxKeyListe holds the logic).
// A drop-down list: the user chooses from the list, with the arrow keys, or by typing the
// beginning of an entry's text; ErsterEintrag shows while no entry is chosen. Filled by
// DataSetToKeyComboBox and the data modules through base::IKeyComboBox.

#include "controls/forms/KqvForm.h"
#include "controls/keycombo/ql7_KeyListe.h"

#include "base/db/ql7_fib.h"

#include <QComboBox>

namespace quendrel::controls {

class TqlxKeyComboBox : public QComboBox, public TqlxKeyListe, public base::IKeyComboBox {
  Q_OBJECT
public:
  explicit TqlxKeyComboBox(QWidget* parent = nullptr, Qt::CaseSensitivity keyCase = Qt::CaseInsensitive);

  TNotifyEvent OnChange; // a choice by the user or a firing choosing operation
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;

  // The settings component also saves and loads the whole list.
  bool qlxPAR_Save_Keys = false;

  bool qlxEnabled() const { return m_qlxEnabled; }
  // A different value also sets the enabled state.
  void SetqlxEnabled(bool enabled);

  // base::IKeyComboBox
  void Clear() override;
  void AddKey(const QString& key, const QString& text) override;
  int KeyCount() const override { return Count(); }
  void SetHint(const QString& text) override { setToolTip(text); }
  void FirstKeyOhneOnChange() override { TqlxKeyListe::FirstKeyOhneOnChange(); }
  QString AktuellerKey() const override { return Key(); }
  // SetKey never fires the change event.
  bool KeyOhneOnChange(const QString& key) override {
    if (!KeyExists(key))
      return false;
    SetKey(key);
    return true;
  }

  // Puts the shown entries and row back in step with the key list (after code that changed the
  // combo box directly).
  void AnzeigeAbgleichen();

protected:
  // The user's change: the first entry showing the shown text gives the key, then OnChange.
  virtual void Change();
  virtual void EnabledAnwenden();

  void Anzeigen() override { AnzeigeAbgleichen(); }
  void Feuern() override;

  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

private:
  bool m_qlxEnabled = true;
};

} // namespace quendrel::controls

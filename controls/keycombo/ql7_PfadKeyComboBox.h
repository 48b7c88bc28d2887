#pragma once

// The common part of the folder and file key combo boxes: a key combo box whose keys are paths
// (compared exactly, as the file system does) with a square "..." button at its right that
// browses for a new path. A browsed path is added with itself as text and selected, which fires
// the inner box's OnChange; cancelling changes nothing.

#include "controls/keycombo/ql7_KeyComboBox.h"

#include <QWidget>

class QToolButton;

namespace quendrel::controls {

class TqlxPfadKeyComboBox : public QWidget {
  Q_OBJECT
public:
  TqlxKeyComboBox* KeyComboBox() const { return m_cb; }
  QToolButton* Button() const { return m_bb; }

  bool qlxPAR_Save_Keys() const { return m_cb->qlxPAR_Save_Keys; }
  void SetqlxPAR_Save_Keys(bool save) { m_cb->qlxPAR_Save_Keys = save; }

  void Clear() { m_cb->Clear(); }
  void AddKey(const QString& key, const QString& text) { m_cb->AddKey(key, text); }
  void FirstKey() { m_cb->FirstKey(); }
  bool ForEachKeyDo(const TqlxKeyComboBoxDo& doIt) const { return m_cb->ForEachKeyDo(doIt); }
  bool SelectKey(const QString& key) { return m_cb->SelectKey(key); }
  int Count() const { return m_cb->Count(); }
  const QStringList& KeyList() const { return m_cb->KeyList(); }
  const QStringList& Items() const { return m_cb->Items(); }

  virtual QString Key() const = 0;
  virtual void SetKey(const QString& value) = 0;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  TqlxPfadKeyComboBox(QWidget* parent, const QString& buttonHint);
  // The path trimmed and added with itself as text; a blank path adds nothing.
  void AddPfad(const QString& pfad);
  // Asks for a path, starting from the current key; false when cancelled.
  virtual bool Waehlen(QString& pfad) = 0;

  void resizeEvent(QResizeEvent* event) override;

private:
  void Durchsuchen();
  void Anordnen();

  TqlxKeyComboBox* m_cb;
  QToolButton* m_bb;
};

} // namespace quendrel::controls

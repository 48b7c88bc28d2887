#pragma once

// The key combo box bound to a field of a data set: it shows the entry whose key is the field's
// value in the current row, and writes the key of the user's choice into the field (putting the
// data set into edit state). It is enabled only while the data set is open, has the field, the
// field is writable and qlxEnabled is on.

#include "controls/keycombo/ql7_KeyComboBox.h"

#include "controls/forms/DBControls.h"

#include "base/db/DataSet.h"

#include <QPointer>

namespace quendrel::controls {

class TqlxDBKeyComboBox : public TqlxKeyComboBox {
  Q_OBJECT
public:
  explicit TqlxDBKeyComboBox(QWidget* parent = nullptr);

  // A null data set unbinds; the box follows the data set's scrolls, state and field changes.
  void SetDataBinding(base::TDataSet* dataSet, const QString& fieldName);
  base::TDataSet* DataSet() const;
  QString DataField() const;
  // The bound field while the data set is open, else nullptr.
  base::TField* Field() const;

  void AddKey(const QString& key, const QString& text) override;

protected:
  void Change() override;
  void EnabledAnwenden() override;

private:
  void FeldZeigen(const base::TField* field);

  QPointer<TDBFeldRueckruf> m_bindung;
};

} // namespace quendrel::controls

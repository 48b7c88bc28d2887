#pragma once

// The data-set abstraction shared by the editable Firebird data set (FbDataSet) and the
// in-memory table (TkqvMemTable).
//
// A data set holds rows of values in memory, has a current row, and a state: inactive (closed),
// browse, edit or insert. Edit()/Insert()/Append() open an edit buffer that fields read and write;
// Post() stores it (through DoPost of the subclass), Cancel() drops it. Fields carry type, NULL,
// read-only, display label, alignment, width and an optional display-text callback.
//
// Values: strings QString, integers qint64, float double, currency and BCD Currency raw qint64,
// date/time TDateTime (double), Boolean bool, memo QString, blob QByteArray; NULL is an invalid
// QVariant. Changes are announced through Qt signals (any number of listeners; a destroyed
// listener is disconnected by Qt). Errors: EDatabaseError.

#include "base/core/Currency.h"
#include "base/core/DateTime.h"
#include "base/db/FbError.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace quendrel::base {

// Field types by the numbers the program's copy routines use.
enum TFieldType : int {
  ftUnknown = 0, ftString = 1, ftSmallint = 2, ftInteger = 3, ftWord = 4, ftBoolean = 5, ftFloat = 6,
  ftCurrency = 7, ftBCD = 8, ftDate = 9, ftTime = 10, ftDateTime = 11, ftBytes = 12, ftVarBytes = 13,
  ftAutoInc = 14, ftBlob = 15, ftMemo = 16, ftGraphic = 17, ftFmtMemo = 18, ftFixedChar = 23,
  ftWideString = 24, ftLargeint = 25,
};

enum class TDataSetState { dsInactive, dsBrowse, dsEdit, dsInsert };

class TDataSet;

class TField {
public:
  TField(TDataSet* dataSet, QString fieldName, TFieldType dataType, int size = 0);

  const QString& FieldName() const { return m_fieldName; }
  TFieldType DataType() const { return m_dataType; }
  int Size() const { return m_size; }
  int Index() const { return m_index; }
  TDataSet* DataSet() const { return m_dataSet; }

  bool ReadOnly = false;
  bool Required = false;
  bool Visible = true;
  QString DisplayLabel;      // empty: the field name
  Qt::Alignment Alignment = Qt::AlignLeft;
  int DisplayWidth = 0;      // characters; 0: from Size
  // Replaces DisplayText when set.
  std::function<QString(const TField&)> OnGetText;

  bool IsNull() const { return !Value().isValid(); }
  QVariant Value() const;
  void SetValue(const QVariant& value);
  void Clear() { SetValue(QVariant()); }

  QString AsString() const;
  void SetAsString(const QString& value);
  std::int64_t AsLargeInt() const;
  int AsInteger() const { return int(AsLargeInt()); }
  void SetAsInteger(std::int64_t value);
  double AsFloat() const;
  void SetAsFloat(double value);
  Currency AsCurrency() const;
  void SetAsCurrency(Currency value);
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime value);
  bool AsBoolean() const;
  void SetAsBoolean(bool value);
  QByteArray AsBytes() const;

  QString GetDisplayLabel() const { return DisplayLabel.isEmpty() ? m_fieldName : DisplayLabel; }
  QString DisplayText() const;

  bool IsStringType() const { return m_dataType == ftString || m_dataType == ftWideString || m_dataType == ftFixedChar; }

private:
  friend class TDataSet;
  TDataSet* m_dataSet;
  QString m_fieldName;
  TFieldType m_dataType;
  int m_size;
  int m_index = -1;
};

class TDataSet : public QObject {
  Q_OBJECT
public:
  explicit TDataSet(QObject* parent = nullptr);
  ~TDataSet() override;

  // Field definitions: add before Open (the Firebird data set makes them from the statement).
  TField* AddField(const QString& name, TFieldType type, int size = 0);
  void ClearFields();
  int FieldCount() const { return int(m_fields.size()); }
  TField* Fields(int index) const { return m_fields.at(size_t(index)).get(); }
  TField* FindField(const QString& name) const;  // nullptr when missing; case ignored
  TField* FieldByName(const QString& name) const; // EDatabaseError when missing

  void Open();
  void Close();
  bool Active() const { return m_state != TDataSetState::dsInactive; }
  TDataSetState State() const { return m_state; }
  bool IsEditing() const { return m_state == TDataSetState::dsEdit || m_state == TDataSetState::dsInsert; }

  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return m_eof; }
  bool Bof() const { return m_bof; }
  bool IsEmpty() const { return m_rows.empty(); }
  int RecordCount() const { return int(m_rows.size()); }
  int RecNo() const { return m_current; } // 0-based; -1 without rows
  void SetRecNo(int index);
  // Moves to the first row whose fields (";"-separated names) equal the values; false, staying,
  // when none does. Text compares exactly.
  bool Locate(const QString& keyFields, const QVariantList& keyValues);

  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  bool Modified() const { return m_modified; }

  // Scroll and change signals are held back while disabled (counted); enabling sends one
  // dataChanged when something happened meanwhile.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return m_disableCount > 0; }

  // Re-sorts the rows by one field; empty name: insertion order.
  void SortBy(const QString& fieldName, bool caseInsensitive, bool descending);

signals:
  void stateChanged(quendrel::base::TDataSetState state);
  void scrolled();                         // the current row moved
  void dataChanged();                      // rows added, removed, replaced or the data set opened/closed
  void fieldChanged(quendrel::base::TField* field);
  void beforePost(quendrel::base::TDataSet* dataSet);
  void afterOpen(quendrel::base::TDataSet* dataSet);

protected:
  using Row = std::vector<QVariant>;
  // Loads rows at Open (the memory table has none).
  virtual void DoOpen(std::vector<Row>& rows) { Q_UNUSED(rows); }
  virtual void DoClose() {}
  // Stores the edit buffer; `inserting` tells insert from edit. May change `row` (refreshed values).
  virtual void DoPost(Row& row, bool inserting) { Q_UNUSED(row); Q_UNUSED(inserting); }
  virtual void DoDelete(const Row& row) { Q_UNUSED(row); }
  // Called before DoPost; the memory table turns empty texts into NULL here.
  virtual void BeforePostHook(Row& row) { Q_UNUSED(row); }

  void setRows(std::vector<Row> rows);
  const Row* currentRow() const;
  // The stored row being edited (its values as read); nullptr outside edit state.
  const Row* storedRow() const {
    return m_state == TDataSetState::dsEdit ? &m_rows[size_t(m_current)] : nullptr;
  }
  void notifyScroll();
  void notifyData();

private:
  friend class TField;
  QVariant fieldValue(int index) const;
  void setFieldValue(int index, const QVariant& value);
  void setState(TDataSetState s);
  void applySort();
  void checkActive() const;

  std::vector<std::unique_ptr<TField>> m_fields;
  std::vector<Row> m_rows;
  Row m_buffer;
  int m_current = -1;
  int m_insertAt = -1;
  bool m_eof = true;
  bool m_bof = true;
  bool m_modified = false;
  TDataSetState m_state = TDataSetState::dsInactive;
  int m_disableCount = 0;
  bool m_pendingNotify = false;
  QString m_sortField;
  bool m_sortCaseInsensitive = false;
  bool m_sortDescending = false;
};

} // namespace quendrel::base

#pragma once

// The data-set abstraction shared by the editable Firebird data set (FbDataSet) and the
// in-memory table (TkqvMemTable).
//
// A data set holds rows of values in memory, has a current row, and a state: inactive (closed),
// browse, edit or insert. Edit()/Insert()/Append() open an edit buffer that fields read and write;
// Post() stores it (through DoPost of the subclass), Cancel() drops it. Fields carry type, NULL,
// read-only, display label, alignment, width and an optional display-text callback.
//
// Rows fetched on demand: a data set over a cursor (FbDataSet) holds only the rows fetched so
// far. Open fetches the first batch (FetchBatch rows); FetchMore fetches further ones, and every
// operation that needs rows beyond them fetches them itself: Next at the last held row fetches
// the next batch, SetRecNo and Locate fetch until they reach their row, Last, Append and SortBy
// (and Open with a sort order) fetch all. RecordCount is the number of rows held: the rows
// fetched so far, plus posted inserts, minus deletes; CanFetchMore tells whether the source has
// more, and once it is false (after Last or FetchAll) RecordCount is the whole result. The
// in-memory table holds everything at once and never has more to fetch.
//
// Values: strings QString, integers qint64, float double, currency and BCD Currency raw qint64,
// date/time TDateTime (double), Boolean bool, memo QString, blob QByteArray; NULL is an invalid
// QVariant. Changes are announced through Qt signals (any number of listeners; a destroyed
// listener is disconnected by Qt). Errors: EDatabaseError.

#include "base/core/Currency.h"
#include "base/core/DateTime.h"
#include "base/db/FbError.h"

#include <QObject>
#include <QList>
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

  // Refuses Edit, Insert, Append and Delete (EDatabaseError) when set.
  bool ReadOnly = false;
  // Whether rows can be changed at all (views offer editing only then): not ReadOnly, and the
  // subclass has a way to store them.
  virtual bool CanModify() const { return !ReadOnly; }

  // Rows fetched at a time: at Open, and by moves past the last held row (at least 1).
  int FetchBatch() const { return m_fetchBatch; }
  void SetFetchBatch(int rows) { m_fetchBatch = rows < 1 ? 1 : rows; }
  // Whether the source has rows not fetched yet (false when closed).
  bool CanFetchMore() const;
  // Fetches up to maxRows further rows and appends them; returns how many came (rowsInserted
  // announces them). The current row stays.
  int FetchMore(int maxRows);
  // Fetches every remaining row.
  void FetchAll();

  void First();
  // Fetches every remaining row and moves to the last one.
  void Last();
  // At the last held row, fetches the next batch first; Eof only when no row follows.
  void Next();
  void Prior();
  bool Eof() const { return m_eof; }
  bool Bof() const { return m_bof; }
  // No row at all (a data set with rows still to fetch has held its first batch since Open).
  bool IsEmpty() const { return m_rows.empty(); }
  // Rows held so far (see the head of this file); RecordCountFromSrv of FbDataSet counts on the server.
  int RecordCount() const { return int(m_rows.size()); }
  int RecNo() const { return m_current; } // 0-based; -1 without rows
  // Fetches up to `index` when needed; an index beyond the last row leaves the current row.
  void SetRecNo(int index);
  // Moves to the first row whose fields (";"-separated names) equal the values; false, staying,
  // when none does. Text compares exactly. Searches the held rows, then fetches on until a row
  // matches or none is left.
  bool Locate(const QString& keyFields, const QVariantList& keyValues);
  // Re-reads the rows from the source (the memory table has none and keeps its rows); a pending
  // edit is posted first. At least as many rows as were held are fetched again, and the current
  // row keeps its number (the last row when fewer came back). Listeners see the rows changed in
  // place, then rows added or removed at the end.
  void Refresh();

  // Values of any held row without moving the current row, for views that show many rows: the
  // stored values, or the edit buffer for the row being edited. Row or field out of range: NULL.
  QVariant ValueAt(int row, int fieldIndex) const;
  // The field's DisplayText (TextAt: AsString) for that row: while it runs, every field of this
  // data set reads `row`, so an OnGetText that looks at other fields sees the same row. Row or
  // field out of range: empty. Conversion errors of OnGetText pass to the caller.
  QString DisplayTextAt(int row, int fieldIndex) const;
  QString TextAt(int row, int fieldIndex) const;

  void Edit();
  void Insert();
  // Fetches every remaining row first: the new row goes after the last one.
  void Append();
  // Stores the edit buffer. Before an insert is stored, the rows still to fetch are fetched: an
  // open Firebird cursor sees its own transaction's new rows and would deliver it a second time.
  void Post();
  void Cancel();
  void Delete();
  bool Modified() const { return m_modified; }

  // Scroll and change signals are held back while disabled (counted); enabling sends one
  // dataChanged when something happened meanwhile. The row signals below are never held back.
  void DisableControls();
  void EnableControls();
  bool ControlsDisabled() const { return m_disableCount > 0; }

  // Display formats (FormatDateTime) of date-time and time fields that have no OnGetText; empty:
  // the default conversion of AsString.
  QString DateTimeDisplayFormat;
  QString TimeDisplayFormat;

  // Re-sorts the rows by one field, fetching every remaining row first; empty name: insertion
  // order. A posted row takes its place in that order (after rows with an equal value).
  void SortBy(const QString& fieldName, bool caseInsensitive, bool descending);

signals:
  void stateChanged(quendrel::base::TDataSetState state);
  void scrolled();                         // the current row moved
  void dataChanged();                      // rows added, removed, replaced or the data set opened/closed
  void fieldChanged(quendrel::base::TField* field);
  void beforePost(quendrel::base::TDataSet* dataSet);
  void afterOpen(quendrel::base::TDataSet* dataSet);

  // Row signals, for views that mirror the rows (the grid model). Each "about to" signal comes
  // before the rows change and its partner after, with row numbers as in Qt's item models.
  // Open and Close replace rows and fields (a closed data set has neither for views).
  void rowsAboutToBeReset();
  void rowsReset();
  // Rows fetched, posted by an insert, or added by a refresh.
  void rowsAboutToBeInserted(int first, int last);
  void rowsInserted(int first, int last);
  // Rows deleted, or dropped by a refresh.
  void rowsAboutToBeRemoved(int first, int last);
  void rowsRemoved(int first, int last);
  // A posted row that moved to keep the sort order; `to` counts as after the move.
  void rowAboutToBeMoved(int from, int to);
  void rowMoved(int from, int to);
  // Values replaced in place: a post, a cancelled edit, a refresh.
  void rowsChanged(int first, int last);
  // SortBy: newRowOfOld[i] is the new number of the row that had number i.
  void rowsAboutToBeSorted();
  void rowsSorted(const QList<int>& newRowOfOld);

protected:
  using Row = std::vector<QVariant>;
  // Loads the first rows at Open (at most FetchBatch(); the memory table has none).
  virtual void DoOpen(std::vector<Row>& rows) { Q_UNUSED(rows); }
  virtual void DoClose() {}
  // Whether DoFetch has more rows to give.
  virtual bool DoCanFetch() const { return false; }
  // Appends up to maxRows further rows of the source to `rows`.
  virtual void DoFetch(std::vector<Row>& rows, int maxRows) { Q_UNUSED(rows); Q_UNUSED(maxRows); }
  // Re-reads the source from its start: at least minRows rows when there are so many (all when
  // minRows is negative). False when there is no source to re-read.
  virtual bool DoRefresh(std::vector<Row>& rows, int minRows) { Q_UNUSED(rows); Q_UNUSED(minRows); return false; }
  // Stores the edit buffer; `inserting` tells insert from edit. May change `row` (refreshed values).
  virtual void DoPost(Row& row, bool inserting) { Q_UNUSED(row); Q_UNUSED(inserting); }
  virtual void DoDelete(const Row& row) { Q_UNUSED(row); }
  // Called before DoPost; the memory table turns empty texts into NULL here.
  virtual void BeforePostHook(Row& row) { Q_UNUSED(row); }
  // Called when Insert or Append has made the empty buffer of a new row.
  virtual void NewRowHook(Row& row) { Q_UNUSED(row); }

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
  void checkActive() const;
  void checkCanModify() const;
  QString readAt(int row, int fieldIndex, bool display) const;
  void appendRows(std::vector<Row> rows);
  // Fetches until row `index` is held or nothing is left; whether it is held.
  bool fetchUpTo(int index);
  bool rowMatches(const Row& row, const std::vector<int>& fields, const QVariantList& values) const;
  bool rowLess(const Row& a, const Row& b, size_t field) const;
  int sortField() const; // -1 without a sort order
  // Where `row` goes among the rows other than `skip` to keep the sort order (after equal ones).
  int sortedPosition(const Row& row, int skip) const;
  // Sorts freshly loaded rows (no signals).
  void sortRows(std::vector<Row>& rows) const;

  std::vector<std::unique_ptr<TField>> m_fields;
  std::vector<Row> m_rows;
  Row m_buffer;
  int m_current = -1;
  int m_insertAt = -1;
  // The row that fields read while DisplayTextAt runs; -1: the current row.
  mutable int m_readRow = -1;
  int m_fetchBatch = 100;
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

/*
 * Wraps a grid view in a frame that shows one data set and adds column control, cell reading,
 * footers, filters and export to XLSX and CSV. SetqlxDataSource has to come first: it builds the
 * columns that the other operations look up by field name, and calls for a name without a column
 * do nothing or return an empty value. Display options are plain fields, so code that changes them
 * calls OptionsChanged afterwards. Both exports cover the visible columns and the rows the view
 * currently shows. The CSV path walks the rows by moving the view's current cell, while the XLSX
 * path reads them by index and leaves the cell where it is.
 */
#include "controls/grid/ql7_BrowserCxGridFrame.h"

#include "base/core/Exceptions.h"
#include "base/sys/ql7_sys.h"
#include "base/text/ql7_str.h"
#include "base/xlsx/XlsxTabelle.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStringEncoder>
#include <QVBoxLayout>

namespace quendrel::controls {

using base::TDataSet;
using base::TField;

namespace {

// A default-constructed QColor is invalid, so a caller that omits textColor leaves the style
// without a text colour.
TcxStyle makeStyle(QColor color, QColor textColor = QColor()) {
  TcxStyle s;
  s.Color = color;
  s.TextColor = textColor;
  return s;
}

// Code page 1252 bytes of a text; "?" for every character the code page cannot hold.
QByteArray toAnsi(const QString& text) {
  // Walks code points rather than UTF-16 units, so a character stored as a surrogate pair yields
  // one "?" and not two. For example, "aü€" becomes the bytes 0x61, 0xFC, 0x80.
  QByteArray out;
  out.reserve(text.size());
  for (const uint cp : text.toUcs4()) {
    if (cp < 0x80) {
      out += char(cp);
      continue;
    }
    // A new encoder for each character keeps the error state of one from marking the next as
    // failed.
    QStringEncoder enc("windows-1252");
    const QByteArray b = enc.encode(QString::fromUcs4(reinterpret_cast<const char32_t*>(&cp), 1));
    // ICU puts its substitute (0x1A) in for what the code page lacks.
    out += enc.hasError() || b.size() != 1 || b.at(0) == '\x1a' ? QByteArray("?") : b;
  }
  return out;
}

} // namespace

TqlxBrowserCxGridFrame::TqlxBrowserCxGridFrame(QWidget* parent) : TkqvFrame(parent) {
  setObjectName(QStringLiteral("qlxBrowserCxGridFrame"));
  resize(451, 304);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  gv = new TcxGridDBTableView(this);
  gv->setObjectName(QStringLiteral("gv"));
  layout->addWidget(gv);

  const QPalette pal = palette();
  cxStyle_ContentEven = makeStyle(pal.color(QPalette::Base));
  cxStyle_ContentOdd = makeStyle(pal.color(QPalette::ToolTipBase));
  cxStyle_ReadOnly = makeStyle(pal.color(QPalette::ToolTipBase));
  cxStyle_Info = makeStyle(pal.color(QPalette::ToolTipBase), pal.color(QPalette::ToolTipText));
  cxStyle_Courier = makeStyle(QColor(), pal.color(QPalette::Text));
  cxStyle_Courier.Font = QFont(QStringLiteral("Courier New"));
  cxStyle_Courier.Font.setPixelSize(11);
  cxStyle_Courier.FontAssigned = true;
  cxStyle_Fehler = makeStyle(Qt::red, Qt::white);

  // This already reports its changes to the view. The footer fields set after it need the second
  // OptionsChanged below.
  cxGridSetViewOptions(gv, true);
  gv->OptionsView.Footer = false;
  gv->OptionsView.FooterAutoHeight = true;
  gv->OptionsChanged();
  gv->OnGetContentStyle = [this](int row, TcxGridDBColumn* column) { return gvStylesGetContentStyle(row, column); };
  // m_onDblClick is looked up at the moment of the click, so SetOnDblClick can set, replace or
  // empty the handler at any time.
  connect(gv, &TcxGridDBTableView::dblClicked, this, [this] {
    if (m_onDblClick)
      m_onDblClick(gv);
  });
  OnDestroy = [this](QObject* sender) { kqvFrameDestroy(sender); };
}

// Runs while the styles and gv still exist: gv is a child widget and is deleted only later, by the
// QWidget base destructor.
TqlxBrowserCxGridFrame::~TqlxBrowserCxGridFrame() {
  FireDestroy();
}

// Passing null detaches the data set and also clears the columns, which may hold addresses of this
// frame's style members.
void TqlxBrowserCxGridFrame::kqvFrameDestroy(QObject*) {
  SetqlxDataSource(nullptr);
}

TDataSet* TqlxBrowserCxGridFrame::qlxDataSource() const {
  return gv->DataSet();
}

// The view gets the data set before the columns are created, because CreateAllItems takes no
// argument and has just the view to work from. Null removes the columns instead.
void TqlxBrowserCxGridFrame::SetqlxDataSource(TDataSet* dataSet) {
  gv->SetDataSet(dataSet);
  if (dataSet)
    qlxCreateAllItems();
  else
    gv->ClearItems();
}

void TqlxBrowserCxGridFrame::qlxCreateAllItems() {
  gv->CreateAllItems();
}

// Answers the view's style callback installed in the constructor; null means that no style is
// supplied here, whatever the cell.
TcxStyle* TqlxBrowserCxGridFrame::gvStylesGetContentStyle(int, TcxGridDBColumn*) {
  return nullptr;
}

void TqlxBrowserCxGridFrame::SetOnDblClick(TNotifyEvent value) {
  m_onDblClick = std::move(value);
}

void TqlxBrowserCxGridFrame::SetFocus() {
  setFocus();
  gv->setFocus();
}

void TqlxBrowserCxGridFrame::BeginUpdate() {
  gv->BeginUpdate();
}

void TqlxBrowserCxGridFrame::EndUpdate() {
  gv->EndUpdate();
}

// ---------------------------------------------------------------------------------------------
// Columns

TcxGridDBColumn* TqlxBrowserCxGridFrame::qlxGetGridColumn(const QString& aFieldname) const {
  // The comparison is case-sensitive and the lowest index wins if two columns show the same field.
  // Columns without a field are passed over, and null is returned when nothing matches.
  for (int i = 0; i < gv->ColumnCount(); ++i) {
    TcxGridDBColumn* c = gv->Columns(i);
    if (TField* f = c->Field(); f && f->FieldName() == aFieldname)
      return c;
  }
  return nullptr;
}

// Names without a column are ignored (the panels' own column operations do the same).
void TqlxBrowserCxGridFrame::SetColumnVisible(const QString& aFeldName, bool aVisible) {
  if (TcxGridDBColumn* c = qlxGetGridColumn(aFeldName))
    c->SetVisible(aVisible);
}

// The field serves only as a source of its name, so the column is found even if it is bound to
// another field object of that name.
void TqlxBrowserCxGridFrame::SetColumnVisible(TField* aFeld, bool aVisible) {
  if (aFeld)
    SetColumnVisible(aFeld->FieldName(), aVisible);
}

void TqlxBrowserCxGridFrame::SetColumnAlignment(TField* aFeld, Qt::Alignment a) {
  if (TcxGridDBColumn* c = aFeld ? qlxGetGridColumn(aFeld->FieldName()) : nullptr)
    cxGridColumnAlignment(c, a);
}

// Switches one column between editable and read-only, including focus, style and header alignment.
// The header alignment is overwritten, so a SetColumnAlignment meant to last must come after this
// call.
void TqlxBrowserCxGridFrame::columnReadOnly(TcxGridDBColumn* column, bool aReadOnly) {
  // The constructor turned editing off for the whole view, so releasing one column has to turn it
  // on again. Making a column read-only later leaves this view-wide switch on and works through
  // the column's own options.
  if (!aReadOnly)
    gv->OptionsData.Editing = true;
  // A column made read-only leaves in-place editing.
  if (aReadOnly && gv->FocusedColumn() == column)
    gv->EndEditing();
  column->OptionsEditing = !aReadOnly;
  column->OptionsFocusing = !aReadOnly;
  // The column keeps the address of a member of this frame, so the style must outlive the column's
  // use of it.
  column->ContentStyle = aReadOnly ? &cxStyle_ReadOnly : &cxStyle_Normal;
  TField* f = column->Field();
  // String fields are aligned left; other types, and columns without a field, are aligned right.
  column->HeaderAlignment = f && f->IsStringType() ? Qt::AlignLeft : Qt::AlignRight;
  const int i = column->Index();
  // The alignment and style were written as plain fields, so the header and the cells have to be
  // told to refresh.
  emit gv->model()->headerDataChanged(Qt::Horizontal, i, i);
  gv->viewport()->update();
}

void TqlxBrowserCxGridFrame::SetColumnReadOnly(TField* aFeld, bool aReadOnly) {
  if (TcxGridDBColumn* c = aFeld ? qlxGetGridColumn(aFeld->FieldName()) : nullptr)
    columnReadOnly(c, aReadOnly);
}

void TqlxBrowserCxGridFrame::SetColumnsReadOnly(bool aReadOnly) {
  for (int i = gv->ColumnCount() - 1; i >= 0; --i)
    columnReadOnly(gv->Columns(i), aReadOnly);
}

// Gives the listed fields the opposite visibility of the rest. With the list {"ID"}, true hides ID
// and shows the others, while false leaves ID as the one shown. Columns without a field keep their
// state.
void TqlxBrowserCxGridFrame::qlxSetGridColumnVisibleAusser(const QStringList& aAusserFieldnames, bool aVisible) {
  for (int i = 0; i < gv->ColumnCount(); ++i) {
    TcxGridDBColumn* c = gv->Columns(i);
    if (TField* f = c->Field())
      c->SetVisible(aAusserFieldnames.contains(f->FieldName(), Qt::CaseSensitive) ? !aVisible : aVisible);
  }
}

void TqlxBrowserCxGridFrame::SetMaxColWidth(int aWidth) {
  for (int i = 0; i < gv->ColumnCount(); ++i)
    if (gv->Columns(i)->Width() > aWidth)
      gv->Columns(i)->SetWidth(aWidth);
}

void TqlxBrowserCxGridFrame::SetMinMaxColWidth(int aMin, int aMax) {
  for (int i = 0; i < gv->ColumnCount(); ++i) {
    TcxGridDBColumn* c = gv->Columns(i);
    // With the limits 40 and 200, a width of 250 is set to 200, 20 is set to 40, and 100 is left
    // alone. The upper limit is tested first, so it decides for a wide column even if aMin is
    // greater than aMax.
    if (c->Width() > aMax)
      c->SetWidth(aMax);
    else if (c->Width() < aMin)
      c->SetWidth(aMin);
  }
}

void TqlxBrowserCxGridFrame::ApplyBestFit() {
  for (int i = 0; i < gv->ColumnCount(); ++i)
    gv->Columns(i)->ApplyBestFit();
}

void TqlxBrowserCxGridFrame::ApplyBestFitMaxWidth(int aWidth) {
  // The limit must be on the columns before the fit runs. It stays there, so later ApplyBestFit
  // calls work with it too.
  for (int i = 0; i < gv->ColumnCount(); ++i)
    gv->Columns(i)->BestFitMaxWidth = aWidth;
  ApplyBestFit();
}

// ---------------------------------------------------------------------------------------------
// Record values

QString TqlxBrowserCxGridFrame::qlxGetGridColumnAsString(int ARecord, const QString& aFieldname) const {
  // ARecord is a record index of the data set, not a position among the shown rows; ShownRow
  // translates from one to the other. An unknown field and a NULL value both give an empty string.
  TcxGridDBColumn* c = gv->GetColumnByFieldName(aFieldname);
  return c ? cxGridWertAsString(gv, c->Index(), ARecord) : QString();
}

int TqlxBrowserCxGridFrame::qlxGetGridColumnAsInteger(int ARecord, const QString& aFieldname) const {
  const QString s = qlxGetGridColumnAsString(ARecord, aFieldname).trimmed();
  bool ok = false;
  // Works on the display text, so only a plain whole number converts: " 42 " gives 42, while
  // "12,5", "1.234" and an empty text give 0. A caller cannot tell a real 0 from a failed
  // conversion.
  const int v = s.toInt(&ok);
  return ok ? v : 0;
}

base::Currency TqlxBrowserCxGridFrame::qlxGetGridColumnAsCurrency(int ARecord, const QString& aFieldname) const {
  return base::Currency::FromDouble(base::StrToBetrag(qlxGetGridColumnAsString(ARecord, aFieldname)));
}

base::TDateTime TqlxBrowserCxGridFrame::qlxGetGridColumnAsDateTime(int ARecord, const QString& aFieldname) const {
  return base::TextToDatumZeit(qlxGetGridColumnAsString(ARecord, aFieldname), 0);
}

// ---------------------------------------------------------------------------------------------
// Footers

void TqlxBrowserCxGridFrame::AddFooterSumFloat(const QString& aFieldname) {
  if (TcxGridDBColumn* c = gv->GetColumnByFieldName(aFieldname)) {
    gv->AddFooterSummary(c, TcxSummaryKind::Sum, QStringLiteral(",0.00;-,0.00"));
    // MinWidth is a plain field, so the current width is raised separately when it is below 80.
    c->MinWidth = 80;
    if (c->Width() < 80)
      c->SetWidth(80);
    gv->OptionsView.Footer = true;
    gv->OptionsChanged();
  }
}

void TqlxBrowserCxGridFrame::AddFooterSumInt(const QString& aFieldname) {
  if (TcxGridDBColumn* c = gv->GetColumnByFieldName(aFieldname)) {
    gv->AddFooterSummary(c, TcxSummaryKind::Sum, QStringLiteral(",0;-,0;"));
    gv->OptionsView.Footer = true;
    gv->OptionsChanged();
  }
}

void TqlxBrowserCxGridFrame::AddFooterCount(const QString& aFieldname) {
  if (TcxGridDBColumn* c = gv->GetColumnByFieldName(aFieldname)) {
    gv->AddFooterSummary(c, TcxSummaryKind::Count, QString());
    gv->OptionsView.Footer = true;
    gv->OptionsChanged();
  }
}

// Puts the count under the first visible column in index order. With no visible column nothing is
// added and the footer setting stays as it is.
void TqlxBrowserCxGridFrame::AddFooterCount() {
  for (int i = 0; i < gv->ColumnCount(); ++i) {
    TcxGridDBColumn* c = gv->Columns(i);
    if (c->Visible()) {
      gv->AddFooterSummary(c, TcxSummaryKind::Count, QString());
      gv->OptionsView.Footer = true;
      gv->OptionsChanged();
      return;
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Filters

void TqlxBrowserCxGridFrame::setFilterEqual(TField* aFeld, const QVariant& value, const QString& displayText) {
  // A null field or one without a column returns before anything is touched, so the previous
  // filter remains in force.
  TcxGridDBColumn* c = aFeld ? gv->GetColumnByFieldName(aFeld->FieldName()) : nullptr;
  if (!c)
    return;
  gv->BeginUpdate();
  // Clears the existing conditions first, so after two calls only the condition of the second one
  // is left. The update bracket groups clearing, adding and activating into one change.
  gv->FilterClear();
  gv->FilterAdd({c, TcxFilterCondition::Op::Equal, value, displayText});
  gv->SetFilterActive(true);
  gv->EndUpdate();
}

void TqlxBrowserCxGridFrame::SetFilterStringAND(TField* aFeld, const QString& aWert) {
  setFilterEqual(aFeld, aWert, aWert);
}

void TqlxBrowserCxGridFrame::SetFilterBooleanAND(TField* aFeld, bool aWert) {
  // The condition compares with the bool itself; the JaNein text goes along only as its display
  // text.
  setFilterEqual(aFeld, aWert, base::JaNein(aWert));
}

void TqlxBrowserCxGridFrame::SetFilterRange_Year(const QString& aFieldname) {
  if (TcxGridDBColumn* c = gv->GetColumnByFieldName(aFieldname))
    c->FilterRangeMode = TcxGridDBColumn::FilterRange::Years;
}

void TqlxBrowserCxGridFrame::SetFilterRange_Year(int aColNum) {
  // The number counts hidden columns as well, and one outside the range is ignored.
  if (aColNum >= 0 && aColNum < gv->ColumnCount())
    gv->Columns(aColNum)->FilterRangeMode = TcxGridDBColumn::FilterRange::Years;
}

void TqlxBrowserCxGridFrame::SetFilterRange_Month(const QString& aFieldname) {
  if (TcxGridDBColumn* c = gv->GetColumnByFieldName(aFieldname))
    c->FilterRangeMode = TcxGridDBColumn::FilterRange::Months;
}

// ---------------------------------------------------------------------------------------------
// Rows

bool TqlxBrowserCxGridFrame::ForEachFilteredRecordDo(const TqlxBrowserCxGridFrameDo& aDoIt) {
  // Makes each shown row current in turn and calls aDoIt, which reads its record from the view or
  // data set. If rows 4, 7 and 9 are shown and aDoIt returns false at 7, row 9 is not visited and
  // the result is false. With no rows the result is true. The previous position is not restored.
  const int n = gv->ShownRowCount();
  int col = gv->currentIndex().isValid() ? gv->currentIndex().column() : -1;
  // A current index needs a column, so the first visible one stands in when no cell is current. If
  // all columns are hidden, col stays -1 and the loop moves the data set's record number instead.
  if (col < 0)
    for (int i = 0; i < gv->ColumnCount() && col < 0; ++i)
      if (gv->Columns(i)->Visible())
        col = i;
  bool result = true;
  for (int p = 0; p < n; ++p) {
    const int row = gv->ShownRow(p);
    if (col >= 0)
      gv->setCurrentIndex(gv->model()->index(row, col));
    else if (TDataSet* ds = gv->DataSet())
      ds->SetRecNo(row);
    result = aDoIt();
    if (!result)
      break;
  }
  return result;
}

int TqlxBrowserCxGridFrame::qlxGetFilteredRowCount() const {
  return gv->ShownRowCount();
}

// ---------------------------------------------------------------------------------------------
// Spreadsheet export

QString TqlxBrowserCxGridFrame::DefaultExportName() {
  // completeBaseName drops only the last extension: a program file "lager.2.exe" contributes
  // "lager.2".
  const QString program = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  const QString name = QStringLiteral("Export_") + base::MakeDateiname(program);
  return base::EindeutigerDateiname(base::GetEigeneDateienVerzeichnis(), name, QStringLiteral(".xlsx"));
}

bool TqlxBrowserCxGridFrame::ExportToExcel(QString& aDateiname, bool aMitMeldung, bool aMitDateiStarten,
                                           bool aUseXLSNativeFormat) {
  // aDateiname is also an output. A default name put in here reaches the caller even if the dialog
  // is then cancelled.
  if (base::isLeer(aDateiname))
    aDateiname = DefaultExportName();
  // A bare name goes to the documents folder; the extension is always ".xlsx".
  QString datei = aDateiname;
  // The folder and the name are joined without a separator, so the folder text has to end in one.
  if (!datei.contains(QLatin1Char('/')))
    datei = base::GetEigeneDateienVerzeichnis() + datei;
  // "Liste.XLSX" is kept because case is ignored, while "Liste.xls" becomes "Liste.xls.xlsx".
  if (QFileInfo(datei).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) != 0)
    datei += QStringLiteral(".xlsx");
  if (!base::DateiSpeichernDialog(QStringLiteral("Speichern als XLS-Datei"), datei, QStringLiteral(".xlsx")))
    return false;
  // Assigned only after the dialog was accepted, so a cancelled export does not hand the added
  // folder or extension back to the caller.
  aDateiname = datei;
  // The writer's own answer: a file left from an earlier run must not count as success.
  const bool result = WriteXlsx(aDateiname, aUseXLSNativeFormat);
  // Opening the file belongs to the message step: with aMitMeldung false, aMitDateiStarten has no
  // effect and the result alone reports the outcome.
  if (aMitMeldung) {
    if (!result)
      base::InfoMeldung(QStringLiteral("Datei ") + aDateiname + QStringLiteral(" konnte nicht erzeugt werden."));
    else if (aMitDateiStarten)
      base::DateiStarten(aDateiname, true);
    else
      base::DateiErzeugtMeldung(aDateiname);
  }
  return result;
}

// Uses the name exactly as given, with no default, folder or extension added, and writes the cells
// as display text.
bool TqlxBrowserCxGridFrame::ExportToExcelSilent(const QString& aDateiname) {
  return WriteXlsx(aDateiname, false);
}

// Writes a heading row from the captions, then one line per shown row. Visible columns are packed
// together: if columns 0 and 2 are visible, they become sheet columns 0 and 1. With
// aUseXLSNativeFormat, cells keep their number, date or boolean type; otherwise they carry the
// display text.
bool TqlxBrowserCxGridFrame::WriteXlsx(const QString& aDateiname, bool aUseXLSNativeFormat) {
  using Format = base::XlsxTabelle::Format;
  base::XlsxTabelle xlsx(aDateiname);
  std::vector<TcxGridDBColumn*> columns;
  for (int i = 0; i < gv->ColumnCount(); ++i)
    if (gv->Columns(i)->Visible())
      columns.push_back(gv->Columns(i));
  for (size_t c = 0; c < columns.size(); ++c)
    xlsx.Kopf(int(c), columns[c]->Caption());
  const int n = gv->ShownRowCount();
  // Stops as soon as the writer reports a problem; the final answer still comes from Schliessen.
  // Cells are addressed by p, the position among the shown rows, so filtered rows leave no gaps,
  // while row addresses the record.
  for (int p = 0; xlsx.Gut() && p < n; ++p) {
    const int row = gv->ShownRow(p);
    for (size_t c = 0; c < columns.size(); ++c) {
      const int col = int(c);
      TField* f = columns[c]->Field();
      const QVariant v = gv->Value(row, columns[c]);
      // A column without a field has no data type to choose a cell format by, so it takes the text
      // route even in native mode.
      if (!aUseXLSNativeFormat || !f) {
        const QString text = gv->DisplayText(row, columns[c]);
        if (!text.isEmpty())
          xlsx.Text(p, col, text);
      } else if (!v.isValid()) {
        // NULL: an empty cell
      } else {
        switch (f->DataType()) {
        case base::ftSmallint:
        case base::ftInteger:
        case base::ftWord:
        case base::ftAutoInc:
        case base::ftLargeint:
        case base::ftFloat:
          xlsx.Zahl(p, col, v.toDouble());
          break;
        case base::ftCurrency:
        case base::ftBCD:
          // The value is held as a whole number multiplied by Scale, so a raw value equal to Scale
          // is written as 1.
          xlsx.Zahl(p, col, double(v.toLongLong()) / double(base::Currency::Scale), Format::Geld);
          break;
        case base::ftDate:
        case base::ftDateTime:
        case base::ftTime:
          // A date or date-time equal to NoDate leaves the cell empty. A pure time is written
          // whatever its value.
          if (v.toDouble() != base::NoDate || f->DataType() == base::ftTime)
            xlsx.Zahl(p, col, v.toDouble(),
                      f->DataType() == base::ftDate   ? Format::Datum
                      : f->DataType() == base::ftTime ? Format::Zeit
                                                      : Format::DatumZeit);
          break;
        case base::ftBoolean:
          xlsx.Wahrheitswert(p, col, v.toBool());
          break;
        default:
          xlsx.Text(p, col, gv->DisplayText(row, columns[c]));
          break;
        }
      }
    }
  }
  return xlsx.Schliessen();
}

// ---------------------------------------------------------------------------------------------
// CSV export

void TqlxBrowserCxGridFrame::writeLines(const QString& dn, const QStringList& lines) {
  QFile file(dn);
  // All bytes are prepared before the file is touched. Each line, including the last, ends with CR
  // LF.
  QByteArray bytes;
  for (const QString& line : lines)
    bytes += toAnsi(line) + "\r\n";
  // The rows of a list hold customer data: the file is readable by its user only.
  base::PrivateDateiAnlegen(dn);
  // A write can succeed into the buffer and fail only when it reaches the disk, so the byte count
  // and the flush are both checked.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
    // The reason is fetched before close, which resets the file's error text.
    const QString why = file.errorString();
    file.close();
    throw base::Exception(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(dn, why));
  }
  file.close();
}

// The column list is fixed once, so the heading and all rows have the same fields in the same
// order. Fields are appended with nothing in between, so any separator has to come from AlsFeld.
void TqlxBrowserCxGridFrame::WriteCSV(const QString& dn) {
  std::vector<TcxGridDBColumn*> columns;
  QString header;
  for (int i = 0; i < gv->ColumnCount(); ++i)
    if (gv->Columns(i)->Visible()) {
      columns.push_back(gv->Columns(i));
      header += base::AlsFeld(gv->Columns(i)->Caption());
    }
  QStringList lines{header};
  ForEachFilteredRecordDo([&] {
    // Mirrors the two ways ForEachFilteredRecordDo moves: by current cell normally, by record
    // number when no column is visible.
    const int row = gv->currentIndex().isValid() ? gv->currentIndex().row() : gv->DataSet()->RecNo();
    QString line;
    for (TcxGridDBColumn* c : columns)
      line += base::AlsFeld(gv->DisplayText(row, c));
    lines << line;
    return true;
  });
  writeLines(dn, lines);
}

bool TqlxBrowserCxGridFrame::ExportToCSV(const QString& dn) {
  QString datei = dn;
  if (!base::DateiSpeichernDialog(QString(), datei, QStringLiteral(".csv")))
    return false;
  // A failed write throws, so the success message below appears only after writeLines has
  // finished.
  WriteCSV(datei);
  base::DateiErzeugtMeldung(datei);
  return base::DateiVorhanden(datei, false);
}

// Returns false only if the file is not found afterwards; a write error reaches the caller as
// base::Exception.
bool TqlxBrowserCxGridFrame::ExportToCSVSilent(const QString& dn) {
  WriteCSV(dn);
  return base::DateiVorhanden(dn, false);
}

// Exports the focused column for the shown rows, one value per line and without the heading that
// WriteCSV puts first. Returns false if no column is focused or the dialog is cancelled.
bool TqlxBrowserCxGridFrame::ExportSpalteToCSV(const QString& aEigeneDateienDir) {
  TcxGridDBColumn* column = gv->FocusedColumn();
  if (!column)
    return false;
  const QString caption = windowTitle().isEmpty() ? objectName() : windowTitle();
  QString dir = aEigeneDateienDir;
  // "/home/x" becomes "/home/x/", while an empty folder stays empty, so that the dialog is offered
  // a bare file name.
  if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
    dir += QLatin1Char('/');
  // For the caption "Kunden" and the column "Ort", MakeDateiname receives "Kunden_Ort"; the
  // extension is added after it.
  QString datei = dir + base::MakeDateiname(caption + QLatin1Char('_') + column->Caption()) + QStringLiteral(".csv");
  if (!base::DateiSpeichernDialog(QString(), datei, QStringLiteral(".csv")))
    return false;
  QStringList lines;
  ForEachFilteredRecordDo([&] {
    lines << base::AlsFeld(gv->DisplayText(gv->currentIndex().row(), column));
    return true;
  });
  writeLines(datei, lines);
  base::DateiErzeugtMeldung(datei);
  return base::DateiVorhanden(datei, false);
}

// ---------------------------------------------------------------------------------------------

QString cxGridWertAsString(TcxGridDBTableView* view, int itemIndex, int recordIndex) {
  // itemIndex is a column position and is translated to the field's own index, since the two
  // orders can differ. A null view, a position outside the columns, a column without a field and a
  // NULL value all give an empty string. recordIndex is passed on unchecked.
  if (!view || itemIndex < 0 || itemIndex >= view->ColumnCount())
    return QString();
  TDataSet* ds = view->DataSet();
  TField* f = view->Columns(itemIndex)->Field();
  if (!ds || !f || !ds->ValueAt(recordIndex, f->Index()).isValid())
    return QString();
  return ds->TextAt(recordIndex, f->Index());
}

// Aligns the header and the cells alike, and sets the column's editor kind to Text whatever it was
// before. The column must not be null.
void cxGridColumnAlignment(TcxGridDBColumn* column, Qt::Alignment alignment) {
  column->HeaderAlignment = alignment;
  column->EditorKind = TcxEditorKind::Text;
  column->EditorAlignment = alignment;
  const int i = column->Index();
  // A negative index names no header section to refresh, so the settings are then stored without
  // notifying the view.
  if (i >= 0) {
    emit column->GridView()->model()->headerDataChanged(Qt::Horizontal, i, i);
    column->GridView()->viewport()->update();
  }
}

void cxGridSetViewOptions(TcxGridDBTableView* view, bool aNoEditing) {
  view->OptionsView.GroupByBox = false;
  view->OptionsView.HeaderAutoHeight = true;
  // With aNoEditing false the data options keep their current values; editing is not switched on
  // here.
  if (aNoEditing) {
    view->OptionsData.Appending = false;
    view->OptionsData.CancelOnExit = true;
    view->OptionsData.Deleting = false;
    view->OptionsData.DeletingConfirmation = true;
    view->OptionsData.Editing = false;
    view->OptionsData.Inserting = false;
  }
  view->OptionsChanged();
}

} // namespace quendrel::controls

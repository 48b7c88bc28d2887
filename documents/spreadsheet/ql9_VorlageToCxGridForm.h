#pragma once

// Tam_VorlageToCxGridForm: the invisible form that collects a template's list as text and writes it
// as a spreadsheet. The text grid (gr over gv) gets one string column per written column, row 0
// being the header; ExportToXLS decides a type per column, copies the cells into the typed grid
// (gr2 over gv2) and writes that with libxlsxwriter as an Office Open ".xlsx" file.
//
// Column types, decided over the cells in row order (blank cells do not decide):
// whole numbers only: integer; whole and decimal numbers (German "1.234,5"): float; dates
// ("dd.mm.yyyy"): date; anything else, or a date mixed with numbers: text. A column of blanks only
// is an integer column, a column without rows a text column.

#include "controls/forms/KqvForm.h"

#include <QString>

class QStandardItemModel;
class QTableView;

namespace quendrel::documents {

class Tam_VorlageToCxGridForm : public controls::TKqvForm {
  Q_OBJECT
public:
  enum class Spaltentyp { Text, Ganzzahl, Zahl, Datum };

  explicit Tam_VorlageToCxGridForm(QWidget* parent = nullptr);
  ~Tam_VorlageToCxGridForm() override;

  // One cell of the text grid: columns and records are added as needed; a blank value writes
  // nothing; row 0 is the column caption, row r the cell of record r - 1. Never throws.
  void WriteString(int aCol, int aRow, const QString& aWert);
  // Builds the typed grid and writes it to aXLSDateiname (the name as given). A value that does
  // not convert to its column's type is shown in an information box and left empty. True when the
  // file was written completely.
  bool ExportToXLS(const QString& aXLSDateiname);

  // The type that ExportToXLS gives to the values of one column, top to bottom.
  static Spaltentyp TypVon(const QStringList& werte);

  QTableView* gr = nullptr;           // text grid
  QStandardItemModel* gv = nullptr;   // its cells: captions and texts
  QTableView* gr2 = nullptr;          // typed grid
  QStandardItemModel* gv2 = nullptr;  // its cells: qlonglong, double, QDate or QString
  QList<Spaltentyp> Typen;            // the column types of the last ExportToXLS

private:
  void TypisiertesGitterAufbauen();
  bool Schreiben(const QString& datei) const;
};

} // namespace quendrel::documents

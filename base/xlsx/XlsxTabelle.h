#pragma once

#include <QString>

#include <locale.h>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace quendrel::base {

// One worksheet of an .xlsx file: a bold header row, then data rows (row 0 is the first row under
// the header). Numbers carry a display format; dates are day numbers since 1899-12-30, the
// spreadsheet's own date numbers. A failed write is remembered and ends all further writes;
// Schliessen() writes the file, readable by its user only (mode 0600), and says whether everything
// reached it. Not copyable.
//
// The file format allows only a decimal point, while the library writes numbers (cell values, page
// margins) with the C library's printf, which follows LC_NUMERIC, the user's locale in the program.
// Every library call therefore runs with this thread's numeric locale set to "C"; the process
// locale, other threads and how the program shows numbers stay as they are.
class XlsxTabelle {
public:
  enum class Format { Standard, Datum, DatumZeit, Zeit, Geld };

  // Creates the workbook for `datei`; Gut() is false when that failed.
  explicit XlsxTabelle(const QString& datei);
  // Closes the workbook if Schliessen() was not called.
  ~XlsxTabelle();
  XlsxTabelle(const XlsxTabelle&) = delete;
  XlsxTabelle& operator=(const XlsxTabelle&) = delete;

  // True while the workbook exists and no write has failed.
  bool Gut() const { return m_gut; }

  void Kopf(int spalte, const QString& text);
  void Text(int zeile, int spalte, const QString& text);
  void Zahl(int zeile, int spalte, double wert, Format format = Format::Standard);
  void Wahrheitswert(int zeile, int spalte, bool wert);

  // Writes the file; true when the workbook, every write and the file itself succeeded.
  bool Schliessen();

private:
  lxw_format* format(Format f) const;

  QString m_datei;
  // The creating thread's locale with LC_NUMERIC "C", made once; null when it could not be made.
  locale_t m_cZahlen = nullptr;
  lxw_workbook* m_wb = nullptr;
  lxw_worksheet* m_ws = nullptr;
  lxw_format* m_kopf = nullptr;
  lxw_format* m_datum = nullptr;
  lxw_format* m_datumZeit = nullptr;
  lxw_format* m_zeit = nullptr;
  lxw_format* m_geld = nullptr;
  bool m_gut = false;
};

} // namespace quendrel::base

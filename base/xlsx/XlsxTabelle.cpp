/*
 * Collects cells in a libxlsxwriter workbook and writes the .xlsx file when the workbook is
 * closed. The constructor prepares the "C" number locale, the sheet and the cell formats; the
 * write methods switch the calling thread to that locale and keep their result in m_gut, so one
 * failure turns later writes into no-ops. Schliessen() frees the workbook, so all cells have to be
 * written before it; the destructor calls it when the caller has not.
 */
#include "base/xlsx/XlsxTabelle.h"

#include "base/sys/ql7_sys.h"

#include <QFile>
#include <QFileInfo>

#include <xlsxwriter.h>

namespace quendrel::base {

namespace {

// The calling thread's current locale with LC_NUMERIC replaced by "C"; null when that failed.
locale_t MitCZahlen() {
  // uselocale with a null argument only reports the current locale. The copy is needed because
  // newlocale takes over its base, which must not be the locale the thread is using.
  locale_t basis = duplocale(uselocale(locale_t(nullptr)));
  if (!basis)
    return nullptr;
  locale_t ergebnis = newlocale(LC_NUMERIC_MASK, "C", basis);
  // After a success newlocale owns basis; after a failure it is untouched and has to be freed
  // here.
  if (!ergebnis)
    freelocale(basis);
  return ergebnis;
}

// Makes `ort` the calling thread's locale for one scope, then restores the one it had.
class ThreadLocale {
public:
  explicit ThreadLocale(locale_t ort) : m_vorher(ort ? uselocale(ort) : locale_t(nullptr)) {}
  ~ThreadLocale() {
    if (m_vorher)
      uselocale(m_vorher);
  }
  ThreadLocale(const ThreadLocale&) = delete;
  ThreadLocale& operator=(const ThreadLocale&) = delete;

private:
  locale_t m_vorher;
};

} // namespace

XlsxTabelle::XlsxTabelle(const QString& datei) : m_datei(datei), m_cZahlen(MitCZahlen()) {
  // Without the "C" numbers the file would not be valid: no workbook then.
  if (!m_cZahlen)
    return;
  const ThreadLocale c(m_cZahlen);
  const QByteArray pfad = QFile::encodeName(datei);
  m_wb = workbook_new(pfad.constData());
  if (!m_wb)
    return;
  m_ws = workbook_add_worksheet(m_wb, nullptr);
  m_kopf = workbook_add_format(m_wb);
  format_set_bold(m_kopf);
  m_datum = workbook_add_format(m_wb);
  format_set_num_format(m_datum, "dd.mm.yyyy");
  m_datumZeit = workbook_add_format(m_wb);
  format_set_num_format(m_datumZeit, "dd.mm.yyyy hh:mm:ss");
  m_zeit = workbook_add_format(m_wb);
  format_set_num_format(m_zeit, "hh:mm:ss");
  m_geld = workbook_add_format(m_wb);
  format_set_num_format(m_geld, "#,##0.00");
  m_gut = m_ws != nullptr;
}

XlsxTabelle::~XlsxTabelle() {
  if (m_wb)
    Schliessen();
  if (m_cZahlen)
    freelocale(m_cZahlen);
}

// Null, for Standard, makes the library write the cell without a format.
lxw_format* XlsxTabelle::format(Format f) const {
  switch (f) {
  case Format::Datum:
    return m_datum;
  case Format::DatumZeit:
    return m_datumZeit;
  case Format::Zeit:
    return m_zeit;
  case Format::Geld:
    return m_geld;
  case Format::Standard:
    break;
  }
  return nullptr;
}

void XlsxTabelle::Kopf(int spalte, const QString& text) {
  const ThreadLocale c(m_cZahlen);
  if (m_gut)
    m_gut = worksheet_write_string(m_ws, 0, lxw_col_t(spalte), text.toUtf8().constData(), m_kopf) == LXW_NO_ERROR;
}

void XlsxTabelle::Text(int zeile, int spalte, const QString& text) {
  const ThreadLocale c(m_cZahlen);
  // Sheet row 0 is the header, so zeile 0 goes to sheet row 1.
  if (m_gut)
    m_gut = worksheet_write_string(m_ws, lxw_row_t(zeile + 1), lxw_col_t(spalte), text.toUtf8().constData(),
                                   nullptr) == LXW_NO_ERROR;
}

void XlsxTabelle::Zahl(int zeile, int spalte, double wert, Format f) {
  const ThreadLocale c(m_cZahlen);
  if (m_gut)
    m_gut = worksheet_write_number(m_ws, lxw_row_t(zeile + 1), lxw_col_t(spalte), wert, format(f)) == LXW_NO_ERROR;
}

void XlsxTabelle::Wahrheitswert(int zeile, int spalte, bool wert) {
  const ThreadLocale c(m_cZahlen);
  if (m_gut)
    m_gut = worksheet_write_boolean(m_ws, lxw_row_t(zeile + 1), lxw_col_t(spalte), wert, nullptr) == LXW_NO_ERROR;
}

bool XlsxTabelle::Schliessen() {
  if (!m_wb)
    return false;
  // The workbook writes its file only now, into the private file made here (a list of customers).
  const bool angelegt = PrivateDateiAnlegen(m_datei);
  lxw_error geschlossen;
  {
    const ThreadLocale c(m_cZahlen);
    geschlossen = workbook_close(m_wb);
  }
  // workbook_close frees the workbook even when it fails, so the pointer is dropped: a second call
  // returns false and the destructor does not close again.
  m_wb = nullptr;
  // Takes away the empty file a failed close leaves behind, but keeps one that has content.
  if (geschlossen != LXW_NO_ERROR && angelegt && QFileInfo(m_datei).size() == 0)
    QFile::remove(m_datei);
  return m_gut && geschlossen == LXW_NO_ERROR;
}

} // namespace quendrel::base

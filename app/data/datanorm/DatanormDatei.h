#pragma once

// Reading Datanorm files: a stream reader that hands out one line at a time with one line of
// look-ahead (so the caller knows the file's last line) and constant memory whatever the file's
// size, the split of a record into its fields, the unit text of an article line, and the error
// that names the file and line of a malformed record.

#include "base/core/Exceptions.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>

#include <array>
#include <vector>

namespace quendrel::app_data {

// A Datanorm file that cannot be read as such: names the file, the line (1 = the header) and the
// line's text. The message is German and complete.
class EDatanormFehler : public base::Exception {
public:
  // aNachsatz is appended to the message after a blank line.
  EDatanormFehler(const QString& aDatei, int aZeilenNr, const QString& aGrund, const QString& aZeile,
                  const QString& aNachsatz = QString());
  QString Datei;
  int ZeilenNr;
  QString Grund;
  QString Zeile;
};

// The fields of a record line, split at ";" (field 0 is the record kind). The views point into
// the line, which must outlive them.
class TDatanormFelder {
public:
  void Zerlegen(const QString& aZeile);
  int Anzahl() const { return int(m_felder.size()); }
  // Empty for a field beyond the line's end.
  QStringView operator[](int i) const { return i < int(m_felder.size()) ? m_felder[size_t(i)] : QStringView(); }
  QString Text(int i) const { return (*this)[i].toString(); }

private:
  std::vector<QStringView> m_felder;
};

// The whole-number value of a field: optional sign and digits only, surrounding blanks allowed
// ("+" alone, "1,5" or a number beyond 64 bits are none). False when it is none.
bool DatanormGanzzahl(QStringView aText, qint64& aWert);

// The unit text of an article line (EINHEIT, at most 30 characters): "Stk" for a long-text line;
// otherwise the unit field 8 ("", "STK" -> "Stk", "KG" -> "kg", "QM" -> "qm", "M" -> "m" without
// regard to case, else as written) behind "pro 10 ", "pro 100 " or "pro 1000 " for the price unit
// code 1, 2 or 3 of field 7 (0 or no number: nothing). Another code: Exception with the internal
// error text of the module naming the code and the line.
QString DatanormEinheit(const QString& aZeile, const TDatanormFelder& aFelder);

// What the first line of a file says: whether it is a Datanorm header (a "V" record), the version
// it names ("04", "050", ...) and whether that is version 4, the only one read. A fixed-width
// header without a version counts as version 4.
struct TDatanormKopf {
  bool istKopf = false;
  bool version4 = false;
  QString version;
};
TDatanormKopf DatanormKopf(const QString& aZeile);

// The longest line read; Datanorm lines are far shorter, a longer one means the file is none.
constexpr qsizetype MaxZeilenLaenge = 65536;

// Reads one file line by line, code page 850. A line ends at CR LF, LF or a lone CR; the last line
// needs no line end. An end-of-file byte 0x1A ends the data: blank lines may follow it, anything
// else is an error, raised when the lines before it have been read. A line longer than
// MaxZeilenLaenge bytes, a line with control characters or one that is UTF-8 text (not code page 850)
// raises EDatanormFehler with its number.
class TDatanormLeser {
public:
  // Opens the file; Exception (German, naming the file) when it cannot be opened.
  explicit TDatanormLeser(const QString& aDatei);

  // The next line into aZeile; false at the end of the file. aLetzte says whether it is the last.
  bool Naechste(QString& aZeile, bool& aLetzte);
  // Passes over the next line without reading it as text (the header); false at the end.
  bool Ueberspringen(bool& aLetzte);
  // The number of the line handed out last (1 for the first line).
  int ZeilenNr() const { return m_zeilenNr; }
  // Bytes read so far and the file's size, for progress.
  qint64 Gelesen() const { return m_gelesen; }
  qint64 Groesse() const { return m_groesse; }
  const QString& Datei() const { return m_datei; }

private:
  // Reads the next raw line into aZeile; false at the end of the data.
  bool RohZeile(QByteArray& aZeile);
  // Moves the look-ahead line into aZeile; false at the end.
  bool Weiter(QByteArray& aZeile, bool& aLetzte);
  // After 0x1A, which stands on line aZeilenNr: the rest must be blank.
  void RestNachEndeZeichenPruefen(int aZeilenNr);
  bool Nachladen();
  QString Dekodieren(const QByteArray& aZeile, int aZeilenNr) const;

  QString m_datei;
  QFile m_file;
  qint64 m_groesse = 0;
  qint64 m_gelesen = 0;
  QByteArray m_puffer;
  qsizetype m_pos = 0;
  bool m_dateiende = false;  // no more bytes in the file
  bool m_endeZeichen = false; // 0x1A met
  bool m_restPruefen = false; // what follows 0x1A is still to be checked
  int m_endeZeichenNr = 0;    // the line on which 0x1A stands
  bool m_crOffen = false;     // the last line ended with CR; an LF at the next read belongs to it
  int m_rohNr = 0;            // number of the raw line read last
  // The look-ahead line and whether there is one.
  QByteArray m_naechste;
  int m_naechsteNr = 0;
  bool m_hatNaechste = false;
  bool m_begonnen = false;
  QByteArray m_aktuell;
  int m_zeilenNr = 0;
};

} // namespace quendrel::app_data

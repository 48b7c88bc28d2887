/*
 * Reads a Datanorm file in code page 850 line by line and interprets its fields, units and header.
 * Bytes pass from the file through a block buffer (Nachladen) into raw lines (RohZeile); Weiter
 * holds one line back to recognise the last, and Naechste decodes. Zerlegen then splits a decoded
 * line into fields for the number and unit functions. The reader's steps share one position that
 * only moves forward, and errors in the content are raised with file and line number.
 */
#include "app/data/datanorm/DatanormDatei.h"

#include "base/sys/ql7_sys.h"

#include <QStringDecoder>

#include <limits>

namespace quendrel::app_data {

namespace {

// 1,048,576 bytes per read. A line may cross the border of two blocks; RohZeile joins its parts.
constexpr qsizetype Blockgroesse = 1 << 20;
// The end-of-file mark of DOS text files (Ctrl+Z).
constexpr char EndeZeichen = 0x1A;

// Code page 850 is single-byte: the 256 characters, taken once from the platform's converter, make
// every later decode a table look-up.
const std::array<char16_t, 256>& Cp850() {
  // Filled at the first call. If the initialisation throws, the next call tries again.
  static const std::array<char16_t, 256> tabelle = [] {
    std::array<char16_t, 256> t{};
    QStringDecoder decoder("IBM850");
    if (!decoder.isValid())
      throw base::Exception(QStringLiteral("Die Codepage 850 wird von diesem System nicht unterstützt."));
    for (int b = 0; b < 256; ++b) {
      const char c = char(b);
      const QString s = decoder.decode(QByteArrayView(&c, 1));
      t[size_t(b)] = s.size() == 1 ? s[0].unicode() : u'?';
    }
    return t;
  }();
  return tabelle;
}

// True when the bytes hold at least one multi-byte sequence and are valid UTF-8 throughout: a
// file saved as UTF-8 instead of code page 850. German text in code page 850 practically never
// forms valid UTF-8 sequences (an umlaut byte is not followed by continuation bytes).
bool IstUtf8Text(const QByteArray& z) {
  // Stays false for pure ASCII, which is the same in both encodings and no reason to refuse a
  // line.
  bool mehrbyte = false;
  const auto* d = reinterpret_cast<const unsigned char*>(z.constData());
  const qsizetype n = z.size();
  for (qsizetype i = 0; i < n;) {
    const unsigned char c = d[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int folge = 0;
    // Other values cannot start a UTF-8 sequence. In code page 850 "ü" is 0x81, which ends the
    // test here with false; in UTF-8 it is C3 BC and passes with one continuation byte.
    if (c >= 0xC2 && c <= 0xDF)
      folge = 1;
    else if (c >= 0xE0 && c <= 0xEF)
      folge = 2;
    else if (c >= 0xF0 && c <= 0xF4)
      folge = 3;
    else
      return false;
    for (int k = 1; k <= folge; ++k)
      if (i + k >= n || (d[i + k] & 0xC0) != 0x80)
        return false;
    mehrbyte = true;
    i += folge + 1;
  }
  return mehrbyte;
}

// Counts further end marks as blank too, so a file may end in several of them.
bool IstLeerzeichen(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == EndeZeichen; }

} // namespace

// Joins the parts with carriage returns and also keeps them as members. An empty line text is left
// out together with its separator; aNachsatz is appended directly and must bring its own.
EDatanormFehler::EDatanormFehler(const QString& aDatei, int aZeilenNr, const QString& aGrund, const QString& aZeile,
                                 const QString& aNachsatz)
    : base::Exception(QStringLiteral("Fehler in der Datanorm-Datei\r") + aDatei + QStringLiteral("\rZeile ") +
                      QString::number(aZeilenNr) + QStringLiteral(": ") + aGrund +
                      (aZeile.isEmpty() ? QString() : QStringLiteral("\r") + aZeile) + aNachsatz),
      Datei(aDatei), ZeilenNr(aZeilenNr), Grund(aGrund), Zeile(aZeile) {}

// The fields are views into aZeile, not copies: the string must live unchanged as long as they are
// used. Empty fields count, so "A;;B" gives three, a trailing semicolon adds an empty last one,
// and an empty line gives one.
void TDatanormFelder::Zerlegen(const QString& aZeile) {
  m_felder.clear();
  const QStringView z(aZeile);
  qsizetype start = 0;
  for (;;) {
    const qsizetype p = z.indexOf(QLatin1Char(';'), start);
    if (p < 0) {
      m_felder.push_back(z.mid(start));
      return;
    }
    m_felder.push_back(z.mid(start, p - start));
    start = p + 1;
  }
}

// Accepts blanks around the number and one sign, then digits only. aWert is written only on
// success, so a caller's preset survives a failure.
bool DatanormGanzzahl(QStringView aText, qint64& aWert) {
  const QStringView t = aText.trimmed();
  qsizetype i = 0;
  bool negativ = false;
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
    negativ = t[i] == QLatin1Char('-');
    ++i;
  }
  // Empty text or a sign alone is no number.
  if (i == t.size())
    return false;
  quint64 wert = 0;
  for (; i < t.size(); ++i) {
    const char16_t c = t[i].unicode();
    if (c < u'0' || c > u'9')
      return false;
    // Tested before multiplying, so wert cannot overflow. After 922337203685477580 a 7 is still
    // accepted, giving the largest qint64, and an 8 is refused.
    if (wert > (quint64(std::numeric_limits<qint64>::max()) - (c - u'0')) / 10)
      return false;
    wert = wert * 10 + (c - u'0');
  }
  aWert = negativ ? -qint64(wert) : qint64(wert);
  return true;
}

// Builds the unit text from the unit in field 8 and the price unit code in field 7: code 2 with
// "M" gives "pro 100 m". Lines starting with "T;N;" are always "Stk", whatever their fields hold.
QString DatanormEinheit(const QString& aZeile, const TDatanormFelder& aFelder) {
  if (aZeile.startsWith(QStringLiteral("T;N;"), Qt::CaseInsensitive))
    return QStringLiteral("Stk");
  const QStringView feld = aFelder[8];
  const QStringView e = feld.trimmed();
  QString einheit;
  if (e.isEmpty() || e.compare(QLatin1String("STK"), Qt::CaseInsensitive) == 0)
    einheit = QStringLiteral("Stk");
  else if (e.compare(QLatin1String("KG"), Qt::CaseInsensitive) == 0)
    einheit = QStringLiteral("kg");
  else if (e.compare(QLatin1String("QM"), Qt::CaseInsensitive) == 0)
    einheit = QStringLiteral("qm");
  else if (e.compare(QLatin1String("M"), Qt::CaseInsensitive) == 0)
    einheit = QStringLiteral("m");
  else
    einheit = feld.toString();
  // An empty or unreadable code counts as 0, a price for one unit.
  qint64 code = 0;
  if (!DatanormGanzzahl(aFelder[7], code))
    code = 0;
  switch (code) {
  case 0:
    break;
  case 1:
    einheit = QStringLiteral("pro 10 ") + einheit;
    break;
  case 2:
    einheit = QStringLiteral("pro 100 ") + einheit;
    break;
  case 3:
    einheit = QStringLiteral("pro 1000 ") + einheit;
    break;
  // An unknown code is refused, because the quantity the price refers to would be unknown.
  default:
    throw base::Exception(base::InternerFehlerText(
        QStringLiteral("dm_ImportDatanorm"),
        QStringLiteral("Unbekannte Preiseinheit ") + QString::number(code) + QStringLiteral("\r") + aZeile));
  }
  // RE_EINHEIT holds 30 characters; "pro 1000 " takes 9 of them and leaves 21 for the unit.
  return einheit.left(30);
}

TDatanormKopf DatanormKopf(const QString& aZeile) {
  TDatanormKopf k;
  if (!aZeile.startsWith(QLatin1Char('V')))
    return k;
  k.istKopf = true;
  if (aZeile.size() > 1 && aZeile[1] == QLatin1Char(';')) {
    // The header of the semicolon form names its version in field 1 ("050" for 5.0).
    k.version = aZeile.section(QLatin1Char(';'), 1, 1).trimmed();
    qint64 v = 0;
    // Leading zeros do not matter: "04" and "040" are version 4, "050" is not.
    k.version4 = DatanormGanzzahl(k.version, v) && (v == 4 || v == 40);
  } else {
    // The fixed-width header of version 4 carries "04" in columns 124 and 125; a shorter one
    // names no version and is read as version 4.
    k.version = aZeile.mid(123, 2).trimmed();
    qint64 v = 0;
    // Only a readable number other than 4, such as "05", makes this another version; unreadable
    // text counts as 4.
    k.version4 = k.version.isEmpty() || !DatanormGanzzahl(k.version, v) || v == 4;
    if (k.version4)
      k.version = QStringLiteral("04");
  }
  return k;
}

TDatanormLeser::TDatanormLeser(const QString& aDatei) : m_datei(aDatei), m_file(aDatei) {
  if (!m_file.open(QIODevice::ReadOnly))
    throw base::Exception(QStringLiteral("Die Datanorm-Datei\r") + aDatei + QStringLiteral("\rkann nicht gelesen werden: ") +
                          m_file.errorString());
  m_groesse = m_file.size();
  m_puffer.reserve(Blockgroesse);
}

// Replaces the whole buffer, so it may be called only when m_pos has reached its end. Returns
// false at the end of the file, and from then on without reading again.
bool TDatanormLeser::Nachladen() {
  if (m_dateiende)
    return false;
  m_puffer.resize(Blockgroesse);
  const qint64 n = m_file.read(m_puffer.data(), Blockgroesse);
  if (n < 0)
    throw base::Exception(QStringLiteral("Die Datanorm-Datei\r") + m_datei + QStringLiteral("\rkann nicht gelesen werden: ") +
                          m_file.errorString());
  // A read may deliver less than a full block; the rest of the buffer holds no file data.
  m_puffer.resize(n);
  m_pos = 0;
  m_gelesen += n;
  if (n == 0)
    m_dateiende = true;
  return n > 0;
}

// Allows only blanks and further end marks up to the end of the file. Lines are counted on from
// the one with the mark, so that the error names the right one.
void TDatanormLeser::RestNachEndeZeichenPruefen(int aZeilenNr) {
  int nr = aZeilenNr;
  bool cr = false;
  for (;;) {
    if (m_pos >= m_puffer.size() && !Nachladen())
      return;
    const char c = m_puffer[m_pos++];
    if (c == '\n') {
      // The LF of a CR LF pair was already counted with its CR.
      if (!cr)
        ++nr;
      cr = false;
    } else if (c == '\r') {
      ++nr;
      cr = true;
    } else {
      cr = false;
      if (!IstLeerzeichen(c))
        throw EDatanormFehler(m_datei, nr,
                              uchar(c) < 0x20 && c != '\t'
                                  ? QStringLiteral("Steuerzeichen 0x%1 hinter dem Dateiende-Zeichen (0x1A); die Datei "
                                                   "ist keine Datanorm-Textdatei")
                                        .arg(int(uchar(c)), 2, 16, QLatin1Char('0'))
                                  : QStringLiteral("Daten hinter dem Dateiende-Zeichen (0x1A)"),
                              QString());
    }
  }
}

// Delivers the next line without its end, which may be LF, CR or CR LF. An empty line returns true
// with an empty array; false means that no line is left.
bool TDatanormLeser::RohZeile(QByteArray& aZeile) {
  aZeile.clear();
  if (m_endeZeichen)
    return false;
  // Tells a last line without a line end from the plain end of the file, which must not yield an
  // extra empty line.
  bool begonnen = false;
  for (;;) {
    if (m_pos >= m_puffer.size() && !Nachladen()) {
      if (!begonnen)
        return false;
      ++m_rohNr;
      return true;
    }
    // A CR can be the last byte of a block and its LF the first of the next, so the state is kept
    // in a member across blocks and calls.
    if (m_crOffen) {
      m_crOffen = false;
      if (m_puffer[m_pos] == '\n') {
        ++m_pos;
        continue;
      }
    }
    const char* d = m_puffer.constData();
    const qsizetype n = m_puffer.size();
    qsizetype i = m_pos;
    while (i < n && d[i] != '\n' && d[i] != '\r' && d[i] != EndeZeichen)
      ++i;
    if (i > m_pos) {
      // Checked before appending, so a file without line ends cannot fill the memory.
      if (aZeile.size() + (i - m_pos) > MaxZeilenLaenge)
        throw EDatanormFehler(m_datei, m_rohNr + 1,
                              QStringLiteral("Die Zeile ist länger als %1 Zeichen (Datanorm-Zeilen sind kürzer als "
                                             "1000 Zeichen); die Datei ist keine Datanorm-Datei")
                                  .arg(MaxZeilenLaenge),
                              QString());
      aZeile.append(d + m_pos, i - m_pos);
      begonnen = true;
    }
    m_pos = i;
    if (i == n)
      continue;
    const char c = d[i];
    ++m_pos;
    if (c == EndeZeichen) {
      // What follows the mark is checked once the lines before it have been handed out, so that
      // a file that is no text at all is first named by its first line.
      m_endeZeichen = true;
      m_restPruefen = true;
      if (!begonnen) {
        m_endeZeichenNr = m_rohNr + 1;
        return false;
      }
      ++m_rohNr;
      m_endeZeichenNr = m_rohNr;
      return true;
    }
    if (c == '\r')
      m_crOffen = true;
    ++m_rohNr;
    return true;
  }
}

// Reads one line ahead, since only a failed read shows that the current line is the last. The line
// numbers are kept in pairs for the same reason: m_rohNr is already one line further.
bool TDatanormLeser::Weiter(QByteArray& aZeile, bool& aLetzte) {
  if (!m_begonnen) {
    m_begonnen = true;
    m_hatNaechste = RohZeile(m_naechste);
    m_naechsteNr = m_rohNr;
  }
  if (!m_hatNaechste) {
    if (m_restPruefen) {
      m_restPruefen = false;
      RestNachEndeZeichenPruefen(m_endeZeichenNr);
    }
    return false;
  }
  // Swapping hands the line over without a copy; RohZeile clears and reuses the other array.
  aZeile.swap(m_naechste);
  m_zeilenNr = m_naechsteNr;
  m_hatNaechste = RohZeile(m_naechste);
  m_naechsteNr = m_rohNr;
  aLetzte = !m_hatNaechste;
  return true;
}

// Without decoding, a skipped line is not checked for control characters or UTF-8.
bool TDatanormLeser::Ueberspringen(bool& aLetzte) { return Weiter(m_aktuell, aLetzte); }

bool TDatanormLeser::Naechste(QString& aZeile, bool& aLetzte) {
  if (!Weiter(m_aktuell, aLetzte))
    return false;
  aZeile = Dekodieren(m_aktuell, m_zeilenNr);
  return true;
}

QString TDatanormLeser::Dekodieren(const QByteArray& aZeile, int aZeilenNr) const {
  const std::array<char16_t, 256>& tabelle = Cp850();
  const auto* d = reinterpret_cast<const unsigned char*>(aZeile.constData());
  const qsizetype n = aZeile.size();
  // Each byte becomes exactly one UTF-16 unit, so the length is known and every place is written
  // below.
  QString s(n, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(s.data());
  bool hoch = false;
  for (qsizetype i = 0; i < n; ++i) {
    const unsigned char c = d[i];
    if (c < 0x20 && c != '\t')
      throw EDatanormFehler(m_datei, aZeilenNr,
                            QStringLiteral("Steuerzeichen 0x%1 an Stelle %2; die Datei ist keine Datanorm-Textdatei")
                                .arg(int(c), 2, 16, QLatin1Char('0'))
                                .arg(i + 1),
                            QString());
    hoch = hoch || c >= 0x80;
    out[i] = tabelle[c];
  }
  // Only lines with bytes from 0x80 on need the second pass. Without it, a UTF-8 "ü" would be read
  // as the two characters "├╝".
  if (hoch && IstUtf8Text(aZeile))
    throw EDatanormFehler(m_datei, aZeilenNr,
                          QStringLiteral("Die Zeile ist in UTF-8 geschrieben, Datanorm-Dateien sind in Codepage 850"),
                          QString::fromUtf8(aZeile));
  return s;
}

} // namespace quendrel::app_data

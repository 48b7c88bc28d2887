/*
 * Runs one SQL statement through the Firebird client's isc_* calls, with values passing in both
 * directions through XSQLDA descriptors that point at buffers held in FbQuery::Impl. SetSQL turns
 * ":name" into "?" and remembers the names. Prepare sends the text and lets describeOutput and
 * describeInput allot one buffer per column and per placeholder. The FbParam setters write the
 * input buffers, ExecQuery executes and fetches the first row, and Next overwrites the same output
 * buffers, which FbField decodes through FbVarReader. A statement handle counts only for the
 * attachment whose serial was noted with it; after a new attachment Prepare builds the statement
 * again and carries the values over.
 */
#include "base/db/FbQuery.h"

#include "base/core/FormatSettings.h"
#include "base/core/TextCase.h"
#include "base/db/FbConnection.h"
#include "base/db/FbTransaction.h"

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace quendrel::base {

namespace {

// Day 0 of TDateTime (1899-12-30) as an ISC_DATE (days since 1858-11-17).
constexpr int IscDateDelta = 15018;
constexpr std::int64_t IscTimePerDay = 864'000'000; // 1/10000 s
// For CHAR and VARCHAR the sqlsubtype carries the character set id, and these are the server's ids
// for UTF8 and OCTETS (raw bytes).
constexpr short CharSetUtf8 = 4;
constexpr short CharSetOctets = 1;

// Splits a day count into the server's date and time. The fraction is taken without its sign,
// since days before day 0 count their time of day forward: -1.25 is day -1 at 06:00, so date
// becomes 15017 and time 21,600,000 ms * 10 = 216,000,000.
void splitDateTime(TDateTime value, ISC_DATE& date, ISC_TIME& time) {
  double whole = std::trunc(value);
  std::int64_t day = std::int64_t(whole);
  std::int64_t ms = std::llround(std::fabs(value - whole) * double(MSecsPerDay));
  // Rounding to milliseconds can fill the whole day: 1.9999999999 gives 86,400,000 ms, which
  // becomes 0 ms of day 2. An ISC_TIME has to stay below one day.
  if (ms >= MSecsPerDay) {
    ms -= MSecsPerDay;
    day += value < 0 ? -1 : 1;
  }
  date = ISC_DATE(day + IscDateDelta);
  time = ISC_TIME(ms * 10);
}

// The reverse of splitDateTime. Before day 0 the time is subtracted: date 15017 with time
// 216,000,000 gives -1 - 0.25 = -1.25.
TDateTime joinDateTime(ISC_DATE date, ISC_TIME time) {
  double d = double(std::int64_t(date) - IscDateDelta);
  double f = double(time) / double(IscTimePerDay);
  return d >= 0 ? d + f : d - f;
}

// Gives 1 for n <= 0, so callers can pass a negated scale of 0. The result fits 64 bits up to n =
// 18.
std::int64_t pow10(int n) {
  std::int64_t r = 1;
  while (n-- > 0)
    r *= 10;
  return r;
}

// Divides rounding halves away from zero.
std::int64_t divRound(std::int64_t v, std::int64_t d) {
  // Integer division cuts towards zero and the remainder takes the sign of v, so a half or more
  // moves the quotient one step outwards: 25 / 10 gives 3, -25 / 10 gives -3, 24 / 10 stays 2. d
  // must be positive.
  std::int64_t q = v / d, r = v % d;
  if (2 * std::llabs(r) >= d)
    q += v < 0 ? -1 : 1;
  return q;
}

bool isNameChar(QChar c) {
  return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// True for statements whose ":name" are PSQL variables.
bool hasPsqlBody(const QString& sql) {
  QString s = sql.trimmed().toUpper();
  // EXECUTE is listed only together with BLOCK, so "EXECUTE PROCEDURE P(:A)" keeps its named
  // parameters.
  static const char* const prefixes[] = {"CREATE", "ALTER", "RECREATE", "EXECUTE BLOCK"};
  for (const char* p : prefixes)
    if (s.startsWith(QLatin1String(p)))
      return true;
  return false;
}

void fbFree(XSQLDA* p) { std::free(p); }

// Owns one XSQLDA from the C heap. It must not be copied, because both copies would free the same
// block; Impl is handed on by its unique_ptr instead. alloc throws the old descriptor away, and
// with it the buffer pointers set in its variables.
struct Sqlda {
  XSQLDA* p = nullptr;
  void alloc(int n) {
    fbFree(p);
    // XSQLDA already contains one XSQLVAR, so a length computed for 0 variables would be smaller
    // than the struct itself.
    n = std::max(n, 1);
    p = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(n)));
    p->version = SQLDA_VERSION1;
    // sqln tells the client how many variables fit; the client answers in sqld how many the
    // statement has.
    p->sqln = short(n);
  }
  ~Sqlda() { fbFree(p); }
};

} // namespace

// Scans the text once from left to right. `names` gets one entry per "?" of the result, repeats
// included, so entry i belongs to placeholder i; describeInput depends on that. "A = :x OR B = :X
// OR C = ?" becomes "A = ? OR B = ? OR C = ?" with the names X, X and "".
QString FbRewriteParams(const QString& sql, QStringList& names) {
  names.clear();
  const bool named = !hasPsqlBody(sql);
  QString out;
  out.reserve(sql.size());
  const int n = int(sql.size());
  int i = 0;
  while (i < n) {
    QChar c = sql.at(i);
    // Literals, quoted names and comments are copied whole, so a colon or question mark inside
    // them is not taken for a parameter. A doubled quote needs no care: 'it''s' is read as two
    // literals side by side. Without a closing quote the rest of the text is copied.
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      int j = sql.indexOf(c, i + 1);
      j = j < 0 ? n : j + 1;
      out += QStringView(sql).mid(i, j - i);
      i = j;
    } else if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
      int j = sql.indexOf(QLatin1Char('\n'), i);
      j = j < 0 ? n : j + 1;
      out += QStringView(sql).mid(i, j - i);
      i = j;
    } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
      int j = sql.indexOf(QLatin1String("*/"), i + 2);
      j = j < 0 ? n : j + 2;
      out += QStringView(sql).mid(i, j - i);
      i = j;
    } else if (c == QLatin1Char('?')) {
      names << QString();
      out += c;
      ++i;
    } else if (named && c == QLatin1Char(':') && i + 1 < n && isNameChar(sql.at(i + 1))) {
      int j = i + 1;
      while (j < n && isNameChar(sql.at(j)))
        ++j;
      // Upper-casing makes :Id and :ID the same parameter.
      names << UpperCase(sql.mid(i + 1, j - i - 1));
      out += QLatin1Char('?');
      i = j;
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

// Builds an SQL fragment that gives a search parameter a type of its own. The fragment still holds
// ":name" and has to pass through SetSQL to become a placeholder. Its type follows the length of
// `text`: up to FbSearchVarcharLength units a VARCHAR, beyond that a text blob, so SQL built for a
// short text does not suit a longer one.
QString FbSearchParam(const QString& name, const QString& text) {
  // size() counts UTF-16 units, never fewer than the characters the server counts.
  const bool varchar = text.size() <= FbSearchVarcharLength;
  return QStringLiteral("CAST(:%1 AS %2 CHARACTER SET UTF8)")
      .arg(name, varchar ? QStringLiteral("VARCHAR(%1)").arg(FbSearchVarcharLength)
                         : QStringLiteral("BLOB SUB_TYPE TEXT"));
}

// The descriptors `in` and `out` point into the buffers and indicators of inSlots and outSlots.
// Whoever replaces, swaps or resizes these must set sqldata and sqlind again. Parameter k has the
// name paramNames[k] and fills the slots paramPlaces[k]; paramIndex leads from the name to k.
struct FbQuery::Impl {
  // One placeholder's value. ind is -1 for NULL, which is also the start value, so a parameter
  // nobody sets goes out as NULL. The orig fields keep the type the server described, because the
  // setters overwrite the XSQLVAR with the type of the value. pendingBlob holds blob content until
  // ExecQuery has a transaction to create the blob in.
  struct InSlot {
    short ind = -1;
    std::vector<char> buf;
    short origType = SQL_NULL, origSub = 0, origScale = 0, origLen = 0;
    std::optional<QByteArray> pendingBlob;
  };
  struct OutSlot {
    short ind = 0;
    std::vector<char> buf;
  };
  Sqlda in, out;
  std::vector<InSlot> inSlots;
  std::vector<OutSlot> outSlots;
  QStringList placeNames;                   // per "?", upper-cased; "" for unnamed
  QStringList paramNames;                   // distinct, in order
  std::vector<std::vector<int>> paramPlaces; // per distinct name
  QHash<QString, int> paramIndex;
  QHash<QString, int> fieldIndex;
};

// ---- reading one XSQLVAR ----

namespace {

// The lowest bit of sqltype says that the variable may be NULL; the indicator is consulted only
// when it is set.
bool varIsNull(const XSQLVAR& v) {
  return (v.sqltype & 1) && v.sqlind && *v.sqlind == -1;
}

// The bytes of a CHAR or VARCHAR value, without a copy.
QByteArrayView varRawView(const XSQLVAR& v) {
  // Without the NULL bit, so that the value compares with the SQL_ constants.
  short t = v.sqltype & ~1;
  if (t == SQL_VARYING) {
    // A VARCHAR buffer begins with a two-byte length, followed by the text. A CHAR fills the full
    // sqllen, padding included. The view points into the slot's buffer, so the next fetch or
    // setter changes what it shows.
    short len;
    std::memcpy(&len, v.sqldata, 2);
    return QByteArrayView(v.sqldata + 2, len);
  }
  return QByteArrayView(v.sqldata, v.sqllen);
}

QByteArray varRawText(const XSQLVAR& v) {
  return varRawView(v).toByteArray();
}

// Returns the stored integer without applying the scale: 12.34 in a NUMERIC(9,2) is 1234 with
// sqlscale -2. Types other than the three integer ones give 0.
std::int64_t varScaledInt(const XSQLVAR& v) {
  switch (v.sqltype & ~1) {
  case SQL_SHORT: { short x; std::memcpy(&x, v.sqldata, 2); return x; }
  case SQL_LONG: { ISC_LONG x; std::memcpy(&x, v.sqldata, 4); return x; }
  case SQL_INT64: { ISC_INT64 x; std::memcpy(&x, v.sqldata, 8); return x; }
  default: return 0;
  }
}

bool isIntType(short t) { return t == SQL_SHORT || t == SQL_LONG || t == SQL_INT64; }

} // namespace

// Value access shared by fields and parameters. `blob` reads a blob id's content.
struct FbVarReader {
  // The reader refers to the variable and does not look at its NULL indicator, so callers test for
  // NULL first.
  const XSQLVAR& v;
  const FbQuery* q;
  // Set for parameters, whose blob content may not have reached the server yet; fields leave it
  // null.
  const std::optional<QByteArray>* pending = nullptr;

  short type() const { return v.sqltype & ~1; }

  // Content still waiting in the slot wins. Otherwise the buffer holds a blob id, and the content
  // is read from the server inside the query's transaction.
  QByteArray blobBytes() const {
    if (pending && *pending)
      return **pending;
    ISC_QUAD id;
    std::memcpy(&id, v.sqldata, sizeof id);
    return q->readBlob(id);
  }

  QString text() const {
    switch (type()) {
    case SQL_TEXT: {
      QByteArrayView b = varRawView(v);
      if (v.sqlsubtype == CharSetOctets)
        return QString::fromLatin1(b);
      // The server pads a CHAR with blanks up to its declared length. They are cut here, together
      // with blanks the stored value itself ended in; a VARCHAR keeps its trailing blanks.
      qsizetype n = b.size();
      while (n > 0 && b.at(n - 1) == ' ')
        --n;
      return QString::fromUtf8(b.first(n));
    }
    case SQL_VARYING:
      return v.sqlsubtype == CharSetOctets ? QString::fromLatin1(varRawView(v)) : QString::fromUtf8(varRawView(v));
    case SQL_SHORT: case SQL_LONG: case SQL_INT64:
      if (v.sqlscale == 0)
        return QString::number(varScaledInt(v));
      // Currency holds four decimals, so a scale down to -4 is exact there. Finer scales go
      // through double.
      if (v.sqlscale >= -4)
        return CurrToStr(currency());
      return FloatToStr(number());
    case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT:
      return FloatToStr(number());
    case SQL_TIMESTAMP: return DateTimeToStr(dateTime());
    case SQL_TYPE_DATE: return DateToStr(dateTime());
    case SQL_TYPE_TIME: return TimeToStr(dateTime());
    case SQL_BOOLEAN: return boolean() ? QStringLiteral("True") : QStringLiteral("False");
    case SQL_BLOB:
      // Subtype 1 is a text blob. Other blobs are read as Latin-1, which turns every byte into one
      // character.
      return v.sqlsubtype == 1 ? QString::fromUtf8(blobBytes()) : QString::fromLatin1(blobBytes());
    default: return QString();
    }
  }

  double number() const {
    switch (type()) {
    case SQL_SHORT: case SQL_LONG: case SQL_INT64:
      // 1234 with scale -2 gives 1234 / 100 = 12.34.
      return double(varScaledInt(v)) / double(pow10(-v.sqlscale));
    case SQL_FLOAT: { float f; std::memcpy(&f, v.sqldata, 4); return f; }
    case SQL_DOUBLE: case SQL_D_FLOAT: { double d; std::memcpy(&d, v.sqldata, 8); return d; }
    case SQL_TIMESTAMP: case SQL_TYPE_DATE: case SQL_TYPE_TIME: return dateTime();
    case SQL_BOOLEAN: return boolean() ? 1 : 0;
    default: {
      // Text columns and blobs are parsed. The invariant format goes first, so it decides where a
      // text is valid in both formats.
      QString t = text().trimmed();
      double d;
      if (TryStrToFloat(t, d, InvariantFormatSettings()) || TryStrToFloat(t, d))
        return d;
      throw EConvertError(QStringLiteral("\"%1\" ist keine gültige Gleitkommazahl").arg(t));
    }
    }
  }

  // Scaled integers and floating values are rounded with halves away from zero: 2.5 gives 3. Text
  // must be a whole number as it stands, so "2.5" throws.
  std::int64_t integer() const {
    short t = type();
    if (isIntType(t))
      return v.sqlscale == 0 ? varScaledInt(v) : divRound(varScaledInt(v), pow10(-v.sqlscale));
    if (t == SQL_BOOLEAN)
      return boolean() ? 1 : 0;
    if (t == SQL_TEXT || t == SQL_VARYING || t == SQL_BLOB) {
      bool ok;
      QString s = text().trimmed();
      std::int64_t r = s.toLongLong(&ok);
      if (!ok)
        throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Integerwert").arg(s));
      return r;
    }
    double d = number();
    // A date gives its day number with the time of day cut off: 1.75 is 1, where rounding would
    // give the next day.
    if (t == SQL_TIMESTAMP || t == SQL_TYPE_DATE || t == SQL_TYPE_TIME)
      return std::int64_t(std::trunc(d));
    return std::llround(d);
  }

  // Works in units of 1/10000. 1234 with scale -2 is multiplied by 10^2 to 123400, which is 12.34;
  // 1234567 with scale -6 is divided by 10^2 and rounded to 12346, which is 1.2346. Integer
  // columns thus avoid floating point.
  Currency currency() const {
    short t = type();
    if (isIntType(t)) {
      std::int64_t raw = varScaledInt(v);
      int s = v.sqlscale;
      if (s >= -4)
        return Currency::FromRaw(raw * pow10(4 + s));
      return Currency::FromRaw(divRound(raw, pow10(-4 - s)));
    }
    if (t == SQL_TEXT || t == SQL_VARYING) {
      Currency c;
      QString s = text().trimmed();
      if (TryStrToCurr(s, c) || TryStrToCurr(s, c, InvariantFormatSettings()))
        return c;
      throw EConvertError(QStringLiteral("\"%1\" ist kein gültiger Währungswert").arg(s));
    }
    return Currency::FromDouble(number());
  }

  TDateTime dateTime() const {
    switch (type()) {
    case SQL_TIMESTAMP: {
      ISC_TIMESTAMP ts;
      std::memcpy(&ts, v.sqldata, sizeof ts);
      return joinDateTime(ts.timestamp_date, ts.timestamp_time);
    }
    case SQL_TYPE_DATE: { ISC_DATE d; std::memcpy(&d, v.sqldata, 4); return joinDateTime(d, 0); }
    // A time alone lies on day 0, so 06:00 reads as 0.25.
    case SQL_TYPE_TIME: { ISC_TIME tm; std::memcpy(&tm, v.sqldata, 4); return joinDateTime(IscDateDelta, tm); }
    case SQL_TEXT: case SQL_VARYING: {
      TDateTime r;
      QString s = text().trimmed();
      if (TryStrToDateTime(s, r))
        return r;
      throw EConvertError(QStringLiteral("\"%1\" ist kein gültiges Datum").arg(s));
    }
    // Numbers are taken as day counts. number() calls back into dateTime() just for the three date
    // and time types handled above, so the two do not loop.
    default: return number();
    }
  }

  // Text is true for the listed words in either case, among them the German "J" and "JA". Other
  // text is false and raises no error.
  bool boolean() const {
    short t = type();
    if (t == SQL_BOOLEAN)
      return *reinterpret_cast<const unsigned char*>(v.sqldata) != 0;
    if (t == SQL_TEXT || t == SQL_VARYING) {
      QString s = UpperCase(text().trimmed());
      return s == QLatin1String("1") || s == QLatin1String("T") || s == QLatin1String("TRUE") ||
             s == QLatin1String("J") || s == QLatin1String("JA") || s == QLatin1String("Y");
    }
    return number() != 0;
  }

  // Unlike text(), this keeps the padding of a CHAR. Types without bytes of their own give their
  // text form in UTF-8.
  QByteArray bytes() const {
    short t = type();
    if (t == SQL_BLOB)
      return blobBytes();
    if (t == SQL_TEXT || t == SQL_VARYING)
      return varRawText(v);
    return text().toUtf8();
  }

  // With currencyRaw, a column of one to four decimals comes as an integer in 1/10000: 12.34 gives
  // 123400. A column of scale 0 gives its plain value either way, so the caller has to know the
  // scale to read the number.
  QVariant variant(bool currencyRaw) const {
    switch (type()) {
    case SQL_TEXT: case SQL_VARYING:
      return v.sqlsubtype == CharSetOctets ? QVariant(varRawText(v)) : QVariant(text());
    case SQL_SHORT: case SQL_LONG: case SQL_INT64:
      if (v.sqlscale == 0)
        return QVariant(qint64(varScaledInt(v)));
      if (currencyRaw && v.sqlscale >= -4)
        return QVariant(qint64(currency().Raw()));
      return QVariant(number());
    case SQL_FLOAT: case SQL_DOUBLE: case SQL_D_FLOAT: return QVariant(number());
    case SQL_TIMESTAMP: case SQL_TYPE_DATE: case SQL_TYPE_TIME: return QVariant(dateTime());
    case SQL_BOOLEAN: return QVariant(boolean());
    case SQL_BLOB: return v.sqlsubtype == 1 ? QVariant(text()) : QVariant(blobBytes());
    default: return QVariant();
    }
  }
};

// ---- FbQuery ----

FbQuery::FbQuery(FbConnection* connection, FbTransaction* transaction)
    : m_connection(connection), m_transaction(transaction), m_impl(std::make_unique<Impl>()) {}

// An exception leaving a destructor would end the process, so failures stop here.
FbQuery::~FbQuery() {
  try {
    Unprepare();
  } catch (...) {
    // The statement dies with the attachment anyway.
  }
}

// The handle belongs to the old connection, so it is dropped while m_connection still names that
// one. SQL text and placeholder names stay, and the next use prepares on the new connection;
// parameter values are lost.
void FbQuery::SetConnection(FbConnection* connection) {
  if (connection != m_connection) {
    Unprepare();
    m_connection = connection;
  }
}

// Closing the cursor is enough: a prepared statement belongs to the attachment, and each execution
// is given its transaction anew.
void FbQuery::SetTransaction(FbTransaction* transaction) {
  Close();
  m_transaction = transaction;
}

// Discards the old statement with its parameter values. m_sql keeps the caller's text for
// RecordCountFromServer, and m_sent is the rewritten text the server gets.
void FbQuery::SetSQL(const QString& sql) {
  Unprepare();
  m_sql = sql;
  m_sent = FbRewriteParams(sql, m_impl->placeNames);
}

void FbQuery::requireConnection() const {
  if (!m_connection || !m_connection->IsConnected())
    throw EDatabaseError(QStringLiteral("Keine Verbindung zur Datenbank"));
  if (!m_transaction)
    throw EDatabaseError(QStringLiteral("Der Abfrage ist keine Transaktion zugeordnet"));
}

// Compares the connection's present serial with the one prepareStatement noted. A handle of an
// earlier attachment must not be passed to the client any more.
bool FbQuery::statementIsCurrent() const {
  return m_stmt && m_connection && m_connection->AttachSerial() == m_stmtAttach;
}

// Does nothing while the statement is current. The parameter methods call it first, so values can
// be set right after SetSQL.
void FbQuery::Prepare() {
  if (m_stmt && !statementIsCurrent())
    prepareAgain();
  else if (!m_stmt)
    prepareStatement();
}

// A handle of an earlier attachment of the connection died with it (FbConnection::EnsurePageBuffers
// attaches anew and leaves statements prepared). The statement is prepared anew on the present
// attachment and keeps what the caller had on the old one: the parameter values set, and the row
// read last. Until the new statement is there the old state stays, so a failed attempt (no
// connection, no transaction) loses nothing and the next use tries again.
void FbQuery::prepareAgain() {
  // With the old attachment gone this makes no client call; it just marks the cursor as closed.
  Close();
  std::unique_ptr<Impl> old = std::move(m_impl);
  const isc_stmt_handle oldStmt = m_stmt;
  const std::uint64_t oldAttach = m_stmtAttach;
  const FbStatementType oldType = m_type;
  m_impl = std::make_unique<Impl>();
  // The names come from SetSQL and not from the server, and describeInput needs them in the new
  // Impl.
  m_impl->placeNames = old->placeNames;
  m_stmt = 0;
  m_type = FbStatementType::Unknown;
  try {
    prepareStatement();
  } catch (...) {
    // A failure after the handle was allocated leaves the new statement behind. It is dropped
    // before the old handle takes its place.
    if (m_stmt) {
      ISC_STATUS_ARRAY st;
      isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
    }
    m_impl = std::move(old);
    m_stmt = oldStmt;
    m_stmtAttach = oldAttach;
    m_type = oldType;
    throw;
  }
  Impl& d = *m_impl;
  Impl& o = *old;

  // Same SQL, so the same places; only a changed table can describe them otherwise. Values chosen
  // for the old description could then bind wrongly: they are dropped (all NULL) and the caller
  // is told, instead of running with some of them lost.
  const auto sameVar = [](const XSQLVAR& a, const XSQLVAR& b) {
    return (a.sqltype & ~1) == (b.sqltype & ~1) && a.sqlsubtype == b.sqlsubtype && a.sqlscale == b.sqlscale &&
           a.sqllen == b.sqllen;
  };
  QString changed;
  if (o.inSlots.size() != d.inSlots.size())
    changed = d.paramNames.join(QStringLiteral(", "));
  // Compares what the server described both times. The XSQLVARs would not do, since a setter may
  // have changed their types.
  for (size_t i = 0; changed.isEmpty() && i < d.inSlots.size(); ++i) {
    const Impl::InSlot& a = o.inSlots[i];
    const Impl::InSlot& b = d.inSlots[i];
    if (a.origType == b.origType && a.origSub == b.origSub && a.origScale == b.origScale && a.origLen == b.origLen)
      continue;
    // Looks up which parameter owns slot i, to name it in the message.
    for (size_t k = 0; changed.isEmpty() && k < d.paramPlaces.size(); ++k)
      if (std::find(d.paramPlaces[k].begin(), d.paramPlaces[k].end(), int(i)) != d.paramPlaces[k].end())
        changed = d.paramNames.at(qsizetype(k));
  }
  if (!changed.isEmpty())
    throw EDatabaseError(QStringLiteral("Die Parameter der Abfrage haben sich beim erneuten Vorbereiten geändert "
                                        "(%1); die gesetzten Werte sind verworfen und müssen neu gesetzt werden")
                             .arg(changed));
  // Each slot keeps its buffer, NULL indicator, pending blob and the type its value was set with.
  d.inSlots.swap(o.inSlots);
  // After the swap the new descriptor still points at the buffers that went to `old`, which are
  // freed on return. It also needs the types the values were written with, or the client would
  // misread the bytes.
  for (size_t i = 0; i < d.inSlots.size(); ++i) {
    const XSQLVAR& from = o.in.p->sqlvar[i];
    XSQLVAR& to = d.in.p->sqlvar[i];
    to.sqltype = from.sqltype;
    to.sqllen = from.sqllen;
    to.sqlscale = from.sqlscale;
    to.sqlsubtype = from.sqlsubtype;
    to.sqldata = d.inSlots[i].buf.data();
    to.sqlind = &d.inSlots[i].ind;
  }

  // The row read last stays readable when the columns are described as before.
  bool sameOutput = o.outSlots.size() == d.outSlots.size();
  for (size_t i = 0; sameOutput && i < d.outSlots.size(); ++i)
    sameOutput = sameVar(o.out.p->sqlvar[i], d.out.p->sqlvar[i]);
  if (sameOutput) {
    // The same swap for the columns. When they differ, the new zero-filled slots stay until a row
    // is fetched.
    d.outSlots.swap(o.outSlots);
    for (size_t i = 0; i < d.outSlots.size(); ++i) {
      XSQLVAR& to = d.out.p->sqlvar[i];
      to.sqldata = d.outSlots[i].buf.data();
      to.sqlind = &d.outSlots[i].ind;
    }
  }
}

// Allocates a handle, prepares the text, asks for the statement type and describes both sides.
// Preparing needs an active transaction: with m_autoStart it is started here, otherwise the caller
// has to have started it.
void FbQuery::prepareStatement() {
  requireConnection();
  if (m_sql.trimmed().isEmpty())
    throw EDatabaseError(QStringLiteral("Die Abfrage hat keinen SQL-Text"));
  if (m_autoStart)
    m_transaction->EnsureActive();
  ISC_STATUS_ARRAY st;
  isc_dsql_allocate_statement(st, m_connection->Handle(), &m_stmt);
  FbCheck(st);
  m_stmtAttach = m_connection->AttachSerial();
  QByteArray text = m_sent.toUtf8();
  Impl& d = *m_impl;
  // Room for 16 columns as a first guess, which spares most statements a second describe call.
  // describeOutput enlarges it when needed.
  d.out.alloc(16);
  // Length 0 means that the text ends at its null byte; 3 is the SQL dialect.
  isc_dsql_prepare(st, m_transaction->Handle(), &m_stmt, 0, text.constData(), 3, d.out.p);
  if (st[0] == 1 && st[1]) {
    // The error is read out before the handle is dropped, and the drop uses a status vector of its
    // own, so the report of the failed prepare survives. With m_stmt back at 0 the next Prepare
    // starts afresh.
    EFbError e(st);
    ISC_STATUS_ARRAY st2;
    isc_dsql_free_statement(st2, &m_stmt, DSQL_drop);
    m_stmt = 0;
    throw e;
  }
  // Statement type.
  char item[] = {isc_info_sql_stmt_type};
  char buf[16];
  isc_dsql_sql_info(st, &m_stmt, sizeof item, item, sizeof buf, buf);
  FbCheck(st);
  // The reply is one item byte, a two-byte length and the value, low byte first. A length of 4 0
  // followed by 1 0 0 0 yields 1, a SELECT.
  int stype = buf[0] == isc_info_sql_stmt_type ? int(isc_vax_integer(buf + 3, short(isc_vax_integer(buf + 1, 2)))) : 0;
  switch (stype) {
  case isc_info_sql_stmt_select: m_type = FbStatementType::Select; break;
  case isc_info_sql_stmt_select_for_upd: m_type = FbStatementType::SelectForUpdate; break;
  case isc_info_sql_stmt_insert: m_type = FbStatementType::Insert; break;
  case isc_info_sql_stmt_update: m_type = FbStatementType::Update; break;
  case isc_info_sql_stmt_delete: m_type = FbStatementType::Delete; break;
  case isc_info_sql_stmt_ddl: m_type = FbStatementType::Ddl; break;
  case isc_info_sql_stmt_exec_procedure: m_type = FbStatementType::ExecProcedure; break;
  default: m_type = FbStatementType::Other; break;
  }
  describeOutput();
  describeInput();
}

void FbQuery::describeOutput() {
  Impl& d = *m_impl;
  ISC_STATUS_ARRAY st;
  // sqld above sqln means that not all columns fitted: with 20 columns and room for 16 the
  // descriptor is allocated for 20 and filled again.
  if (d.out.p->sqld > d.out.p->sqln) {
    int n = d.out.p->sqld;
    d.out.alloc(n);
    isc_dsql_describe(st, &m_stmt, 3, d.out.p);
    FbCheck(st);
  }
  int n = d.out.p->sqld;
  // The vector gets its final size before addresses into it are handed out below; growing it later
  // would leave them dangling.
  d.outSlots.assign(size_t(n), Impl::OutSlot());
  d.fieldIndex.clear();
  for (int i = 0; i < n; ++i) {
    XSQLVAR& v = d.out.p->sqlvar[i];
    Impl::OutSlot& s = d.outSlots[size_t(i)];
    // A VARCHAR needs two bytes more than sqllen for its length prefix: a sqllen of 40 takes 42.
    s.buf.assign(size_t(v.sqllen) + ((v.sqltype & ~1) == SQL_VARYING ? 2 : 0), 0);
    v.sqldata = s.buf.data();
    v.sqlind = &s.ind;
    QString name = UpperCase(QString::fromUtf8(v.aliasname, v.aliasname_length));
    // Of several columns with one name the first is found by name; the others can be reached by
    // index.
    if (!d.fieldIndex.contains(name))
      d.fieldIndex.insert(name, i);
  }
}

void FbQuery::describeInput() {
  Impl& d = *m_impl;
  ISC_STATUS_ARRAY st;
  // Normally one variable per "?" found by FbRewriteParams; should the server count more, the
  // descriptor is enlarged below.
  d.in.alloc(int(d.placeNames.size()));
  isc_dsql_describe_bind(st, &m_stmt, 3, d.in.p);
  FbCheck(st);
  if (d.in.p->sqld > d.in.p->sqln) {
    int n = d.in.p->sqld;
    d.in.alloc(n);
    isc_dsql_describe_bind(st, &m_stmt, 3, d.in.p);
    FbCheck(st);
  }
  int n = d.in.p->sqld;
  d.inSlots.assign(size_t(n), Impl::InSlot());
  d.paramNames.clear();
  d.paramPlaces.clear();
  d.paramIndex.clear();
  int unnamed = 0;
  for (int i = 0; i < n; ++i) {
    XSQLVAR& v = d.in.p->sqlvar[i];
    Impl::InSlot& s = d.inSlots[size_t(i)];
    // The description is saved before setters change it. SetString, SetInteger and others choose
    // the form of the value by it.
    s.origType = short(v.sqltype & ~1);
    s.origSub = v.sqlsubtype;
    s.origScale = v.sqlscale;
    s.origLen = v.sqllen;
    s.buf.assign(size_t(v.sqllen) + (s.origType == SQL_VARYING ? 2 : 0), 0);
    // The NULL bit is set for every placeholder, also where the server described the value as not
    // nullable, so that the indicator is honoured.
    v.sqltype = short(s.origType | 1);
    v.sqldata = s.buf.data();
    s.ind = -1;
    v.sqlind = &s.ind;
    QString name = i < d.placeNames.size() ? d.placeNames.at(i) : QString();
    // Unnamed placeholders are numbered among themselves: "A = :X AND B = ? AND C = ?" has the
    // parameters X, 1 and 2.
    if (name.isEmpty())
      name = QString::number(++unnamed);
    // A repeated name becomes one parameter with several places: ":X" at placeholders 0 and 2
    // gives paramPlaces {0, 2}, and a setter fills both.
    auto it = d.paramIndex.find(name);
    if (it == d.paramIndex.end()) {
      it = d.paramIndex.insert(name, int(d.paramNames.size()));
      d.paramNames << name;
      d.paramPlaces.emplace_back();
    }
    d.paramPlaces[size_t(*it)].push_back(i);
  }
}

QStringList FbQuery::ParamNames() {
  Prepare();
  return m_impl->paramNames;
}

int FbQuery::ParamCount() {
  Prepare();
  return int(m_impl->paramNames.size());
}

bool FbQuery::HasParam(const QString& name) {
  Prepare();
  return m_impl->paramIndex.contains(UpperCase(name.trimmed()));
}

// Tries the name as given first, which spares upper-casing for names already in that form. The
// returned FbParam refers to this query and a parameter number, so it must not be used after
// SetSQL.
FbParam FbQuery::ParamByName(const QString& name) {
  Prepare();
  auto it = m_impl->paramIndex.constFind(name);
  if (it == m_impl->paramIndex.constEnd())
    it = m_impl->paramIndex.constFind(UpperCase(name.trimmed()));
  if (it == m_impl->paramIndex.constEnd())
    throw EDatabaseError(QStringLiteral("Parameter \"%1\" nicht gefunden").arg(name));
  return FbParam(this, *it);
}

// Writes waiting blob contents to the server and puts the new ids into the slots. The content
// stays in pendingBlob, so each execution creates its own blob in the transaction then active.
void FbQuery::bindPendingBlobs() {
  Impl& d = *m_impl;
  for (size_t i = 0; i < d.inSlots.size(); ++i) {
    Impl::InSlot& s = d.inSlots[i];
    if (!s.pendingBlob)
      continue;
    ISC_STATUS_ARRAY st;
    isc_blob_handle blob = 0;
    ISC_QUAD id;
    isc_create_blob2(st, m_connection->Handle(), m_transaction->Handle(), &blob, &id, 0, nullptr);
    FbCheck(st);
    const QByteArray& data = *s.pendingBlob;
    // A segment's length is an unsigned short, so content goes in pieces of at most 32768 bytes:
    // 70,000 bytes make 32768, 32768 and 4464. Empty content writes no segment and gives an empty
    // blob.
    for (qsizetype pos = 0; pos < data.size();) {
      auto chunk = static_cast<unsigned short>(std::min<qsizetype>(32768, data.size() - pos));
      isc_put_segment(st, &blob, chunk, data.constData() + pos);
      if (st[0] == 1 && st[1]) {
        // Cancelling discards the half-written blob. Its own status vector keeps the first error
        // intact for the exception.
        ISC_STATUS_ARRAY st2;
        isc_cancel_blob(st2, &blob);
        throw EFbError(st);
      }
      pos += chunk;
    }
    isc_close_blob(st, &blob);
    FbCheck(st);
    std::memcpy(d.in.p->sqlvar[i].sqldata, &id, sizeof id);
  }
}

// The order matters: the old cursor is closed before the statement runs again, and the transaction
// is active before the blobs are created in it. The connection is checked here too, since Prepare
// does nothing for a current statement.
void FbQuery::ExecQuery() {
  Close();
  requireConnection();
  if (m_autoStart)
    m_transaction->EnsureActive();
  Prepare();
  bindPendingBlobs();
  Impl& d = *m_impl;
  XSQLDA* in = d.in.p->sqld > 0 ? d.in.p : nullptr;
  ISC_STATUS_ARRAY st;
  m_fetched = 0;
  if (m_type == FbStatementType::Select || m_type == FbStatementType::SelectForUpdate) {
    isc_dsql_execute(st, m_transaction->Handle(), &m_stmt, 3, in);
    FbCheck(st);
    m_open = true;
    m_eof = false;
    // The first row is fetched at once, so after ExecQuery the caller can test Eof and read
    // fields; Next then moves to the second row.
    Next();
  } else if (m_type == FbStatementType::ExecProcedure && d.out.p->sqld > 0) {
    // The single result row goes straight into the output buffers. No cursor is opened, so a
    // following Next just reports the end.
    isc_dsql_execute2(st, m_transaction->Handle(), &m_stmt, 3, in, d.out.p);
    FbCheck(st);
    m_eof = false;
    m_fetched = 1;
  } else {
    isc_dsql_execute(st, m_transaction->Handle(), &m_stmt, 3, in);
    FbCheck(st);
    m_eof = true;
  }
}

bool FbQuery::Next() {
  if (!m_open) {
    m_eof = true;
    return false;
  }
  ISC_STATUS_ARRAY st;
  ISC_STATUS r = isc_dsql_fetch(st, &m_stmt, 3, m_impl->out.p);
  // 100 is the SQL code for "no more rows". The cursor is closed right away, while the statement
  // stays prepared for another run.
  if (r == 100) {
    m_eof = true;
    Close();
    m_eof = true;
    return false;
  }
  FbCheck(st);
  ++m_fetched;
  return true;
}

void FbQuery::Close() {
  // Only an open cursor on the present attachment is closed at the server. DSQL_close keeps the
  // statement and its parameter values.
  if (m_open && statementIsCurrent()) {
    ISC_STATUS_ARRAY st;
    // Fails harmlessly when the transaction has ended and took the cursor with it.
    isc_dsql_free_statement(st, &m_stmt, DSQL_close);
  }
  m_open = false;
  m_eof = true;
}

void FbQuery::Unprepare() {
  Close();
  if (m_stmt) {
    ISC_STATUS_ARRAY st;
    // A handle whose attachment is gone is just forgotten, as there is nothing left to free.
    if (m_connection && m_connection->IsConnected() && statementIsCurrent())
      isc_dsql_free_statement(st, &m_stmt, DSQL_drop);
    m_stmt = 0;
  }
  // placeNames is left alone on purpose: it belongs to the SQL text, and the next Prepare needs
  // it.
  m_type = FbStatementType::Unknown;
  Impl& d = *m_impl;
  d.inSlots.clear();
  d.outSlots.clear();
  d.paramNames.clear();
  d.paramPlaces.clear();
  d.paramIndex.clear();
  d.fieldIndex.clear();
}

std::int64_t FbQuery::RowsAffected() {
  if (!statementIsCurrent())
    return 0;
  char item[] = {isc_info_sql_records};
  char buf[128];
  ISC_STATUS_ARRAY st;
  isc_dsql_sql_info(st, &m_stmt, sizeof item, item, sizeof buf, buf);
  FbCheck(st);
  if (buf[0] != isc_info_sql_records)
    return 0;
  std::int64_t total = 0;
  // Behind the item byte and the two-byte total length come entries of code, two-byte length and
  // value, up to isc_info_end. Insert, update and delete counts are added up, so 2 inserts and 5
  // updates give 7; the count of selected rows is passed over.
  const char* p = buf + 3;
  while (p < buf + sizeof buf && *p != isc_info_end) {
    char code = *p++;
    short len = short(isc_vax_integer(p, 2));
    p += 2;
    std::int64_t value = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(p), len);
    p += len;
    if (code == isc_info_req_insert_count || code == isc_info_req_update_count || code == isc_info_req_delete_count)
      total += value;
  }
  return total;
}

// Counts the rows by running the statement as a derived table in a second query with the same
// parameter values. The SQL therefore has to be valid inside FROM ( ... ).
std::int64_t FbQuery::RecordCountFromServer() {
  Prepare();
  FbQuery count(m_connection, m_transaction);
  QString inner = m_sql.trimmed();
  // A semicolon inside the parentheses would be a syntax error.
  while (inner.endsWith(QLatin1Char(';')))
    inner.chop(1);
  // The line breaks keep a "--" comment at the end of the SQL from swallowing the closing
  // parenthesis.
  count.SetSQL(QStringLiteral("SELECT COUNT(*) FROM (\n") + inner + QStringLiteral("\n)"));
  count.Prepare();
  // Taken after Prepare, which may replace m_impl.
  Impl& src = *m_impl;
  Impl& dst = *count.m_impl;
  for (size_t i = 0; i < src.inSlots.size() && i < dst.inSlots.size(); ++i) {
    const XSQLVAR& sv = src.in.p->sqlvar[i];
    XSQLVAR& dv = dst.in.p->sqlvar[i];
    Impl::InSlot& ds = dst.inSlots[i];
    // The bytes are copied together with the type they were written in, since a setter may have
    // departed from the described type. The pointers must lead to the copy and not to this query's
    // buffers.
    ds.buf = src.inSlots[i].buf;
    ds.ind = src.inSlots[i].ind;
    ds.pendingBlob = src.inSlots[i].pendingBlob;
    dv.sqltype = sv.sqltype;
    dv.sqllen = sv.sqllen;
    dv.sqlscale = sv.sqlscale;
    dv.sqlsubtype = sv.sqlsubtype;
    dv.sqldata = ds.buf.data();
    dv.sqlind = &ds.ind;
  }
  count.ExecQuery();
  std::int64_t r = count.Eof() ? 0 : count.Field(0).AsInt64();
  count.Close();
  return r;
}

int FbQuery::FieldCount() const {
  return int(m_impl->outSlots.size());
}

FbField FbQuery::Field(int index) const {
  if (index < 0 || index >= FieldCount())
    throw EDatabaseError(QStringLiteral("Feldindex %1 außerhalb des gültigen Bereichs").arg(index));
  return FbField(this, index);
}

// Returns -1 for an unknown name. Unlike the parameter methods it does not prepare, so before the
// first Prepare no field is found.
int FbQuery::FieldIndex(const QString& name) const {
  auto it = m_impl->fieldIndex.constFind(name);
  if (it == m_impl->fieldIndex.constEnd())
    it = m_impl->fieldIndex.constFind(UpperCase(name.trimmed()));
  return it == m_impl->fieldIndex.constEnd() ? -1 : *it;
}

FbField FbQuery::FieldByName(const QString& name) const {
  int i = FieldIndex(name);
  if (i < 0)
    throw EDatabaseError(QStringLiteral("Feld \"%1\" nicht gefunden").arg(name));
  return FbField(this, i);
}

QByteArray FbQuery::readBlob(const ISC_QUAD& idIn) const {
  // The client call wants a non-const id.
  ISC_QUAD id = idIn;
  ISC_STATUS_ARRAY st;
  isc_blob_handle blob = 0;
  isc_open_blob2(st, m_connection->Handle(), m_transaction->Handle(), &blob, &id, 0, nullptr);
  FbCheck(st);
  QByteArray result;
  char buf[32768];
  for (;;) {
    unsigned short got = 0;
    ISC_STATUS r = isc_get_segment(st, &blob, &got, sizeof buf, buf);
    // isc_segment means that the segment is longer than the buffer and its rest comes with the
    // next call. The bytes received count in both cases.
    if (r == 0 || r == isc_segment) {
      result.append(buf, got);
      continue;
    }
    if (r == isc_segstr_eof)
      break;
    ISC_STATUS_ARRAY st2;
    isc_close_blob(st2, &blob);
    throw EFbError(st);
  }
  isc_close_blob(st, &blob);
  return result;
}

// ---- FbField ----

#define FBFIELD_VAR (m_q->m_impl->out.p->sqlvar[m_index])
// A field holds just its query and column number, so it reads whatever row the buffers hold now:
// the same FbField shows the next row after Next().
#define FBFIELD_READER FbVarReader{FBFIELD_VAR, m_q}

QString FbField::Name() const { return QString::fromUtf8(FBFIELD_VAR.aliasname, FBFIELD_VAR.aliasname_length); }
QString FbField::Relation() const { return QString::fromUtf8(FBFIELD_VAR.relname, FBFIELD_VAR.relname_length); }
short FbField::SqlType() const { return short(FBFIELD_VAR.sqltype & ~1); }
short FbField::SubType() const { return FBFIELD_VAR.sqlsubtype; }
short FbField::Scale() const { return FBFIELD_VAR.sqlscale; }
int FbField::ByteLength() const { return FBFIELD_VAR.sqllen; }
bool FbField::IsTextBlob() const { return SqlType() == SQL_BLOB && SubType() == 1; }
bool FbField::IsNull() const { return varIsNull(FBFIELD_VAR); }
// Here and in the following methods NULL turns into an empty or zero value; callers who must tell
// the two apart ask IsNull.
QString FbField::AsString() const { return IsNull() ? QString() : FBFIELD_READER.text(); }
std::int64_t FbField::AsInt64() const { return IsNull() ? 0 : FBFIELD_READER.integer(); }
int FbField::AsInteger() const { return int(AsInt64()); }
double FbField::AsDouble() const { return IsNull() ? 0.0 : FBFIELD_READER.number(); }
Currency FbField::AsCurrency() const { return IsNull() ? Currency() : FBFIELD_READER.currency(); }
TDateTime FbField::AsDateTime() const { return IsNull() ? 0.0 : FBFIELD_READER.dateTime(); }
bool FbField::AsBoolean() const { return IsNull() ? false : FBFIELD_READER.boolean(); }
QByteArray FbField::AsBytes() const { return IsNull() ? QByteArray() : FBFIELD_READER.bytes(); }
QVariant FbField::AsVariant(bool asCurrencyRaw) const {
  return IsNull() ? QVariant() : FBFIELD_READER.variant(asCurrencyRaw);
}

#undef FBFIELD_READER
#undef FBFIELD_VAR

// ---- FbParam ----

namespace {

// Gives a slot the type of the value about to be written; conversion to the column's type is left
// to the database. Resizing may move the buffer, hence the fresh pointers. It also marks the value
// as not NULL and drops a waiting blob, so blob setters assign pendingBlob after this call.
template <class Slot>
void setSlotType(XSQLVAR& v, Slot& s, short type, int len, short scale, short sub) {
  s.buf.resize(size_t(len) + (type == SQL_VARYING ? 2 : 0));
  v.sqltype = short(type | 1);
  v.sqllen = short(len);
  v.sqlscale = scale;
  v.sqlsubtype = sub;
  v.sqldata = s.buf.data();
  v.sqlind = &s.ind;
  s.ind = 0;
  s.pendingBlob.reset();
}

} // namespace

QString FbParam::Name() const { return m_q->m_impl->paramNames.at(m_name); }

bool FbParam::IsNull() const {
  // The setters fill all places of a parameter alike, so the first one speaks for the rest.
  int i = m_q->m_impl->paramPlaces[size_t(m_name)].front();
  return m_q->m_impl->inSlots[size_t(i)].ind == -1;
}

void FbParam::SetNull() {
  for (int i : m_q->m_impl->paramPlaces[size_t(m_name)]) {
    auto& s = m_q->m_impl->inSlots[size_t(i)];
    XSQLVAR& v = m_q->m_impl->in.p->sqlvar[i];
    s.ind = -1;
    s.pendingBlob.reset();
    v.sqltype |= 1;
  }
}

void FbParam::SetString(const QString& value) {
  for (int i : m_q->m_impl->paramPlaces[size_t(m_name)]) {
    auto& s = m_q->m_impl->inSlots[size_t(i)];
    XSQLVAR& v = m_q->m_impl->in.p->sqlvar[i];
    // An OCTETS column takes one byte per character; other targets get UTF-8.
    bool octets = (s.origType == SQL_TEXT || s.origType == SQL_VARYING) && s.origSub == CharSetOctets;
    QByteArray bytes = octets ? value.toLatin1() : value.toUtf8();
    if (s.origType == SQL_BLOB) {
      setSlotType(v, s, SQL_BLOB, sizeof(ISC_QUAD), 0, s.origSub);
      s.pendingBlob = bytes;
      continue;
    }
    // The longest VARCHAR the server takes. Bytes are counted, so an umlaut in UTF-8 counts twice.
    if (bytes.size() > 32765)
      throw EDatabaseError(QStringLiteral("Der Wert für Parameter \"%1\" ist zu lang").arg(Name()));
    // The declared length stays the column's when the value fits, so repeated executions keep
    // one message format and the client does not rebuild it for every row.
    const bool textColumn = s.origType == SQL_TEXT || s.origType == SQL_VARYING;
    // With a described length of 40, a value of 3 bytes is declared as 40 and one of 50 bytes as
    // 50. A parameter that is not text, such as a number, gets the length of its text.
    const int declared = textColumn && bytes.size() <= s.origLen ? s.origLen : int(bytes.size());
    setSlotType(v, s, SQL_VARYING, declared, 0, octets ? CharSetOctets : CharSetUtf8);
    short len = short(bytes.size());
    // The prefix holds the real length, so bytes behind it left from an earlier value do not
    // count.
    std::memcpy(s.buf.data(), &len, 2);
    std::memcpy(s.buf.data() + 2, bytes.constData(), size_t(bytes.size()));
  }
}

void FbParam::SetBytes(const QByteArray& value) {
  for (int i : m_q->m_impl->paramPlaces[size_t(m_name)]) {
    auto& s = m_q->m_impl->inSlots[size_t(i)];
    XSQLVAR& v = m_q->m_impl->in.p->sqlvar[i];
    if (s.origType == SQL_BLOB) {
      setSlotType(v, s, SQL_BLOB, sizeof(ISC_QUAD), 0, s.origSub);
      s.pendingBlob = value;
      continue;
    }
    if (value.size() > 32765)
      throw EDatabaseError(QStringLiteral("Der Wert für Parameter \"%1\" ist zu lang").arg(Name()));
    // Sent as OCTETS, so the bytes are not taken as text of some character set.
    setSlotType(v, s, SQL_VARYING, int(value.size()), 0, CharSetOctets);
    short len = short(value.size());
    std::memcpy(s.buf.data(), &len, 2);
    std::memcpy(s.buf.data() + 2, value.constData(), size_t(value.size()));
  }
}

void FbParam::SetInteger(std::int64_t value) {
  for (int i : m_q->m_impl->paramPlaces[size_t(m_name)]) {
    auto& s = m_q->m_impl->inSlots[size_t(i)];
    XSQLVAR& v = m_q->m_impl->in.p->sqlvar[i];
    if (s.origType == SQL_BOOLEAN) {
      setSlotType(v, s, SQL_BOOLEAN, 1, 0, 0);
      s.buf[0] = value != 0;
      continue;
    }
    // The column's own integer type when the value fits: the message keeps the described format.
    if (s.origType == SQL_LONG && s.origScale == 0 && value >= INT32_MIN && value <= INT32_MAX) {
      setSlotType(v, s, SQL_LONG, 4, 0, 0);
      ISC_LONG x = ISC_LONG(value);
      std::memcpy(s.buf.data(), &x, 4);
      continue;
    }
    // Other columns, and values beyond 32 bits, go as a 64-bit integer of scale 0.
    setSlotType(v, s, SQL_INT64, 8, 0, 0);
    std::memcpy(s.buf.data(), &value, 8);
  }
}

void FbParam::SetDouble(double value) {
  for (int i : m_q->m_impl->paramPlaces[size_t(m_name)]) {
    auto& s = m_q->m_impl->inSlots[size_t(i)];
    XSQLVAR& v = m_q->m_impl->in.p->sqlvar[i];
    setSlotType(v, s, SQL_DOUBLE, 8, 0, 0);
    std::memcpy(s.buf.data(), &value, 8);
  }
}

void FbParam::SetCurrency(Currency value) {
  std::int64_t raw = value.Raw();
  for (int i : m_q->m_impl->paramPlaces[size_t(m_name)]) {
    auto& s = m_q->m_impl->inSlots[size_t(i)];
    XSQLVAR& v = m_q->m_impl->in.p->sqlvar[i];
    // The raw value is sent with scale -4, so 12.34 goes as 123400 and stays exact.
    setSlotType(v, s, SQL_INT64, 8, -4, 0);
    std::memcpy(s.buf.data(), &raw, 8);
  }
}

// The value is bound as a timestamp whatever the column's type, rounded to milliseconds by
// splitDateTime.
void FbParam::SetDateTime(TDateTime value) {
  ISC_TIMESTAMP ts;
  splitDateTime(value, ts.timestamp_date, ts.timestamp_time);
  for (int i : m_q->m_impl->paramPlaces[size_t(m_name)]) {
    auto& s = m_q->m_impl->inSlots[size_t(i)];
    XSQLVAR& v = m_q->m_impl->in.p->sqlvar[i];
    setSlotType(v, s, SQL_TIMESTAMP, sizeof ts, 0, 0);
    std::memcpy(s.buf.data(), &ts, sizeof ts);
  }
}

void FbParam::SetBoolean(bool value) {
  for (int i : m_q->m_impl->paramPlaces[size_t(m_name)]) {
    auto& s = m_q->m_impl->inSlots[size_t(i)];
    XSQLVAR& v = m_q->m_impl->in.p->sqlvar[i];
    if (s.origType == SQL_BOOLEAN) {
      setSlotType(v, s, SQL_BOOLEAN, 1, 0, 0);
      s.buf[0] = value ? 1 : 0;
    } else {
      // Where the column is not BOOLEAN the value goes as a small integer, 1 or 0.
      setSlotType(v, s, SQL_SHORT, 2, 0, 0);
      short x = value ? 1 : 0;
      std::memcpy(s.buf.data(), &x, 2);
    }
  }
}

void FbParam::SetVariant(const QVariant& value) {
  if (!value.isValid() || value.isNull()) {
    SetNull();
    return;
  }
  switch (value.typeId()) {
  case QMetaType::Bool: SetBoolean(value.toBool()); break;
  case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
  case QMetaType::Short: case QMetaType::UShort: case QMetaType::Long: case QMetaType::ULong:
    SetInteger(value.toLongLong());
    break;
  case QMetaType::Double: case QMetaType::Float: SetDouble(value.toDouble()); break;
  case QMetaType::QByteArray: SetBytes(value.toByteArray()); break;
  case QMetaType::QDate: SetDateTime(FromQDate(value.toDate())); break;
  case QMetaType::QDateTime: SetDateTime(FromQDateTime(value.toDateTime())); break;
  // Types not listed, QTime among them, are sent as their text.
  default: SetString(value.toString()); break;
  }
}

QString FbParam::ValueAsText() const {
  if (IsNull())
    return QStringLiteral("NULL");
  int i = m_q->m_impl->paramPlaces[size_t(m_name)].front();
  const auto& s = m_q->m_impl->inSlots[size_t(i)];
  const XSQLVAR& v = m_q->m_impl->in.p->sqlvar[i];
  // Without waiting content the slot holds at most a blob id, so a marker is shown and nothing is
  // read from the server.
  if ((v.sqltype & ~1) == SQL_BLOB && !s.pendingBlob)
    return QStringLiteral("(BLOB)");
  return FbVarReader{v, m_q, &s.pendingBlob}.text();
}

} // namespace quendrel::base

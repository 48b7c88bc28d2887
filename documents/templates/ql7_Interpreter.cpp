/*
 * Parses a comparison out of a line, evaluates it and tracks nested conditional blocks. A block's
 * state is pushed with its parent's state already included, so the innermost stack entry alone
 * tells whether lines print. The caller has to pass the lines in order and with the same stack, as
 * each opening line pushes a level and each closing line pops one.
 */
#include "documents/templates/ql7_Interpreter.h"

#include "base/text/ql7_str.h"

namespace quendrel::documents {

namespace {

// The order of the list decides, not the position in the text: the first listed character that
// occurs at all wins.
qsizetype FirstOf(const QString& text, std::initializer_list<QChar> order) {
  for (QChar c : order) {
    const qsizetype pos = text.indexOf(c);
    if (pos >= 0)
      return pos;
  }
  return -1;
}

} // namespace

bool BedingungLesen(const QString& text, TBedingung& b) {
  // Cleared first, so values of an earlier comparison cannot survive a failed parse.
  b = TBedingung();
  const qsizetype open = text.indexOf(QLatin1Char('('));
  const qsizetype close = text.indexOf(QLatin1Char(')'));
  if (base::TrimAll(text).isEmpty() || open < 0 || close < 0)
    return false;
  if (!text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('>')) && !text.contains(QLatin1Char('=')))
    return false;
  // A ")" before the first "(" leaves an empty inner part.
  const QString inner = close > open ? text.mid(open + 1, close - open - 1) : QString();
  // The two opposite search orders find both ends of the operator. In "A>=B" the first finds ">"
  // at 1, the second "=" at 2, which cuts out ">=". "A=>B" gives 2 and 1 and is rejected, and
  // "1<2>3" cuts out "<2>", which matches no operator below.
  const qsizetype start = FirstOf(inner, {QLatin1Char('<'), QLatin1Char('>'), QLatin1Char('=')});
  const qsizetype end = FirstOf(inner, {QLatin1Char('='), QLatin1Char('>'), QLatin1Char('<')});
  if (start < 0 || end < start)
    return false;
  b.s1 = inner.left(start);
  b.s2 = inner.mid(end + 1);
  // One side that is no number makes the whole comparison textual. It matters for order: 9 < 10
  // holds as numbers, but as text "9" comes after "10".
  b.bZahl = base::isZahl(b.s1) && base::isZahl(b.s2);
  if (b.bZahl) {
    b.r1 = base::StrToBetrag(b.s1);
    b.r2 = base::StrToBetrag(b.s2);
  }
  const QString op = base::TrimAll(inner.mid(start, end - start + 1));
  if (op == QLatin1String("<"))
    b.voperator = TVOperator::voKL;
  else if (op == QLatin1String(">"))
    b.voperator = TVOperator::voGR;
  else if (op == QLatin1String(">="))
    b.voperator = TVOperator::voGRGL;
  else if (op == QLatin1String("<="))
    b.voperator = TVOperator::voKLGL;
  else if (op == QLatin1String("<>"))
    b.voperator = TVOperator::voUG;
  else if (op == QLatin1String("="))
    b.voperator = TVOperator::voGL;
  else
    return false;
  return true;
}

bool BedingungPruefen(const TBedingung& b) {
  if (b.bZahl) {
    switch (b.voperator) {
    case TVOperator::voGL: return b.r1 == b.r2;
    case TVOperator::voGR: return b.r1 > b.r2;
    case TVOperator::voKL: return b.r1 < b.r2;
    case TVOperator::voGRGL: return b.r1 >= b.r2;
    case TVOperator::voKLGL: return b.r1 <= b.r2;
    case TVOperator::voUG: return b.r1 != b.r2;
    case TVOperator::voNOP: return true;
    }
  }
  // Order goes by character codes, with case and surrounding blanks counting, whereas equality
  // below uses the looser TexteGleich.
  const int order = b.s1.compare(b.s2, Qt::CaseSensitive);
  switch (b.voperator) {
  case TVOperator::voGL: return TexteGleich(b.s1, b.s2);
  case TVOperator::voUG: return !TexteGleich(b.s1, b.s2);
  case TVOperator::voGR: return order > 0;
  case TVOperator::voKL: return order < 0;
  case TVOperator::voGRGL: return order >= 0;
  case TVOperator::voKLGL: return order <= 0;
  case TVOperator::voNOP: return true;
  }
  return true;
}

bool TexteGleich(const QString& text1, const QString& text2) {
  return base::isGleich(text1, text2) || (base::isJa(text1) && base::isJa(text2));
}

bool BedingungErfuellt(const QString& text) {
  TBedingung b;
  // The parse result has to be tested first, because a condition left at voNOP evaluates to true.
  return BedingungLesen(text, b) && BedingungPruefen(b);
}

TPunktIfKommando IfZeileAuswerten(const QString& zeile, TPunktIfStack& stack, bool testmodus) {
  if (zeile.isEmpty())
    return TPunktIfKommando::punktNOP;
  // Outside any block everything prints.
  const bool elternDrucken = stack.empty() || stack.back().PunktKommando == TPunktIfKommando::punktDrucken;
  if (zeile.startsWith(QLatin1String(".IF("))) {
    TBedingung b;
    bool drucken = elternDrucken;  // a malformed comparison keeps the parent's state
    // Inside a skipped block even a true comparison such as (1=1) stays skipped.
    if (BedingungLesen(zeile, b))
      drucken = BedingungPruefen(b) && elternDrucken;
    const auto kommando = drucken ? TPunktIfKommando::punktDrucken : TPunktIfKommando::punktNichtDrucken;
    stack.push_back({kommando, zeile});
    return kommando;
  }
  if (zeile.startsWith(QLatin1String(".ENDIF"))) {
    // A surplus ".ENDIF" finds an empty stack and simply leaves printing on. Otherwise the state
    // returned is that of the level now innermost.
    if (!stack.empty())
      stack.pop_back();
    if (stack.empty() || stack.back().PunktKommando == TPunktIfKommando::punktDrucken)
      return TPunktIfKommando::punktDrucken;
    return TPunktIfKommando::punktNichtDrucken;
  }
  if (zeile.startsWith(QLatin1String(".EXIT_IF("))) {
    // In test mode the comparison is not evaluated, so the template never ends here. Otherwise one
    // that is false or does not parse gives punktNOP, and the stack stays as it is.
    if (testmodus)
      return TPunktIfKommando::punktNichtDrucken;
    return BedingungErfuellt(zeile) ? TPunktIfKommando::punktExit : TPunktIfKommando::punktNOP;
  }
  return TPunktIfKommando::punktNOP;
}

} // namespace quendrel::documents

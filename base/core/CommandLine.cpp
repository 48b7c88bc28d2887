/*
 * Holds one process-wide parameter list and answers prefix and switch queries on it. The prefix
 * queries share lastMatch, so a repeated parameter overrides earlier ones; FindCmdLineSwitch
 * compares whole parameters instead. SetStartParameters has to run first, since until then the
 * list is empty.
 */
#include "base/core/CommandLine.h"

#include "base/core/TextCase.h"

namespace quendrel::base {

namespace {

QStringList& parameters() {
  static QStringList list;
  return list;
}

// Strips spaces only; tabs and other white space stay.
QString trimBlanks(const QString& s) {
  int a = 0, b = s.size();
  while (a < b && s[a] == QLatin1Char(' ')) ++a;
  while (b > a && s[b - 1] == QLatin1Char(' ')) --b;
  return s.mid(a, b - a);
}

// Index of the last parameter that begins with `praefix`, or -1.
qsizetype lastMatch(const QString& praefix) {
  const QString p = UpperCase(praefix);
  const QStringList& list = parameters();
  // Walking backwards makes the first hit the last match. An empty prefix fits any parameter.
  for (qsizetype i = list.size() - 1; i >= 0; --i)
    if (UpperCase(list[i]).startsWith(p))
      return i;
  return -1;
}

} // namespace

void SetStartParameters(const QStringList& list) {
  parameters() = list;
}

const QStringList& StartParameters() {
  return parameters();
}

QString GetStartParameter(const QString& praefix) {
  qsizetype i = lastMatch(praefix);
  return i < 0 ? QString() : trimBlanks(parameters()[i].mid(praefix.size()));
}

QString GetStartParameterGross(const QString& praefix) {
  qsizetype i = lastMatch(praefix);
  return i < 0 ? QString() : trimBlanks(UpperCase(parameters()[i]).mid(praefix.size()));
}

bool isStartParameter(const QString& praefix) {
  return lastMatch(praefix) >= 0;
}

bool FindCmdLineSwitch(const QString& name) {
  for (const QString& p : parameters()) {
    if (p.size() < 2 || (p[0] != QLatin1Char('/') && p[0] != QLatin1Char('-')))
      continue;
    if (SameText(p.mid(1), name))
      return true;
  }
  return false;
}

} // namespace quendrel::base

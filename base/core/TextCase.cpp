/*
 * Maps each QChar on its own, so lengths never change and SameText can reject unequal sizes before
 * making upper-cased copies.
 */
#include "base/core/TextCase.h"

namespace quendrel::base {

QString UpperCase(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    c = c.toUpper();
  return out;
}

QString LowerCase(const QString& text) {
  QString out = text;
  for (QChar& c : out)
    c = c.toLower();
  return out;
}

bool SameText(const QString& a, const QString& b) {
  return a.size() == b.size() && UpperCase(a) == UpperCase(b);
}

} // namespace quendrel::base

#include "app/data/database/re_const.h"

namespace quendrel::app_data {

const QString& ProgVersion() {
  static const QString version = QStringLiteral(" 4.2.") + QString::number(ProgBuild);
  return version;
}

const QString& ProgNameVersionBuild() {
  static const QString text = ProgName + QLatin1Char(' ') + ProgVersion();
  return text;
}

QString ZeichenLinks(const QString& text, int anzahl) {
  if (anzahl <= 0)
    return QString();
  // A UTF-16 unit is one place, so a pair takes two.
  qsizetype pos = qMin<qsizetype>(anzahl, text.size());
  if (pos > 0 && pos < text.size() && text.at(pos - 1).isHighSurrogate() && text.at(pos).isLowSurrogate())
    --pos;
  return text.left(pos);
}

} // namespace quendrel::app_data

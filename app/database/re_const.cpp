/*
 * Builds the version texts once, on first call, and returns references that stay valid until
 * program end.
 */
#include "app/database/re_const.h"

namespace quendrel::app {

const QString& ProgVersion() {
  static const QString version = QStringLiteral(" 4.2.") + QString::number(ProgBuild);
  return version;
}

const QString& ProgNameVersionBuild() {
  static const QString text = ProgName + QLatin1Char(' ') + ProgVersion();
  return text;
}

} // namespace quendrel::app

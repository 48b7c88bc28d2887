#pragma once

// Helpers shared by the files of the system unit; not part of its interface.

#include <QString>
#include <QStringList>

namespace quendrel::base {

// Fills "%s" and "%d" (and "%%") in order from `args`; missing arguments give empty texts.
QString FormatText(const QString& format, const QStringList& args);

// The wait-cursor count back to 0 (start-up).
void ResetSanduhr();

} // namespace quendrel::base

#pragma once

// Number format strings of the grid's summaries (",0.00;-,0.00", ",0;-,0;"), written in German
// ("1.234,50"). A format has up to three sections, for positive, negative and zero values; a
// missing or empty negative section means the positive one with "-" in front, a missing or empty
// zero section the positive one. In a section, "0" is a digit always shown, "#" a digit shown
// when needed, "." the decimal point, "," anywhere among the digits turns on thousands
// separators; text before the first and after the last digit placeholder is written as it
// stands ('...' and "..." quote text).

#include <QString>

namespace quendrel::controls {

QString FormatFloatMask(const QString& format, double value);

} // namespace quendrel::controls

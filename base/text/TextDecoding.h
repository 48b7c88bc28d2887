#pragma once

// Reading the bytes of a text file into text and lines, shared by every reader of plain text
// files (file lists, the INI file, the connection config file).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace quendrel::base {

// The text of a file's bytes. A byte-order mark selects the encoding and is dropped:
// EF BB BF UTF-8, FF FE UTF-16 little-endian, FE FF UTF-16 big-endian; a broken sequence after a
// mark reads as U+FFFD. Bytes without a mark are UTF-8 when all of them are valid UTF-8 (a
// sequence cut off at the end is not), else they are read in the code page `fallback`: a name
// that QStringDecoder knows, such as "ISO-8859-1" or "Windows-1252"; "UTF-8" keeps UTF-8 and puts
// U+FFFD for every broken sequence. Empty bytes give empty text. Throws std::invalid_argument
// for a code page name QStringDecoder does not know.
QString DecodeText(const QByteArray& data, const char* fallback);

// The lines of a text: CR LF, a lone CR and a lone LF each end a line; a line break at the very
// end ends the last line and starts no empty one. Empty text gives no lines. Nothing is trimmed.
QStringList SplitTextLines(const QString& text);

} // namespace quendrel::base

#pragma once

// The program's INI file. TkqvIniFile reads and writes an INI file the way the Windows profile
// functions do, so that files written by the program's settings component stay readable:
// - sections ("[Name]") and keys are found without regard to case (the first match counts);
// - a value is read with blanks and tabs trimmed and one pair of enclosing quotes (" or ')
//   removed; nothing else is unescaped, so ";", "=" and "#" are ordinary value characters;
// - a write replaces the value of an existing key in place (keeping the key's spelling) or adds
//   the key at the end of its section, or the section at the end of the file; every other line,
//   comments included, is kept;
// - the file is UTF-8 (a byte-order mark is skipped on reading), lines end with "\n" ("\r\n" is
//   read too); line breaks inside a value are written as blanks, since a value is one line.
// A missing file is no error: reads give their defaults and the first write creates the file.
// Every write re-reads the file under a lock file ("<name>.lock") and replaces it atomically, so
// several processes writing the same file neither corrupt it nor lose each other's keys. Reads
// use a copy that is refreshed whenever the file on disk changes.
// A write that fails throws Exception with a German text naming the file.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace quendrel::base {

class TkqvIniFile {
public:
  explicit TkqvIniFile(QString fileName);

  const QString& FileName() const { return m_fileName; }

  QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
  void WriteString(const QString& section, const QString& ident, const QString& value);
  // Decimal integer ("0x"/"$" hex too); the default for a missing or unreadable value.
  int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
  void WriteInteger(const QString& section, const QString& ident, int value);
  // ReadInteger with 0 or 1 as default, true when not 0.
  bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
  // "1" or "0".
  void WriteBool(const QString& section, const QString& ident, bool value);
  // The program's float text ("1,5"); the default for a missing or unreadable value.
  double ReadFloat(const QString& section, const QString& ident, double defaultValue) const;
  void WriteFloat(const QString& section, const QString& ident, double value);

  // The keys of a section in file order.
  QStringList ReadSection(const QString& section) const;
  // "key=value" lines of a section (values as read by ReadString).
  QStringList ReadSectionValues(const QString& section) const;
  QStringList ReadSections() const;
  bool SectionExists(const QString& section) const;
  bool ValueExists(const QString& section, const QString& ident) const;
  // Removes the section with all its lines; nothing when it does not exist.
  void EraseSection(const QString& section);
  void DeleteKey(const QString& section, const QString& ident);
  // Writes are immediate; kept for callers that flush.
  void UpdateFile() {}

private:
  struct Stamp {
    bool exists = false;
    std::int64_t size = 0, mtimeNs = 0, inode = 0;
    bool operator==(const Stamp&) const = default;
  };

  QString m_fileName;
  mutable std::vector<QString> m_lines;
  mutable Stamp m_stamp;
  mutable bool m_loaded = false;

  Stamp currentStamp() const;
  const std::vector<QString>& lines() const;
  std::vector<QString> readLines() const;
  // Re-reads the file under the lock, lets `change` edit its lines and writes them back when it
  // returns true.
  template <class F> void modify(F change);
};

// The program's INI file in the per-user folder, named after the program file with ".ini";
// created on the first call, the same object afterwards.
TkqvIniFile& GetIniFile();
// Drops the shared object so that the next GetIniFile computes its path anew (tests).
void ResetIniFile();

} // namespace quendrel::base

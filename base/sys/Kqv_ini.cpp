/*
 * Keeps an INI file as a list of text lines and answers every read and write by searching that
 * list, so no parsed tree exists. Reads go through lines(), which reloads the cached list when the
 * file's stamp has changed, then through findSection and findKey. Writes go through modify(),
 * which ignores the cache, edits a fresh copy under the lock, replaces the file and only then
 * updates cache and stamp. The typed methods convert to and from text on top of ReadString and
 * WriteString. GetIniFile hands out one shared object built on first use.
 */
#include "base/sys/Kqv_ini.h"

#include "base/core/Exceptions.h"
#include "base/core/FormatSettings.h"
#include "base/core/TextCase.h"
#include "base/sys/kqv_SHFolder.h"
#include "base/text/TextDecoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <sys/stat.h>

#include <memory>

namespace quendrel::base {

namespace {

// Strips blanks and tabs only, from both ends; a text of nothing else leaves a == b and gives an
// empty result.
QString trimWhite(const QString& s) {
  qsizetype a = 0, b = s.size();
  auto white = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (a < b && white(s[a])) ++a;
  while (b > a && white(s[b - 1])) --b;
  return s.mid(a, b - a);
}

// The section name of a "[Name]" line, or a null text for any other line.
QString sectionOf(const QString& line) {
  const QString t = trimWhite(line);
  if (!t.startsWith(QLatin1Char('[')))
    return QString();
  // A header without "]" still counts and its name runs to the end of the line, so "[Name" gives
  // "Name". For "[Ab]" end is 3 and mid(1, 2) yields "Ab".
  qsizetype end = t.indexOf(QLatin1Char(']'));
  if (end < 0)
    end = t.size();
  QString name = trimWhite(t.mid(1, end - 1));
  // Callers tell a header from other lines by isNull(), so a header with an empty name must come
  // back empty but not null; otherwise "[]" would not end the section before it.
  if (name.isNull())
    name = QLatin1String("");
  return name;
}

bool isComment(const QString& line) {
  const QString t = trimWhite(line);
  return t.startsWith(QLatin1Char(';'));
}

// Splits a "key=value" line; false for lines without "=" and comments.
bool splitEntry(const QString& line, QString& key, QString& value) {
  if (isComment(line))
    return false;
  // Only the first "=" separates, so "a=b=c" gives the key "a" and the value "b=c".
  const qsizetype eq = line.indexOf(QLatin1Char('='));
  if (eq < 0)
    return false;
  key = trimWhite(line.left(eq));
  value = trimWhite(line.mid(eq + 1));
  return true;
}

QString unquote(const QString& v) {
  // The size check keeps a single quote character from matching itself as both opening and closing
  // quote. The text between the quotes is not trimmed again, so quoted blanks survive.
  if (v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) && v.back() == v.front())
    return v.mid(1, v.size() - 2);
  return v;
}

// [begin, end) of the lines of a section (after its header); begin = -1 when missing.
std::pair<qsizetype, qsizetype> findSection(const std::vector<QString>& lines, const QString& section) {
  const QString wanted = trimWhite(section);
  qsizetype begin = -1;
  for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
    const QString name = sectionOf(lines[i]);
    if (name.isNull())
      continue;
    // Once the section is found, the next header of whatever name ends it, so a second section of
    // the same name is not looked at. With the lines "[A]", "x=1", "[B]", looking for "A" gives
    // {1, 2}.
    if (begin >= 0)
      return {begin, i};
    if (SameText(name, wanted))
      begin = i + 1;
  }
  return {begin, qsizetype(lines.size())};
}

qsizetype findKey(const std::vector<QString>& lines, std::pair<qsizetype, qsizetype> range, const QString& ident) {
  const QString wanted = trimWhite(ident);
  QString key, value;
  // A missing section arrives as begin = -1, and the i >= 0 test then skips the loop, so callers
  // can pass findSection's result on unchecked.
  for (qsizetype i = range.first; i >= 0 && i < range.second; ++i)
    if (splitEntry(lines[i], key, value) && SameText(key, wanted))
      return i;
  return -1;
}

// Calls take(key, value) for every entry of a section, in file order; the value as stored.
template <class F> void forEachEntry(const std::vector<QString>& lines, const QString& section, F take) {
  // Repeated keys are each reported here, whereas findKey stops at the first one.
  const auto range = findSection(lines, section);
  QString key, value;
  for (qsizetype i = range.first; i >= 0 && i < range.second; ++i)
    if (splitEntry(lines[i], key, value))
      take(key, value);
}

QString oneLine(QString value) {
  // The pair has to go first: "a\r\nb" becomes "a b", while replacing the single characters first
  // would leave two blanks.
  value.replace(QLatin1String("\r\n"), QLatin1String(" "));
  value.replace(QLatin1Char('\r'), QLatin1Char(' '));
  value.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return value;
}

std::unique_ptr<TkqvIniFile>& sharedIni() {
  static std::unique_ptr<TkqvIniFile> ini;
  return ini;
}

} // namespace

TkqvIniFile::TkqvIniFile(QString fileName) : m_fileName(std::move(fileName)) {}

// Identifies the file's state on disk. A failed stat gives the default stamp with exists = false.
// The inode is included because a save through QSaveFile puts a new file in place, which shows
// even if size and time happen to match.
TkqvIniFile::Stamp TkqvIniFile::currentStamp() const {
  struct stat st {};
  Stamp s;
  if (::stat(QFile::encodeName(m_fileName).constData(), &st) != 0)
    return s;
  s.exists = true;
  s.size = st.st_size;
  // Widened to 64 bits before multiplying; 2 s and 5 ns give 2000000005.
  s.mtimeNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  s.inode = std::int64_t(st.st_ino);
  return s;
}

std::vector<QString> TkqvIniFile::readLines() const {
  std::vector<QString> result;
  QFile f(m_fileName);
  if (!f.open(QIODevice::ReadOnly))
    return result;
  // The file is written as UTF-8; bytes that are no UTF-8 read as U+FFFD rather than as another
  // code page, so nothing is guessed into the file on the next write.
  const QStringList parts = SplitTextLines(DecodeText(f.readAll(), "UTF-8"));
  result.assign(parts.begin(), parts.end());
  return result;
}

const std::vector<QString>& TkqvIniFile::lines() const {
  // The stamp is taken before reading. If the file changes in between, the stored stamp is older
  // than the lines and the next call reloads; the other order could keep outdated lines. The
  // returned reference holds its contents only until the next lines() or modify().
  const Stamp now = currentStamp();
  if (!m_loaded || !(now == m_stamp)) {
    m_lines = now.exists ? readLines() : std::vector<QString>();
    m_stamp = now;
    m_loaded = true;
  }
  return m_lines;
}

template <class F> void TkqvIniFile::modify(F change) {
  // The lock object lives to the end of the function, so it covers reading, editing and saving and
  // is released on an exception too.
  QLockFile lock(m_fileName + QStringLiteral(".lock"));
  lock.setStaleLockTime(10000);
  const bool locked = lock.tryLock(10000);
  // Read from disk instead of the cache, since another process may have written since the last
  // lines() call.
  std::vector<QString> current = readLines();
  if (!change(current))
    return;
  const auto fail = [&] {
    throw Exception(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden.").arg(m_fileName));
  };
  // Checked only after the edit, so a call that has nothing to change returns normally even when
  // the lock was not obtained within 10 seconds.
  if (!locked)
    fail();
  QByteArray data;
  for (const QString& line : current) {
    data += line.toUtf8();
    data += '\n';
  }
  // QSaveFile writes to a temporary file and commit() puts it in place, so a failure before that
  // leaves the old file whole.
  QSaveFile out(m_fileName);
  if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit())
    fail();
  // Reached only after a successful commit; a failed write leaves the cache as it was. The stamp
  // is taken while the lock is still held, so the next read need not reload.
  m_lines = std::move(current);
  m_stamp = currentStamp();
  m_loaded = true;
}

QString TkqvIniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
  const std::vector<QString>& l = lines();
  const qsizetype i = findKey(l, findSection(l, section), ident);
  // The default stands for a missing key only; "key=" is present and reads as an empty text.
  if (i < 0)
    return defaultValue;
  QString key, value;
  splitEntry(l[i], key, value);
  return unquote(value);
}

void TkqvIniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
  const QString v = oneLine(value);
  modify([&](std::vector<QString>& l) {
    const auto range = findSection(l, section);
    const qsizetype i = findKey(l, range, ident);
    if (i >= 0) {
      QString key, old;
      splitEntry(l[i], key, old);
      const QString line = key + QLatin1Char('=') + v;
      // An identical line needs no save. The comparison covers the whole line, so "Key = 1" is
      // still rewritten as "Key=1" when 1 is written.
      if (l[i] == line)
        return false;
      l[i] = line;
      return true;
    }
    const QString line = trimWhite(ident) + QLatin1Char('=') + v;
    if (range.first < 0) {
      // Separates the new section from the text above by one blank line, unless the file is empty
      // or already ends with one.
      if (!l.empty() && !trimWhite(l.back()).isEmpty())
        l.push_back(QString());
      l.push_back(QLatin1Char('[') + trimWhite(section) + QLatin1Char(']'));
      l.push_back(line);
      return true;
    }
    // After the section's last non-empty line, so that a blank line before the next section stays.
    qsizetype at = range.second;
    // With a header at 0, "a=1" at 1, blanks at 2 and 3 and the next header at 4, at moves from 4
    // to 2. The lower bound puts the first key of an empty section right below its header.
    while (at > range.first && trimWhite(l[at - 1]).isEmpty())
      --at;
    l.insert(l.begin() + at, line);
    return true;
  });
}

int TkqvIniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const {
  const QString s = ReadString(section, ident, QString()).trimmed();
  if (s.isEmpty())
    return defaultValue;
  bool ok = false;
  int v;
  // The prefix is cut off before conversion: "$1F" and "0x1F" both give 31. Text that is no number
  // or does not fit an int clears ok and yields the default.
  if (s.startsWith(QLatin1Char('$')))
    v = s.mid(1).toInt(&ok, 16);
  else if (s.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = s.mid(2).toInt(&ok, 16);
  else
    v = s.toInt(&ok, 10);
  return ok ? v : defaultValue;
}

void TkqvIniFile::WriteInteger(const QString& section, const QString& ident, int value) {
  WriteString(section, ident, QString::number(value));
}

bool TkqvIniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
  // Words such as "true" are no integers and so give the default.
  return ReadInteger(section, ident, defaultValue ? 1 : 0) != 0;
}

void TkqvIniFile::WriteBool(const QString& section, const QString& ident, bool value) {
  WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

double TkqvIniFile::ReadFloat(const QString& section, const QString& ident, double defaultValue) const {
  const QString s = ReadString(section, ident, QString());
  double v = 0;
  return !s.isEmpty() && TryStrToFloat(s, v) ? v : defaultValue;
}

void TkqvIniFile::WriteFloat(const QString& section, const QString& ident, double value) {
  WriteString(section, ident, FloatToStr(value));
}

QStringList TkqvIniFile::ReadSection(const QString& section) const {
  QStringList keys;
  forEachEntry(lines(), section, [&keys](const QString& key, const QString&) { keys << key; });
  return keys;
}

QStringList TkqvIniFile::ReadSectionValues(const QString& section) const {
  QStringList result;
  forEachEntry(lines(), section,
               [&result](const QString& key, const QString& value) { result << key + QLatin1Char('=') + unquote(value); });
  return result;
}

QStringList TkqvIniFile::ReadSections() const {
  QStringList result;
  for (const QString& line : lines()) {
    const QString name = sectionOf(line);
    if (!name.isNull())
      result << name;
  }
  return result;
}

bool TkqvIniFile::SectionExists(const QString& section) const {
  return findSection(lines(), section).first >= 0;
}

bool TkqvIniFile::ValueExists(const QString& section, const QString& ident) const {
  const std::vector<QString>& l = lines();
  return findKey(l, findSection(l, section), ident) >= 0;
}

void TkqvIniFile::EraseSection(const QString& section) {
  // Spares taking the lock when there is nothing to erase. The lambda searches again because
  // modify() works on freshly read lines that may differ from the cache.
  if (!SectionExists(section))
    return;
  modify([&](std::vector<QString>& l) {
    const auto range = findSection(l, section);
    if (range.first < 0)
      return false;
    l.erase(l.begin() + (range.first - 1), l.begin() + range.second);
    return true;
  });
}

void TkqvIniFile::DeleteKey(const QString& section, const QString& ident) {
  if (!ValueExists(section, ident))
    return;
  modify([&](std::vector<QString>& l) {
    const qsizetype i = findKey(l, findSection(l, section), ident);
    if (i < 0)
      return false;
    l.erase(l.begin() + i);
    return true;
  });
}

TkqvIniFile& GetIniFile() {
  std::unique_ptr<TkqvIniFile>& ini = sharedIni();
  if (!ini) {
    // The path is fixed at this first call, so a later SetRoaming has no effect on it until
    // ResetIniFile.
    QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    if (name.isEmpty())
      name = QStringLiteral("quendrel");
    ini = std::make_unique<TkqvIniFile>(GetUserDataDir() + name + QStringLiteral(".ini"));
  }
  return *ini;
}

void ResetIniFile() {
  // Destroys the object, so references obtained from GetIniFile earlier must not be used
  // afterwards.
  sharedIni().reset();
}

} // namespace quendrel::base

#pragma once

// A stand-in program first on PATH for one test: the shell script `skript` as the executable
// `name` in a folder of its own, the previous PATH back when it goes. Stand-ins record their
// arguments NUL-separated into the file $QUENDREL_STUB_OUT (StubArgumenteSchreiben), which
// StubArgumente reads back.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

namespace quendrel::test {

// The script line that records the arguments.
inline const char* StubArgumenteSchreiben() {
  return "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > \"$QUENDREL_STUB_OUT\"\n";
}

class StubProgramm {
public:
  StubProgramm(const QString& ordner, const QString& name, const QByteArray& skript) : m_path(qgetenv("PATH")) {
    QFile stub(ordner + QLatin1Char('/') + name);
    m_ok = QDir().mkpath(ordner) && stub.open(QIODevice::WriteOnly) && stub.write(skript) == skript.size();
    stub.close();
    m_ok = m_ok && stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("PATH", QFile::encodeName(ordner) + ':' + m_path);
  }
  ~StubProgramm() { qputenv("PATH", m_path); }
  StubProgramm(const StubProgramm&) = delete;
  StubProgramm& operator=(const StubProgramm&) = delete;

  // The script was written and may run.
  bool ok() const { return m_ok; }

private:
  QByteArray m_path;
  bool m_ok = false;
};

// The arguments a stand-in recorded in `datei`; `nichtGelaufen` alone when it did not run.
inline QStringList StubArgumente(const QString& datei, const QString& nichtGelaufen) {
  QFile f(datei);
  if (!f.open(QIODevice::ReadOnly))
    return {nichtGelaufen};
  QStringList args = QString::fromUtf8(f.readAll()).split(QChar(0));
  args.removeLast(); // after the last NUL
  return args;
}

} // namespace quendrel::test

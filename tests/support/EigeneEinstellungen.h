#pragma once

// The per-user settings of one test alone: while the object lives, the INI file lies in a folder
// of its own, so a search term or layout a test leaves stored does not reach later tests.

#include "base/sys/Kqv_ini.h"

#include <QByteArray>
#include <QTemporaryDir>

namespace quendrel::test {

class EigeneEinstellungen {
public:
  EigeneEinstellungen() : m_alt(qgetenv("XDG_DATA_HOME")) {
    qputenv("XDG_DATA_HOME", m_dir.path().toUtf8());
    base::ResetIniFile();
  }
  ~EigeneEinstellungen() {
    qputenv("XDG_DATA_HOME", m_alt);
    base::ResetIniFile();
  }
  EigeneEinstellungen(const EigeneEinstellungen&) = delete;
  EigeneEinstellungen& operator=(const EigeneEinstellungen&) = delete;

private:
  QTemporaryDir m_dir;
  QByteArray m_alt;
};

} // namespace quendrel::test

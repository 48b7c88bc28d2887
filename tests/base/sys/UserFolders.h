#pragma once

// Points HOME and the XDG folders into a temporary folder for one test, so that the per-user
// folder, the INI file and the logs land there.

#include "base/sys/Kqv_ini.h"
#include "base/sys/kqv_SHFolder.h"
#include "base/sys/kqv_dbtools.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace quendrel::test {

class UserFolders : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    m_saved = {qEnvironmentVariable("HOME"), qEnvironmentVariable("XDG_DATA_HOME"),
               qEnvironmentVariable("XDG_CONFIG_HOME")};
    set("HOME", home());
    set("XDG_DATA_HOME", home() + QStringLiteral("/data"));
    set("XDG_CONFIG_HOME", home() + QStringLiteral("/config"));
    base::SetRoaming(false);
    base::ResetIniFile();
    base::ResetLogState();
  }
  void TearDown() override {
    set("HOME", m_saved[0]);
    set("XDG_DATA_HOME", m_saved[1]);
    set("XDG_CONFIG_HOME", m_saved[2]);
    base::SetRoaming(false);
    base::ResetIniFile();
    base::ResetLogState();
  }
  static void set(const char* name, const QString& value) {
    if (value.isEmpty())
      unsetenv(name);
    else
      setenv(name, value.toLocal8Bit().constData(), 1);
  }
  QString home() const { return m_dir.path(); }

private:
  QTemporaryDir m_dir;
  QStringList m_saved;
};

} // namespace quendrel::test

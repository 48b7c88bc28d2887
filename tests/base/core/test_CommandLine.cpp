/*
 * Checks the lookup of start parameters and switches, and the case conversion that goes with it.
 * The parameter list is global state, so each command line test installs its own through a scope
 * guard. Lookups by prefix and lookups of whole switches follow different matching rules.
 */
#include "base/core/CommandLine.h"
#include "base/core/TextCase.h"

#include <gtest/gtest.h>

using namespace quendrel::base;

namespace {
struct Params {
  explicit Params(const QStringList& p) { SetStartParameters(p); }
  // Clearing the list here keeps parameters from leaking into later tests, even when an assertion
  // fails.
  ~Params() { SetStartParameters({}); }
};
} // namespace

TEST(CommandLine, LastPrefixMatchWinsAndIsTrimmed) {
  Params p({QStringLiteral("/Datenbank=a"), QStringLiteral("/datenbank= b  "), QStringLiteral("/SYSTEMDATUM"),
            QStringLiteral("/REORGANISIEREN"), QStringLiteral("/Reportpfad=/home/Ute/Vorlagen"),
            QString::fromUtf8("/Name=straße")});
  EXPECT_EQ(QStringLiteral("b"), GetStartParameter(QStringLiteral("/Datenbank=")));
  // The entry /SYSTEMDATUM has no equals sign, so the longer prefix does not match it.
  EXPECT_EQ(QString(), GetStartParameter(QStringLiteral("/Systemdatum=")));
  EXPECT_EQ(QString(), GetStartParameter(QStringLiteral("Datenbank=")));
  EXPECT_TRUE(isStartParameter(QStringLiteral("/REORG")));
  EXPECT_FALSE(isStartParameter(QStringLiteral("/ADMIN=")));
  EXPECT_EQ(QStringLiteral("/home/Ute/Vorlagen"), GetStartParameter(QStringLiteral("/REPORTPFAD=")));
  EXPECT_EQ(QStringLiteral("/HOME/UTE/VORLAGEN"), GetStartParameterGross(QStringLiteral("/Reportpfad=")));
  EXPECT_EQ(QString::fromUtf8("STRAßE"), GetStartParameterGross(QStringLiteral("/name=")));
}

TEST(CommandLine, SwitchNeedsExactWordAfterOneSlashOrDash) {
  Params p({QStringLiteral("-KUNDE"), QStringLiteral("/x")});
  EXPECT_TRUE(FindCmdLineSwitch(QStringLiteral("kunde")));
  EXPECT_FALSE(FindCmdLineSwitch(QStringLiteral("kun")));
  // This replaces the list installed by p, so -KUNDE is gone for the next check.
  Params q({QStringLiteral("kunde"), QStringLiteral("//kunde")});
  EXPECT_FALSE(FindCmdLineSwitch(QStringLiteral("kunde")));
}

TEST(TextCase, UpperCaseKeepsLength) {
  EXPECT_EQ(QString::fromUtf8("STRAßE ÄÖÜ"), UpperCase(QString::fromUtf8("Straße äöü")));
  EXPECT_TRUE(SameText(QString::fromUtf8("Müller"), QString::fromUtf8("MÜLLER")));
  EXPECT_FALSE(SameText(QStringLiteral("Strasse"), QString::fromUtf8("Straße")));
}

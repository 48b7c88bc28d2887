/*
 * Pins the exact version texts, blanks included: one before the bare number, two after the name.
 */
#include "app/data/database/re_const.h"

#include <gtest/gtest.h>

using namespace quendrel::app_data;

TEST(re_const, VersionTexts) {
  EXPECT_EQ(QStringLiteral(" 4.2.1038"), ProgVersion());
  EXPECT_EQ(QStringLiteral("Quendrel  4.2.1038"), ProgNameVersionBuild());
}

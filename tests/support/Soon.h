#pragma once

// Waiting in a gtest test for what the event loop brings. Qt's QTRY_* macros report through
// QTest and, on a timeout, only return from the function: the gtest test then passes. These
// wait with QTest::qWaitFor (events let through, at most 5 s) and fail the test.

#include <QTest>

#include <gtest/gtest.h>

#define EXPECT_SOON(condition) EXPECT_TRUE(QTest::qWaitFor([&] { return bool(condition); })) << #condition
#define EXPECT_SOON_EQ(expected, actual)                                                                   \
  do {                                                                                                     \
    QTest::qWaitFor([&] { return (expected) == (actual); });                                               \
    EXPECT_EQ(expected, actual);                                                                           \
  } while (false)

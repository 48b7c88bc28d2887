#pragma once

// Waiting in a gtest test for what the event loop brings. Qt's QTRY_* macros report through
// QTest and, on a timeout, only return from the function: the gtest test then passes. These
// wait the same way (events let through, at most 5 s) and fail the test.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace quendrel::test {

// Lets events through until `done` holds or `ms` have passed; whether it holds then.
template <class Done>
bool Soon(Done done, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!done() && !deadline.hasExpired())
    QTest::qWait(10);
  return done();
}

} // namespace quendrel::test

#define EXPECT_SOON(condition) EXPECT_TRUE(::quendrel::test::Soon([&] { return bool(condition); })) << #condition
#define EXPECT_SOON_EQ(expected, actual)                                                                   \
  do {                                                                                                     \
    ::quendrel::test::Soon([&] { return (expected) == (actual); });                                        \
    EXPECT_EQ(expected, actual);                                                                           \
  } while (false)

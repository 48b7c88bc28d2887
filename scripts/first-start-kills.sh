#!/usr/bin/env bash
# Kills the program's first start with SIGKILL at 20 random moments (or the count given), each on
# a folder of its own, and starts it twice more after each, while another program stays open on a
# database of its own: every later start must reach the main window on a complete database, and
# none may wait on an engine lock a killed start left behind (the test prints the longest later
# start). The starts choose their engine's lock folder as the program does (FIREBIRD_LOCK unset
# for them). CTest runs the same test with 3 moments to stay within a minute.
# QUENDREL_ABBRUCH_SAAT=<seed> repeats the moments of an earlier run (the test prints its seed).
set -euo pipefail
cd "$(dirname "$0")/.."

build=${QUENDREL_TEST_BUILD_DIR:-build-test}
anzahl=${1:-20}
cmake --build "$build" -j 3 --target test_app_ErsterStartAbbruch

export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=offscreen
QUENDREL_ABBRUCH_ANZAHL=$anzahl exec "$build/tests/app/database/test_app_ErsterStartAbbruch" \
  --gtest_filter='ErsterStartAbgebrochen.*'

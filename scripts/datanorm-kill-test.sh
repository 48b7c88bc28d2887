#!/bin/bash
# Kills a Datanorm re-import of 50,000 articles 20 times at random moments (the CTest runs the
# same test with 3 kills) and checks the database with `gfix -v -full` after each kill.
#   scripts/datanorm-kill-test.sh [build folder] [kills]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-test}
export QUENDREL_DATANORM_KILLS=${2:-20}
export ASAN_OPTIONS=abort_on_error=0 LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 QT_QPA_PLATFORM=offscreen
cmake --build "$build" --target test_app_datanorm
cd "$build/tests/app/datanorm"
./test_app_datanorm --gtest_filter='DatanormImportKilled.*'

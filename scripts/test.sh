#!/usr/bin/env bash
# Builds Quendrel with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

build=${QUENDREL_TEST_BUILD_DIR:-build-test}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUENDREL_SANITIZE=ON -DQUENDREL_BUILD_TESTS=ON
cmake --build "$build" -j "$(nproc)"

# Leak checking is on in every test program and its children; the programs carry the settings
# and the suppressions of scripts/lsan.supp themselves, which the variables below repeat for the
# program and any other process a test starts.
export ASAN_OPTIONS=${ASAN_OPTIONS:-abort_on_error=0:intercept_tls_get_addr=0}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600

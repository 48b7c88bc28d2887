#!/usr/bin/env bash
# Builds the XML reader's libFuzzer target with clang in its own build folder and runs it for the
# given number of seconds (default 60). Exits non-zero when the fuzzer finds a crash, a leak or
# a hang; the input that caused it is left in the build folder (crash-*, leak-*, timeout-*).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
build=${QUENDREL_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${QUENDREL_FUZZ_JOBS:-$(nproc)}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUENDREL_FUZZ=ON -DQUENDREL_SANITIZE=ON -DQUENDREL_BUILD_TESTS=OFF
cmake --build "$build" --target fuzz_xml_reader -j "$jobs"

# The first folder collects new inputs; the seeds in fuzz/corpus are only read.
corpus="$build/corpus/xml"
mkdir -p "$corpus"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
"$build/fuzz/fuzz_xml_reader" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
  -max_len=8192 -dict=fuzz/xml.dict -artifact_prefix="$build/" -print_final_stats=1 \
  "$corpus" fuzz/corpus/xml

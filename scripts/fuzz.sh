#!/usr/bin/env bash
# Builds the libFuzzer targets (the XML reader and the template engine) with clang in their own
# build folder and runs each for the given number of seconds (default 60). Exits non-zero when a
# fuzzer finds a crash, a leak or a hang; the input that caused it is left in the build folder
# (xml-crash-*, templates-timeout-*, ...).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
# A fixed seed (QUENDREL_FUZZ_SEED) makes a run repeat the same inputs, as the CI wants; unset, each run
# explores anew.
seed_option=()
[ -n "${QUENDREL_FUZZ_SEED:-}" ] && seed_option=(-seed="$QUENDREL_FUZZ_SEED")
build=${QUENDREL_FUZZ_BUILD_DIR:-build-fuzz}
jobs=${QUENDREL_FUZZ_JOBS:-$(nproc)}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DQUENDREL_FUZZ=ON -DQUENDREL_SANITIZE=ON -DQUENDREL_BUILD_TESTS=OFF
cmake --build "$build" --target fuzz_xml_reader fuzz_template_engine -j "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

# run <target> <name> <dict> <artifact prefix>: the first folder collects new inputs; the seeds in
# fuzz/corpus/<name> are only read. Both targets run even when the first one finds something.
status=0
run() {
  local corpus="$build/corpus/$2"
  mkdir -p "$corpus"
  "$build/fuzz/$1" "${seed_option[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=8192 -dict="$3" -artifact_prefix="$4" -print_final_stats=1 \
    "$corpus" "fuzz/corpus/$2" || status=$?
}

run fuzz_xml_reader xml fuzz/xml.dict "$build/"
run fuzz_template_engine templates fuzz/templates.dict "$build/templates-"
exit "$status"

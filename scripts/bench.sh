#!/usr/bin/env bash
# Builds the optimized benchmark configuration (no sanitizers) and runs every benchmark,
# printing their figures. With --build-only it builds them and stops.
set -euo pipefail
cd "$(dirname "$0")/.."
build_only=0
case "${1:-}" in
  "") ;;
  --build-only) build_only=1 ;;
  *) echo "usage: $0 [--build-only]" >&2; exit 2 ;;
esac
bash scripts/install-deps.sh
build=${QUENDREL_BENCH_BUILD_DIR:-build-bench}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUENDREL_SANITIZE=OFF \
  -DQUENDREL_BUILD_TESTS=OFF -DQUENDREL_BUILD_BENCH=ON
cmake --build "$build" -j "$(nproc)"
[ "$build_only" = 1 ] && exit 0
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Each benchmark prints its figures and its goal line ("goal: ... goal met / goal missed"), e.g.
# bench_wortumbruch: template word wrap with the real fonts, a 5 KB paragraph within 20 ms and the
# time linear in the text; templates built to hang within 2 s each.
# Every executable regular file bench/<area>/bench_*: the glob also matches the bench_*_autogen
# folders, which are no benchmarks. A failing benchmark does not stop the others.
found=0
failed=()
for b in "$build"/bench/*/bench_*; do
  [ -f "$b" ] && [ -x "$b" ] || continue
  found=1
  echo "== $(basename "$b")"
  "$b" || failed+=("$(basename "$b")")
done
[ "$found" = 1 ] || { echo "no benchmarks built"; exit 1; }
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed: ${failed[*]}"
  exit 1
fi

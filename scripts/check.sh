#!/usr/bin/env bash
# What CI runs (`make check`), in two builds:
#  1. GCC, warnings as errors: build everything, run the tests;
#  2. clang with the address and undefined-behaviour sanitizers, warnings as
#     errors, every header compiled on its own: run the tests and the fuzz
#     targets for $VARNOK_FUZZ_SECONDS each (default 15).
# Ends with one line in ctest's form over both builds.
set -uo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
export VARNOK_FUZZ_SECONDS=${VARNOK_FUZZ_SECONDS:-15}
total=0
failed=0
status=0

# run_build PRESET LABEL: configure, build and test one preset.
run_build() {
  local preset=$1 label=$2 log
  echo "== $label: configure and build (preset $preset)"
  if ! cmake --preset "$preset" >/dev/null || ! cmake --build --preset "$preset" -j "$JOBS"; then
    echo "== $label: the build failed"
    status=1
    return
  fi
  echo "== $label: tests"
  log=$(mktemp)
  ctest --preset "$preset" -j "$JOBS" 2>&1 | tee "$log"
  local line
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -1)
  rm -f "$log"
  if [ -z "$line" ]; then
    echo "== $label: ctest gave no result"
    status=1
    return
  fi
  local f t
  f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  failed=$((failed + f))
  total=$((total + t))
  [ "$f" -eq 0 ] || status=1
}

run_build ci-gcc "GCC"
run_build clang "clang, ASan and UBSan"

if [ "$total" -gt 0 ]; then
  echo "$(( (total - failed) * 100 / total ))% tests passed, $failed tests failed out of $total"
else
  echo "0% tests passed, 0 tests failed out of 0"
  status=1
fi
exit $status

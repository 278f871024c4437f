#!/usr/bin/env bash
# What CI runs (`make check`), sized for a 2-core machine:
#  1. clang with the address and undefined-behaviour sanitizers and warnings
#     as errors builds everything but the benchmarks, runs the tests and each
#     fuzz target for $VARNOK_FUZZ_SECONDS (default 10);
#  2. GCC, warnings as errors, checks every source, benchmark and header
#     (each header on its own) with its front end only (scripts/syntax-check.sh):
#     its warnings without a second code generation.
# Each phase says how long it took. Ends with one line in ctest's form (a
# failed build or GCC pass counts as a failed test), and fails when anything
# failed.
set -uo pipefail
cd "$(dirname "$0")/.."
JOBS=${JOBS:-$(nproc)}
export VARNOK_FUZZ_SECONDS=${VARNOK_FUZZ_SECONDS:-10}
total=0
failed=0
status=0
started=$SECONDS

# phase LABEL COMMAND...: runs the command and reports its time.
phase() {
  local label=$1 t0=$SECONDS rc
  shift
  echo "== $label"
  "$@"
  rc=$?
  echo "== $label: $((SECONDS - t0)) s$([ $rc -eq 0 ] || echo ", failed")"
  return $rc
}

# run_tests PRESET LABEL [CTEST ARGS...]: runs ctest and adds its counts.
run_tests() {
  local preset=$1 label=$2 log line f t
  shift 2
  log=$(mktemp)
  phase "$label" ctest --preset "$preset" -j "$JOBS" "$@" 2>&1 | tee "$log"
  line=$(grep -E "tests passed, [0-9]+ tests failed out of [0-9]+" "$log" | tail -1)
  rm -f "$log"
  if [ -z "$line" ]; then
    echo "== $label: ctest gave no result"
    status=1
    return
  fi
  f=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")
  t=$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")
  failed=$((failed + f))
  total=$((total + t))
  [ "$f" -eq 0 ] || status=1
}

# A check that is not a ctest run (a build, the GCC pass) counts as one test.
tally() {
  total=$((total + 1))
  if [ "$1" -ne 0 ]; then
    failed=$((failed + 1))
    status=1
  fi
}

# build PRESET LABEL: configures and builds one preset; false when it fails.
build() {
  cmake --preset "$1" >/dev/null && phase "$2: build" cmake --build --preset "$1" -j "$JOBS"
}

if build clang "clang, ASan and UBSan"; then
  run_tests clang "clang, ASan and UBSan: tests" -LE fuzz
  run_tests clang "clang: fuzz smoke (${VARNOK_FUZZ_SECONDS} s a target)" -L fuzz
else
  tally 1
fi
cmake --preset ci-gcc >/dev/null &&
  phase "GCC: warnings of every source and header" ./scripts/syntax-check.sh build/ci-gcc "$JOBS"
tally $?

echo "== all checks: $((SECONDS - started)) s"
if [ "$total" -gt 0 ]; then
  echo "$(( (total - failed) * 100 / total ))% tests passed, $failed tests failed out of $total"
else
  echo "0% tests passed, 0 tests failed out of 0"
  status=1
fi
exit $status

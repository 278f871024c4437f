#!/usr/bin/env bash
# fuzz-run.sh TARGET WORK SEEDS: runs a libFuzzer target for
# $VARNOK_FUZZ_SECONDS (default 15) on its seeds, keeping what it finds new in
# WORK. A crash, a leak, a sanitizer report or a time-out of one input fails
# the run, and the input that did it is written beside WORK.
set -euo pipefail
target=$1 work=$2 seeds=$3
mkdir -p "$work"
exec "$target" -max_total_time="${VARNOK_FUZZ_SECONDS:-15}" -timeout=10 -rss_limit_mb=3072 \
  -print_final_stats=1 -artifact_prefix="$(dirname "$work")/$(basename "$target")-" "$work" "$seeds"

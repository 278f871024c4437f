#!/usr/bin/env bash
# syntax-check.sh BUILD_DIR [JOBS]: runs every compile command of a
# configured build (its compile_commands.json) with -fsyntax-only, in
# parallel through a generated ninja file: the compiler's front end, with its
# warnings (as errors when the build has -Werror), without generating code.
# Sources the build generates itself are skipped. A command that passes is
# not run again until its source or the build's flags change.
set -euo pipefail
build=$1
jobs=${2:-$(nproc)}
out=$(cd "$build" && pwd)/syntax-check
mkdir -p "$out"
# CMake writes one field per line; a command is JSON text ("\"" and "\\").
awk -v out="$out" '
  function unescape(s) { gsub(/\\"/, "\"", s); gsub(/\\\\/, "\\", s); return s }
  function value(line) { sub(/^ *"[a-z]+": "/, "", line); sub(/",?$/, "", line); return unescape(line) }
  BEGIN {
    print "builddir = " out  # where ninja keeps its log
    print "rule check"
    print "  command = $cmd -fsyntax-only -MD -MF $out.d && touch $out"
    print "  depfile = $out.d"
    print "  deps = gcc"
    print "  description = syntax check $in\n"
  }
  /^ *"directory": / { dir = value($0) }
  /^ *"command": /   { cmd = value($0) }
  /^ *"file": / {
    src = value($0)
    if ((getline line < src) < 0) next  # made during the build
    close(src)
    sub(/ -o [^ ]+/, "", cmd)
    gsub(/\$/, "$$", cmd)
    n++
    printf "build %s/%d.ok: check %s\n  cmd = cd %s && %s\n", out, n, src, dir, cmd
  }
' "$build/compile_commands.json" >"$out/build.ninja"
exec ninja -f "$out/build.ninja" -j "$jobs" -k 0

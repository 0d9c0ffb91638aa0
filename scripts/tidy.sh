#!/usr/bin/env bash
# clang-tidy over every source file in src/ with the checks in .clang-tidy (any finding
# fails), using a build's compile_commands.json (default build/ci; configure it first),
# one file per job (at most 8 at once). Usage: scripts/tidy.sh [build dir] [file regex]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build/ci}"
filter="${2:-$root/src/}"
jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8
[ -f "$build/compile_commands.json" ] || { echo "tidy: no $build/compile_commands.json" >&2; exit 2; }
log="$build/tidy.log"
if run-clang-tidy -p "$build" -j "$jobs" -quiet "$filter" >"$log" 2>&1; then
  echo "tidy: src/ is clean ($(grep -c '^clang-tidy' "$log" || true) files)"
else
  grep -E '(warning|error): ' "$log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u >&2 || true
  echo "tidy: findings above (whole log in $log)" >&2
  exit 1
fi

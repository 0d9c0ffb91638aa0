#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan, every unit instrumented) in
# their own build dir and runs each for a while (default 60 s each), from its seed corpus in
# fuzz/corpus/<name> when there is one:
#   lathe_fuzz     the turning engine (cuts, edge, turned mesh)
#   readers_fuzz   the data readers (game_data, the stored items text, stored numbers)
#   progress_fuzz  the workshop's progress file (read, kept aside, saved again)
#   pattern_fuzz   the workshop's pattern assets
#   curve_fuzz     keyframed curves and clip key lists, sampled at any time
#   outbox_fuzz    the analytics outbox lines (escaping, one JSON object per line)
# Usage: scripts/fuzz_smoke.sh [seconds] [target...]   (FUZZ_BUILD_DIR overrides the build dir;
# a tree already configured with the fuzz targets, such as the asan preset's, is built as it is)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(lathe readers progress pattern curve outbox)
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
# clang 14 cannot build coroutines under -fsanitize=function together with coverage.
san="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer"
if ! grep -qs '^ATELIER_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DATELIER_FUZZ=ON -DATELIER_TESTS=OFF -DATELIER_BENCH=OFF \
    -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" >/dev/null
fi
jobs="$(nproc)"
[ "$jobs" -le 8 ] || jobs=8
cmake --build "$build" --target "${targets[@]/%/_fuzz}" -j"$jobs"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
for target in "${targets[@]}"; do
  # New inputs go to the build dir's corpus; the seeds in the repo are only read.
  corpus="$build/${target}_corpus"
  mkdir -p "$corpus"
  seeds=()
  [ -d "$root/fuzz/corpus/$target" ] && seeds=("$root/fuzz/corpus/$target")
  echo "== ${target}_fuzz for ${seconds} s"
  "$build/fuzz/${target}_fuzz" "$corpus" "${seeds[@]}" -max_total_time="$seconds" \
    -max_len=4096 -timeout=20 -print_final_stats=1
done

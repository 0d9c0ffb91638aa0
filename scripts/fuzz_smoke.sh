#!/usr/bin/env bash
# Builds the lathe fuzz target with clang (libFuzzer, ASan, UBSan, every unit
# instrumented) in its own build dir and runs it for a while (default 60 s).
# Usage: scripts/fuzz_smoke.sh [seconds]   (FUZZ_BUILD_DIR overrides the build dir)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-60}"
build="${FUZZ_BUILD_DIR:-$root/build/fuzz}"
# clang 14 cannot build coroutines under -fsanitize=function together with coverage.
san="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DATELIER_FUZZ=ON -DATELIER_TESTS=OFF -DATELIER_BENCH=OFF \
  -DCMAKE_C_FLAGS="$san" -DCMAKE_CXX_FLAGS="$san" >/dev/null
cmake --build "$build" --target lathe_fuzz -j"$(nproc)"
corpus="$build/lathe_corpus"
mkdir -p "$corpus"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
"$build/fuzz/lathe_fuzz" "$corpus" -max_total_time="$seconds" -max_len=4096 -timeout=20 \
  -print_final_stats=1

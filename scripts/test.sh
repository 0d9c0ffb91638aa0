#!/usr/bin/env bash
# Sets up, builds and runs the tests. GL tests render offscreen. Extra arguments go to ctest.
#   scripts/test.sh                      the ci preset (warnings are errors): everything,
#                                        the browser build's tests (label web) among them;
#                                        `scripts/test.sh -LE web` leaves those out
#                                        (the long soak runs, label soak, only when named:
#                                        `scripts/test.sh -L soak`; `-LE 'web|soak'` leaves
#                                        out both)
#   ATELIER_PRESET=asan scripts/test.sh  address + undefined-behaviour sanitizers: the game and
#                                        the test programs only (ATELIER_TARGET narrows it,
#                                        e.g. "tests_unit tests_e2e")
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${ATELIER_PRESET:-ci}"
if [ "$preset" = ci ]; then
  ATELIER_PRESET=ci ATELIER_WEB=1 scripts/setup.sh
else
  ATELIER_PRESET="$preset" ATELIER_TARGET="${ATELIER_TARGET:-tests_unit tests_render tests_e2e}" \
    scripts/setup.sh
fi
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LIBGL_ALWAYS_SOFTWARE=1
cd "build/$preset"
skip_soak=(-LE soak)
case " $* " in *soak* | *-LE*) skip_soak=() ;; esac
ctest --output-on-failure -j "$(nproc)" --timeout 600 "${skip_soak[@]}" "$@"

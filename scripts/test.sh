#!/usr/bin/env bash
# Sets up, builds (warnings are errors) and runs every test. GL tests render offscreen.
# The browser build is built and tested by the tests labelled web; `scripts/test.sh -LE web`
# leaves them out.
set -euo pipefail
cd "$(dirname "$0")/.."
ATELIER_PRESET=ci ATELIER_WEB=1 scripts/setup.sh
export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-offscreen}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
export LIBGL_ALWAYS_SOFTWARE=1
cd build/ci
ctest --output-on-failure -j "$(nproc)" --timeout 600 "$@"

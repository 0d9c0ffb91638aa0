#!/usr/bin/env bash
# Sets up, builds and starts the game in a window. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
ATELIER_TARGET=atelier scripts/setup.sh
exec build/release/atelier "$@"

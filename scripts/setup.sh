#!/usr/bin/env bash
# Installs what the build needs on Debian 12 and configures + builds the release tree.
# As root it runs apt-get itself; otherwise it prints the line to run and stops.
# ATELIER_WEB=1 adds what the browser build and its test need (scripts/web.sh);
# ATELIER_SETUP_ONLY=1 installs and stops before the build.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(build-essential cmake ninja-build pkg-config
  libsdl2-dev libgl1-mesa-dev libgl1-mesa-dri libegl1-mesa-dev mesa-utils
  libglm-dev libstb-dev fonts-dejavu-core libbox2d-dev libbullet-dev libpolyclipping-dev libmeshoptimizer-dev
  nlohmann-json3-dev libsqlite3-dev libcli11-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev clang libclang-rt-14-dev clang-tidy ccache xvfb xauth)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The browser build: Debian's emscripten, a tclsh for SQLite's sources, node and npm for
# the test's driver, chromium to run it. Looked up by command: node may come from
# elsewhere than Debian.
if [ "${ATELIER_WEB:-0}" = 1 ]; then
  for tool in emcc:emscripten tclsh:tcl node:nodejs npm:npm chromium:chromium; do
    command -v "${tool%%:*}" >/dev/null || missing+=("${tool#*:}")
  done
fi
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" = 0 ]; then
    echo "setup: installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "setup: missing packages. Run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

[ "${ATELIER_SETUP_ONLY:-0}" = 1 ] && exit 0

PRESET="${ATELIER_PRESET:-release}"
cmake --preset "$PRESET" >/dev/null
# ATELIER_TARGET narrows the build to one or more targets (the game alone for play.sh);
# default: everything.
read -r -a targets <<< "${ATELIER_TARGET:-}"
cmake --build --preset "$PRESET" -j "$(nproc)" ${targets[@]+--target "${targets[@]}"}

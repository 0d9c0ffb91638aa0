#!/usr/bin/env bash
# The game in a browser: installs what is missing, builds the libraries with emcc (once,
# cached in build/web-deps), builds the `web` preset into build/web and serves it on
# 127.0.0.1 with the address printed.
# Usage: scripts/web.sh [--build-only] [--port N] [--host ADDRESS]
#   --host 0.0.0.0 serves to the whole network, e.g. to a phone on the same Wi-Fi.
set -euo pipefail
cd "$(dirname "$0")/.."

build_only=0
serve_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build-only) build_only=1 ;;
        --port | --host)
            [ $# -ge 2 ] || { echo "web: $1 needs a value" >&2; exit 2; }
            serve_args+=("$1" "$2")
            shift
            ;;
        *) echo "usage: scripts/web.sh [--build-only] [--port N] [--host ADDRESS]" >&2; exit 2 ;;
    esac
    shift
done

ATELIER_WEB=1 ATELIER_SETUP_ONLY=1 scripts/setup.sh
scripts/web_deps.sh >/dev/null
# emcc's JavaScript passes need Debian's node modules (acorn).
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
export EMCC_SKIP_SANITY_CHECK=1
cmake --preset web >/dev/null
jobs="$(nproc)"
[ "$jobs" -gt 8 ] && jobs=8
cmake --build --preset web -j "$jobs"

[ "$build_only" = 1 ] && exit 0
exec node scripts/web_serve.mjs build/web "${serve_args[@]}"

#!/usr/bin/env bash
# The browser test: puppeteer-core from npm (pinned by package-lock.json; it downloads no
# browser), then web_test.mjs against build/web and the desktop build's binary.
# Usage: tests/web/run.sh ATELIER   (ATELIER_WEB_TEST_OUT=DIR keeps the screenshots)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
native="$(realpath "$1")"
cd "$here"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
    npm ci --no-audit --no-fund --loglevel=error
fi
exec node web_test.mjs --web "$here/../../build/web" --native "$native" \
    ${ATELIER_WEB_TEST_OUT:+--out "$ATELIER_WEB_TEST_OUT"}

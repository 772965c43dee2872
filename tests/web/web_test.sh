#!/usr/bin/env bash
# Builds the browser page into WORK/page and plays it in Debian's chromium (web_test.mjs) against
# the headless rendering of the same moves. Installs puppeteer-core from package-lock.json next
# to this script first when it is missing.
# Usage: web_test.sh GAME_RENDER WORK [--screenshot PNG]  (--screenshot docs/web.png retakes it)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
render=$1
work=$2
shift 2
mkdir -p "$work"
bash "$here/../../scripts/web.sh" --build-only --out "$work/page" --build-dir "$work/web-build"
if [ ! -f "$here/node_modules/puppeteer-core/package.json" ]; then
  flock "$here" bash -c 'cd "$1" && [ -f node_modules/puppeteer-core/package.json ] || npm ci --no-audit --no-fund --loglevel=error' _ "$here"
fi
# Each run starts with an empty browser profile, so nothing is kept from an earlier run.
rm -rf "$work/run"
mkdir -p "$work/run"
exec node "$here/web_test.mjs" --page "$work/page" --render "$render" --assets "$here/../../assets" \
  --work "$work/run" "$@"

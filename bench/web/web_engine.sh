#!/usr/bin/env bash
# The engine at level 7 in the browser page against the engine tool, both pinned to one core.
# Builds the page (scripts/web.sh) into build/web and the tool into build/release when missing.
# Usage: web_engine.sh [--core C] [--runs N] [--page DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
core=2
runs=5
page=build/web
while [ $# -gt 0 ]; do
  case "$1" in
    --core) core=$2; shift ;;
    --runs) runs=$2; shift ;;
    --page) page=$2; shift ;;
    *) echo "usage: web_engine.sh [--core C] [--runs N] [--page DIR]" >&2; exit 2 ;;
  esac
  shift
done
engine=build/release/tools/tavlo-engine/tavlo-engine
[ -x "$engine" ] || { cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release > /dev/null &&
                      cmake --build build/release --target tavlo-engine -j 4; }
[ -f "$page/tavlo.wasm" ] || bash scripts/web.sh --build-only --out "$page"
[ -f tests/web/node_modules/puppeteer-core/package.json ] ||
  (cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
exec taskset -c "$core" node bench/web/web_engine.mjs --page "$page" --engine "$engine" --runs "$runs"

#!/usr/bin/env bash
# Builds Tavlo for the browser into build/web (index.html, sw.js, tavlo.js, tavlo.wasm and
# tavlo.data: a folder any static web server can serve) and serves it at http://127.0.0.1:8000/.
# Usage: web.sh [--build-only] [--out DIR] [--build-dir DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
out=build/web
build_dir=build/web-build
serve=1
while [ $# -gt 0 ]; do
  case "$1" in
    --build-only) serve=0 ;;
    --out) out=$2; shift ;;
    --build-dir) build_dir=$2; shift ;;
    *) echo "usage: web.sh [--build-only] [--out DIR] [--build-dir DIR]" >&2; exit 2 ;;
  esac
  shift
done
bash scripts/deps.sh web

# Debian's Emscripten finds the acorn module of its JavaScript optimiser through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
mkdir -p "$out"
out=$(cd "$out" && pwd)
emcmake cmake -S . -B "$build_dir" -DTAVLO_PLATFORM=web -DCMAKE_BUILD_TYPE=Release \
  -DTAVLO_WERROR=ON -DTAVLO_WEB_OUT="$out" > /dev/null
cmake --build "$build_dir" --target tavlo -j "$(nproc)"
[ "$serve" -eq 1 ] || exit 0

echo "Tavlo is at http://127.0.0.1:8000/ (Ctrl+C stops the server)"
exec python3 -m http.server --bind 127.0.0.1 8000 -d "$out"

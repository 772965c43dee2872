#!/usr/bin/env bash
# Runs a Node script of this directory (SCRIPT.mjs ARGS...) with chess.js. Installs chess.js
# from package-lock.json next to the script first when it is missing (the lock keeps two builds
# testing at once from installing together).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v node > /dev/null; then
  echo "run_node.sh: node is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
if [ ! -f "$here/node_modules/chess.js/package.json" ]; then
  flock "$here" bash -c 'cd "$1" && [ -f node_modules/chess.js/package.json ] || npm ci --no-audit --no-fund --loglevel=error' _ "$here"
fi
script=$1
shift
exec node "$here/$script" "$@"

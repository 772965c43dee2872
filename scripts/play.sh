#!/usr/bin/env bash
# Builds Tavlo and starts it in a window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build/release -j "$(nproc)"
echo "Built: $(ls build/release/tools/tavlo-engine 2>/dev/null || true)"

#!/usr/bin/env bash
# Builds Tavlo, installs it into build/play/stage and starts it in a window. Started there, the
# game reads the pictures installed beside it and keeps "mosse.txt", its saved games
# ("save.001", ...) and its image cache in ${XDG_DATA_HOME:-~/.local/share}/tavlo.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh play
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=Release -DTAVLO_TESTS=OFF -DTAVLO_BENCH=OFF > /dev/null
cmake --build build/play --target tavlo tavlo-engine tavlo-icons tavlo-manual-pages -j "$(nproc)"
stage=$(pwd)/build/play/stage
installed=$(cmake --install build/play --prefix "$stage")

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/tavlo"
if [ -d "$data_dir" ]; then
  # Earlier versions of this script copied the pictures here: the game would read those.
  for bmp in assets/*.bmp; do rm -f "$data_dir/$(basename "$bmp")"; done
  # The cache holds the decoded pictures: rebuild it when any picture changed.
  if grep -q "Installing: .*/share/tavlo/.*\.bmp" <<< "$installed"; then
    rm -f "$data_dir/tavlo.dat"
  fi
fi

echo "Playing Tavlo $("$stage/bin/tavlo" --version | cut -d' ' -f2): moves in $data_dir/mosse.txt, saved games in $data_dir/save.NNN"
exec "$stage/bin/tavlo"

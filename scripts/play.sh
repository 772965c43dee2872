#!/usr/bin/env bash
# Builds Tavlo and starts it in a window, in a directory of its own outside the source tree:
# the game reads its pictures and writes its image cache, "mosse.txt" and its saved games
# ("save.001", ...) in the current directory.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$(pwd)
bash scripts/deps.sh play
cmake -S . -B build/play -DCMAKE_BUILD_TYPE=Release -DTAVLO_TESTS=OFF -DTAVLO_BENCH=OFF > /dev/null
cmake --build build/play --target tavlo -j "$(nproc)"

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/tavlo"
mkdir -p "$data_dir"
changed=0
for bmp in "$source_dir"/assets/*.bmp; do
  [ -e "$bmp" ] || continue
  target="$data_dir/$(basename "$bmp")"
  if ! cmp -s "$bmp" "$target"; then
    cp "$bmp" "$target"
    changed=1
  fi
done
# The cache holds the decoded pictures: rebuild it when any picture changed.
if [ "$changed" -eq 1 ]; then
  rm -f "$data_dir/tavlo.dat"
fi

echo "Playing in $data_dir (moves in mosse.txt, saved games in save.NNN)"
cd "$data_dir"
exec "$source_dir/build/play/game/tavlo"

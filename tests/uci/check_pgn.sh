#!/usr/bin/env bash
# Checks the games in DIR: each NAME.pgn beside NAME.fen, the FEN of the game's last position.
# pgn-extract must read every PGN without a complaint and replay it to that position; then
# check_pgn.mjs has chess.js do the same and compare the notation move by move.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
dir=$1
pgn_extract=$(command -v pgn-extract || echo /usr/games/pgn-extract)
if [ ! -x "$pgn_extract" ]; then
  echo "check_pgn.sh: pgn-extract is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
shopt -s nullglob
games=("$dir"/*.pgn)
if [ ${#games[@]} -eq 0 ]; then
  echo "check_pgn.sh: no games in $dir" >&2
  exit 1
fi

# The first four fields of a FEN: placement, side, castling, en passant.
four_fields() { cut -d' ' -f1-4; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failed=0
for pgn in "${games[@]}"; do
  # -F writes the FEN of the last position as a comment after the last move.
  if ! "$pgn_extract" -s -F --nobadresults -l"$scratch/log" -o"$scratch/out.pgn" "$pgn" ||
    [ -s "$scratch/log" ]; then
    echo "pgn-extract complains about $pgn:" >&2
    cat "$scratch/log" >&2
    failed=1
    continue
  fi
  reached=$(grep -o '{ "[^"]*" }' "$scratch/out.pgn" | tail -n 1 | sed 's/{ "\(.*\)" }/\1/' | four_fields)
  expected=$(four_fields < "${pgn%.pgn}.fen")
  if [ "$reached" != "$expected" ]; then
    echo "pgn-extract replays $pgn to $reached, the game ended at $expected" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] || exit 1
exec bash "$here/run_node.sh" check_pgn.mjs "${games[@]}"

#!/usr/bin/env bash
# Quitting while the engine thinks: the game at level 9 is asked for a move with M, and half a
# second into the search it is sent Escape (typed) or SIGTERM. It must end well before the
# search could (some 18 s), with status 0 and the record file holding the game's start only.
# Usage: quit_while_thinking_test.sh <tavlo> <assets dir> escape|sigterm
set -uo pipefail
tavlo=$1
assets=$2
how=$3

source "$(dirname "$0")/../support/xvfb_session.sh"

mkdir -p "$work/game"
cp "$assets"/*.bmp "$work/game/"

(cd "$work/game" && exec "$tavlo" > "$work/out" 2> "$work/err") &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tavlo$' | head -1)
[ -n "$window" ] || { fail "no window"; cat "$work/err"; exit 1; }
for _ in $(seq 200); do [ -s "$work/game/mosse.txt" ] && break; sleep 0.1; done
sleep 0.5
xdotool windowfocus "$window"
for _ in 1 2 3 4 5; do xdotool key --window "$window" plus; sleep 0.1; done  # level 4 to 9
xdotool key --window "$window" M
sleep 0.5
started=$(date +%s%N)
if [ "$how" = sigterm ]; then
  kill -TERM "$pid"
else
  xdotool key --window "$window" Escape
fi
expect_exit_zero 5 "after $how during the search"
elapsed_ms=$(( ($(date +%s%N) - started) / 1000000 ))
echo "the game ended $elapsed_ms ms after $how"

record=$(tr '\r\n' '|#' < "$work/game/mosse.txt")
[ "$record" = "|#" ] || fail "mosse.txt holds '$record'"
files=$(cd "$work/game" && ls | grep -v '\.bmp$' | tr '\n' ' ')
[ "$files" = "mosse.txt tavlo.dat " ] || fail "the game left: $files"

if [ $failures -ne 0 ]; then
  echo "--- game output"; cat "$work/out" "$work/err"
  exit 1
fi
echo "the game quit while thinking"

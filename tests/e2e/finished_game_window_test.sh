#!/usr/bin/env bash
# A game won in the real window: fool's mate played by clicks, Enter for the mated side (the
# mate is announced and the turn passes to the winner), then "X", "S" and Escape. The game must
# end with status 0, and the save must load in tavlo-engine as a PGN that ends with the mate.
# Usage: finished_game_window_test.sh <tavlo> <tavlo-engine> <assets dir>
set -uo pipefail
tavlo=$1
engine=$2
assets=$3

source "$(dirname "$0")/../support/xvfb_session.sh"

mkdir -p "$work/game"
cp "$assets"/*.bmp "$work/game/"

wait_for() {  # condition seconds
  for _ in $(seq $(($2 * 10))); do
    eval "$1" && return 0
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  return 1
}
record_size() { stat -c %s "$work/game/mosse.txt" 2> /dev/null || echo 0; }

# A quick click on a square, at twice the screen's scale.
click_square() {  # e.g. f2
  local file=$(( $(printf '%d' "'${1:0:1}") - 97 )) rank=${1:1:1}
  xdotool mousemove --window "$window" $(( (16 + 48 * file + 24) * 2 )) \
    $(( (48 + 48 * (8 - rank) + 24) * 2 )) click 1
  sleep 0.2
}

(cd "$work/game" && exec "$tavlo" > "$work/out" 2> "$work/err") &
pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tavlo$' | head -1)
[ -n "$window" ] || { fail "no window"; cat "$work/err"; exit 1; }
wait_for '[ "$(record_size)" -ge 2 ]' 20 || { fail "the game did not start"; cat "$work/err"; exit 1; }
sleep 0.5

for square in f2 f3 e7 e5 g2 g4 d8 h4; do click_square "$square"; done
wait_for '[ "$(record_size)" -ge 50 ]' 10 || fail "the four moves were not recorded"
xdotool windowfocus "$window"
for key in Return X S; do
  xdotool key --window "$window" "$key"
  sleep 0.5
done
wait_for '[ -f "$work/game/save.001" ]' 20 || fail "S wrote no save.001"
xdotool key --window "$window" Escape
expect_exit_zero 10 "after Escape"

pgn=$("$engine" pgn "$work/game/save.001" 2>&1)
case "$pgn" in
  *"1. f3 e5 2. g4 Qh4# 0-1"*) ;;
  *) fail "the save's PGN reads: $pgn" ;;
esac

if [ $failures -ne 0 ]; then
  echo "--- game output"; cat "$work/out" "$work/err"
  exit 1
fi
echo "the game won in its window lists, saves and exports"

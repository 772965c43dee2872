#!/usr/bin/env bash
# The real game in its window: a click on nothing, then two clicks play e2-e4, the engine
# replies, the screen is compared with the headless rendering of the same moves, and Escape ends
# the run with status 0.
# With "held" each click holds the button down a moment and the reply is asked for with the key
# M; with "quick" each click is a press and release sent together, as a touchpad tap gives
# them, and the reply is asked for with such a click on "Muovi".
# Usage: game_window_test.sh <tavlo> <game_render> <assets dir> held|quick
set -uo pipefail
tavlo=$1
render=$2
assets=$3
clicks=$4

extra_tools=compare
source "$(dirname "$0")/../support/xvfb_session.sh"

# Both runs start from the same pictures: a copy of the assets, or none at all.
mkdir -p "$work/game" "$work/render"
for bmp in "$assets"/*.bmp; do
  [ -e "$bmp" ] && cp "$bmp" "$work/game/" && cp "$bmp" "$work/render/"
done

# Waits until the record file has at least n bytes.
wait_for_record() {  # bytes seconds
  for _ in $(seq $(($2 * 10))); do
    [ -f "$work/game/mosse.txt" ] && [ "$(stat -c %s "$work/game/mosse.txt")" -ge "$1" ] && return 0
    kill -0 "$pid" 2> /dev/null || break
    sleep 0.1
  done
  return 1
}

click() {  # window x y
  if [ "$clicks" = quick ]; then
    xdotool mousemove --window "$window" "$1" "$2" click 1
  else
    xdotool mousemove --window "$window" "$1" "$2"
    sleep 0.2
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
  fi
  sleep 0.2
}

(cd "$work/game" && exec "$tavlo" > "$work/out" 2> "$work/err") &
pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Tavlo$' | head -1)
# The game's line break is written when the play loop starts.
wait_for_record 2 20 || { fail "the game did not start"; cat "$work/err"; exit 1; }
sleep 0.5

# A click where nothing is (the panel's empty corner, screen (600, 460)) does nothing, and the
# clicks after it still count.
click 1200 920
# e2 and e4 at twice the screen's scale: screen (232, 360) and (232, 264).
click 464 720
click 464 528
wait_for_record 17 10 || fail "e2-e4 was not recorded"
if [ "$clicks" = quick ]; then
  click 104 56  # the middle of "Muovi": screen (52, 28)
  # The pointer goes back over e4, where the comparison below leaves it out.
  xdotool mousemove --window "$window" 464 528
else
  xdotool windowfocus "$window"
  xdotool key --window "$window" M
fi
# The reply: a space and Black's 8 characters.
wait_for_record 26 60 || fail "the engine's reply was not recorded"
sleep 1  # the board is drawn after the record file is written
import -window "$window" "png:$work/shot.png"
xdotool key --window "$window" Escape

expect_exit_zero 10 "after Escape"

record=$(tr '\r\n' '|#' < "$work/game/mosse.txt")
case "$record" in
  "|#|#001. Pe2-e4   "[A-Z][a-h][1-8][-x][a-h][1-8]"  ") ;;
  *) fail "mosse.txt holds '$record'" ;;
esac

# The same moves on the headless platform, and the two screens side by side.
(cd "$work/render" && "$render" "$work/expected.ppm") || fail "the headless rendering failed"
size=$(identify -format '%wx%h' "$work/shot.png")
[ "$size" = 1280x960 ] || fail "window is $size, expected 1280x960"
# Masked in both: the clock box (the time differs) and the pointer's area around e4.
mask=(-fill black -draw "rectangle 400,376 500,404" -draw "rectangle 200,232 264,296")
convert "$work/shot.png" -sample 50% "${mask[@]}" "png:$work/actual.png"
convert "$work/expected.ppm" "${mask[@]}" "png:$work/expected.png"
differing=$(compare -metric AE "$work/actual.png" "$work/expected.png" "$work/diff.png" 2>&1)
[ "$differing" = 0 ] || fail "$differing pixels differ from the headless rendering"

if [ $failures -ne 0 ]; then
  echo "--- game output"; cat "$work/out" "$work/err"
  echo "--- record: $record"
  exit 1
fi
echo "the game in its window matches the headless rendering"

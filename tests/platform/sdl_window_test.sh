#!/usr/bin/env bash
# The real window under a virtual X server: the screen scaled through the palette, keys and
# clicks (held or quick) arriving as the program expects them, hiding and showing, and closing
# the window.
# Usage: sdl_window_test.sh <sdl_window_check> <x_close_window>
set -uo pipefail
check=$1
close_window=$2

source "$(dirname "$0")/../support/xvfb_session.sh"

wait_for_line() {  # pattern, seconds
  for _ in $(seq $(($2 * 10))); do
    grep -qx "$1" "$work/out" && return 0
    sleep 0.1
  done
  fail "no line '$1' from the program"
  return 1
}

pixel() {  # image x y -> "r,g,b"
  convert "$1" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:
}

expect_pixel() {  # image x y rgb what
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "pixel ($2, $3) of $5 is $got, expected $4"
}

start() {  # mode
  : > "$work/out"
  "$check" "$1" > "$work/out" 2> "$work/err" &
  pid=$!
  wait_for_line ready 10 || { cat "$work/err"; exit 1; }
  window=$(xdotool search --sync --onlyvisible --name '^Tavlo$' | head -1)
}

click() {  # window-relative x y
  xdotool mousemove --window "$window" "$1" "$2"
  sleep 0.2
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
  sleep 0.2
}

grey=85,85,85
cyan=0,170,170
black=0,0,0

# --- The screen, keys and clicks -----------------------------------------------------------
start interactive

import -window "$window" "png:$work/shot.png"
size=$(identify -format '%wx%h' "$work/shot.png")
[ "$size" = 1280x960 ] || fail "window is $size, expected 1280x960"
# Each screen pixel covers 2 x 2 window pixels; the checker is dark grey where x + y is even.
for xy in "0 0" "1 1" "2 2" "3 3" "1279 959" "1278 958"; do
  expect_pixel "$work/shot.png" $xy $grey "the window"
done
for xy in "2 0" "0 2" "3 1" "1 3" "1277 959" "1279 957"; do
  expect_pixel "$work/shot.png" $xy $cyan "the window"
done

# Keys go to the window under the pointer.
xdotool mousemove --window "$window" 50 50
xdotool windowfocus "$window"
sleep 0.2
xdotool type 'mM<>+-p'
xdotool key Escape Return Tab BackSpace F1
click 201 101  # screen pixel (100, 50)
# A quick click, its press and release sent together, then the pointer moved on at once.
xdotool mousemove --window "$window" 401 301 click 1 mousemove --window "$window" 601 401
sleep 0.3

# A window of another shape keeps the screen's proportions: scale 1, bands of 160 at the sides.
xdotool windowsize "$window" 960 480
sleep 0.5
click 260 100  # screen pixel (100, 100)
import -window "$window" "png:$work/wide.png"
expect_pixel "$work/wide.png" 10 10 $black "the letterboxed window"
expect_pixel "$work/wide.png" 159 0 $black "the letterboxed window"
expect_pixel "$work/wide.png" 160 0 $grey "the letterboxed window"
expect_pixel "$work/wide.png" 161 0 $cyan "the letterboxed window"
expect_pixel "$work/wide.png" 799 479 $grey "the letterboxed window"

# Leaving the graphics mode hides the window; entering again shows the same one.
xdotool type r
if wait_for_line left 5; then
  sleep 0.5
  [ -z "$(xdotool search --onlyvisible --name '^Tavlo$')" ] || fail "the window stays visible after leaving"
  wait_for_line entered 5
  sleep 0.3
  shown=$(xdotool search --onlyvisible --name '^Tavlo$')
  [ "$shown" = "$window" ] || fail "after entering again the window is '$shown', expected '$window'"
fi

# Closing the window while the program waits for a key reads as Escape.
"$close_window" "$window"
expect_exit_zero 5 "after the window was closed"

keys=$(grep '^key ' "$work/out" | cut -d' ' -f2 | tr '\n' ' ')
expected="109 77 60 62 43 45 112 27 13 9 8 0 114 27 27 "
[ "$keys" = "$expected" ] || fail "keys arrived as '$keys', expected '$expected'"
grep -qx 'pointer 0 1 0' "$work/out" || fail "the system pointer does not follow the hide and show counter"
grep -qx 'mouse 1 100 50' "$work/out" || fail "the first click did not arrive at (100, 50)"
grep -qx 'mouse 1 100 100' "$work/out" || fail "the click in the wide window did not arrive at (100, 100)"
# The quick click is reported once, where it was pressed, and then its release.
quick=$(grep -A2 -x 'mouse 1 200 150' "$work/out" | cut -d' ' -f1-2 | tr '\n' ' ')
[ "$quick" = "mouse 1 releases 1 mouse 0 " ] || fail "the quick click at (200, 150) came as '$quick'"
[ "$(grep -c '^releases 1$' "$work/out")" -eq 3 ] || fail "expected three releases, one per click"

# --- Closing during a search ends the program at once, with status 0 -----------------------
start search
"$close_window" "$window"
expect_exit_zero 5 "after its window was closed during a search"

if [ $failures -ne 0 ]; then
  echo "--- program output"; cat "$work/out"; cat "$work/err"
  exit 1
fi
echo "all window checks passed"

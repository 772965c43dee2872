#!/usr/bin/env bash
# The game with no display to open a window on: it says so and ends with status 1 rather than
# playing unseen. A video driver named in SDL_VIDEODRIVER is used as asked.
# Usage: no_display_test.sh <tavlo> <assets dir>
set -uo pipefail
tavlo=$1
assets=$2

work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2> /dev/null' EXIT
# The pictures, so that the display is what stops the game.
cp "$assets"/*.bmp "$work/"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# No X display, no Wayland display (nor the directory its default socket lives in).
nowhere=(env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER)

refused() {  # message pattern, then extra environment settings
  local expected=$1; shift
  (cd "$work" && exec timeout 20 "${nowhere[@]}" "$@" "$tavlo" > /dev/null 2> "$work/err")
  local status=$?
  local settings=${*:-no driver named}
  [ $status -eq 1 ] || fail "exit status $status with $settings, expected 1"
  grep -qxE -- "$expected" "$work/err" || { fail "no line '$expected' with $settings"; cat "$work/err"; }
}

refused 'tavlo: cannot open a window: no display'
# The reason is SDL's own.
refused 'tavlo: cannot open a window: .+' SDL_VIDEODRIVER=x11

recorded() { [ -f "$work/mosse.txt" ] && [ "$(stat -c %s "$work/mosse.txt")" -ge 2 ]; }

# A driver asked for is honoured, even one that shows nothing: the game starts (its record file
# gets its line break) and keeps running until stopped.
for driver in offscreen dummy; do
  rm -f "$work/mosse.txt"
  (cd "$work" && exec "${nowhere[@]}" SDL_VIDEODRIVER=$driver "$tavlo" > /dev/null 2> "$work/err") &
  pid=$!
  for _ in $(seq 200); do
    recorded || ! kill -0 "$pid" 2> /dev/null && break
    sleep 0.1
  done
  if recorded && kill -0 "$pid" 2> /dev/null; then
    kill "$pid"; wait "$pid" 2> /dev/null
  else
    fail "the game did not play with SDL_VIDEODRIVER=$driver"; cat "$work/err"
  fi
  pid=
done

[ $failures -eq 0 ] || exit 1
echo "without a display the game refuses to start; a driver asked for is honoured"

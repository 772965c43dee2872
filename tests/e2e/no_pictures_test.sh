#!/usr/bin/env bash
# The game started in a folder without its pictures: it says so on standard error and ends with
# status 1 before opening a window, leaving the folder as it was; with a display, without one,
# and with a video driver that would let it play unseen.
# Usage: no_pictures_test.sh <tavlo>
set -uo pipefail
tavlo=$1
command -v xvfb-run > /dev/null || { echo "missing xvfb-run (scripts/deps.sh installs it)"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty"
folder=$(cd "$work/empty" && pwd -P)
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

refused() {  # how it is run, then the command that runs the game
  local how=$1; shift
  (cd "$folder" && exec timeout 20 "$@" > "$work/out" 2> "$work/err")
  local status=$?
  [ $status -eq 1 ] || fail "exit status $status $how, expected 1"
  grep -qxF -- "tavlo: no pictures in $folder" "$work/err" || { fail "no message $how"; cat "$work/err"; }
  [ -z "$(ls -A "$folder")" ] || { fail "files written $how:"; ls -A "$folder"; rm -rf "${folder:?}"/*; }
}

refused "in a window" xvfb-run -a "$tavlo"
refused "without a display" env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR -u SDL_VIDEODRIVER "$tavlo"
refused "with the dummy driver" env SDL_VIDEODRIVER=dummy "$tavlo"

[ $failures -eq 0 ] || exit 1
echo "without pictures the game says so and stops, writing nothing"

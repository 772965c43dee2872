#!/usr/bin/env bash
# Measures, in the real window under a virtual X server, the time from the user's second click
# to the engine's reply (its move written to mosse.txt, drawn right after), over a game of
# MOVES user moves at LEVEL, and the CPU share of the game while it waits for the user.
# Usage: measure_reply_time.sh <tavlo> <next_move> <assets dir> LEVEL [MOVES]
# Not a test: it prints figures.
set -euo pipefail
tavlo=$(realpath "$1")
next_move=$(realpath "$2")
assets=$(realpath "$3")
level=$4
moves=${5:-10}

if [ -z "${DISPLAY_READY:-}" ]; then
  export DISPLAY_READY=1
  exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2> /dev/null' EXIT
cp "$assets"/*.bmp "$work/" 2> /dev/null || true
(cd "$work" && exec "$tavlo" > /dev/null 2>&1) &
pid=$!
window=$(xdotool search --sync --onlyvisible --name '^Tavlo$' | head -1)
until [ -s "$work/mosse.txt" ]; do sleep 0.1; done
sleep 0.5

# Moves recorded so far in mosse.txt.
recorded() { grep -oE 'R(OOO|OO)|[RTDACP][a-h][1-8][-x][a-h][1-8]' "$work/mosse.txt" | wc -l; }
wait_for_moves() { until [ "$(recorded)" -ge "$1" ]; do sleep 0.01; done; }
press() { xdotool key --window "$window" "$1"; }
click_square() {  # e.g. e7
  local file=$(( $(printf '%d' "'${1:0:1}") - 97 )) row=$(( 8 - ${1:1:1} ))
  xdotool mousemove --window "$window" $(( 2 * (16 + 48 * file + 24) )) $(( 2 * (48 + 48 * row + 24) ))
  xdotool mousedown 1
  sleep 0.05
  xdotool mouseup 1
}

xdotool windowfocus "$window"
step=plus; count=$((level - 4))
[ $count -lt 0 ] && { step=minus; count=$((-count)); }
for _ in $(seq $count); do press "$step"; sleep 0.1; done
press M  # the engine plays White and then answers every user move
wait_for_moves 1

times=()
for i in $(seq "$moves"); do
  move=$("$next_move" "$work/mosse.txt")
  before=$(recorded)
  click_square "${move:0:2}"
  sleep 0.2
  click_square "${move:2:2}"
  start=$(date +%s.%N)
  wait_for_moves $((before + 2))
  end=$(date +%s.%N)
  times+=("$(echo "$end - $start" | bc)")
  echo "move $i: $move, reply after ${times[-1]} s"
done

# Waiting for the user: the game's CPU time over ten seconds.
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
t0=$(ticks); sleep 10; t1=$(ticks)
hz=$(getconf CLK_TCK)
press Escape
wait "$pid"; pid=

median=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}')
echo "level $level: median reply $median s over $moves moves"
echo "CPU while waiting: $(echo "scale=2; 100 * ($t1 - $t0) / $hz / 10" | bc) % of a core"

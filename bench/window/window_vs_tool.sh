#!/usr/bin/env bash
# The same level-8 search from the initial position in the game's real window (under a virtual
# X server when there is no display) and in `tavlo-engine search`, both on one core, in PAIRS
# alternating runs; prints each pair's times and the median ratio window / tool.
# The window's time runs from the key M to White's move in mosse.txt. Beside the wall-clock
# times it prints the CPU time each spent, which a busy machine disturbs less.
# Usage: window_vs_tool.sh <tavlo> <tavlo-engine> <assets dir> [PAIRS] [CPU]
#   SDL_RENDER_DRIVER=software ... measures with SDL's software renderer.
# Not a test: it prints figures.
set -euo pipefail
tavlo=$(realpath "$1")
engine=$(realpath "$2")
assets=$(realpath "$3")
pairs=${4:-3}
cpu=${5:-1}

if [ -z "${DISPLAY:-}" ] && [ -z "${DISPLAY_READY:-}" ]; then
  export DISPLAY_READY=1
  exec xvfb-run -a -s "-screen 0 1600x1200x24" bash "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"; [ -n "${pid:-}" ] && kill "$pid" 2> /dev/null' EXIT
cp "$assets"/*.bmp "$work/"

now() { date +%s.%N; }
# The CPU seconds a process has used so far (user and system).
cpu_seconds() { awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f", ($14 + $15) / hz }' "/proc/$1/stat"; }

window_run() {
  rm -f "$work/mosse.txt"
  (cd "$work" && exec taskset -c "$cpu" "$tavlo" > /dev/null 2>&1) &
  pid=$!
  local window
  window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Tavlo$' | head -1)
  until [ -s "$work/mosse.txt" ]; do sleep 0.05; done
  sleep 0.5
  xdotool windowfocus "$window"
  for _ in 1 2 3 4; do xdotool key --window "$window" plus; sleep 0.1; done  # level 4 to 8
  local start cpu_start
  start=$(now)
  cpu_start=$(cpu_seconds "$pid")
  xdotool key --window "$window" M
  until [ "$(stat -c %s "$work/mosse.txt")" -gt 2 ]; do sleep 0.005; done
  echo "$(echo "$(now) - $start" | bc) $(echo "$(cpu_seconds "$pid") - $cpu_start" | bc)"
  xdotool key --window "$window" Escape
  wait "$pid" || true
  pid=
}

tool_run() {
  local start times
  start=$(now)
  times=$( { /usr/bin/time -f '%U %S' taskset -c "$cpu" "$engine" search startpos 8 0x00 \
             > /dev/null; } 2>&1 )
  echo "$(echo "$(now) - $start" | bc) $(echo "$times" | awk '{ print $1 + $2 }')"
}

median() { printf '%s\n' "$@" | sort -n | sed -n "$(( ($# + 1) / 2 ))p"; }

walls=() cpus=()
for i in $(seq "$pairs"); do
  read -r w wc <<< "$(window_run)"
  read -r t tc <<< "$(tool_run)"
  walls+=("$(echo "scale=3; $w / $t" | bc)")
  cpus+=("$(echo "scale=3; $wc / $tc" | bc)")
  printf 'pair %d: window %.2f s (CPU %.2f s), tool %.2f s (CPU %.2f s), ratio %s (CPU %s)\n' \
    "$i" "$w" "$wc" "$t" "$tc" "${walls[-1]}" "${cpus[-1]}"
done
echo "median ratio window / tool: $(median "${walls[@]}"), CPU time $(median "${cpus[@]}")" \
  "(renderer: ${SDL_RENDER_DRIVER:-default})"

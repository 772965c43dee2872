#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer, and
# runs each for a bounded time from its seed corpus in tests/fuzz/seeds/<target>. Findings stop
# the script with a non-zero status.
#   scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]   (default 20 s, every target;
#                                                       TAVLO_FUZZ_DIR: build directory)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift $(( $# > 0 ? 1 : 0 ))
# Absolute paths: the image targets change their current directory.
out="${TAVLO_FUZZ_DIR:-$PWD/build/fuzz}"
mkdir -p "$out"

ui_sources=$(echo ui/*.cpp sound/*.cpp platform/headless/*.cpp tests/support/effect_counts.cpp)
engine_sources=$(echo engine/*.cpp)
# The whole program but its entry, on the headless platform.
game_sources=$(echo engine/*.cpp ui/*.cpp sound/*.cpp platform/headless/*.cpp tests/support/effect_counts.cpp \
                    $(ls game/*.cpp | grep -v '/main\.cpp$'))

# One line a target: its name (tests/fuzz/<name>_fuzz.cpp), the longest input it is given, and
# the sources it is linked with. tests/fuzz/<name>.dict, when there is one, is its dictionary.
#   load_bmp, image_cache: a BMP with big rows, a full cache file.
#   fen: a FEN with room for spaces. uci: a session of a few dozen commands.
#   saved_game: exactly one saved-game image.
targets=(
  "load_bmp     8192   $ui_sources"
  "image_cache  62000  $ui_sources"
  "fen          256    $engine_sources"
  "uci          1024   $engine_sources tools/tavlo-engine/uci.cpp"
  "saved_game   8614   $game_sources"
)
flags=(-std=c++20 -O1 -g -I. -Wall -Wextra -Werror
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)

echo "== fuzzing (${seconds}s per target) =="
for line in "${targets[@]}"; do
  read -r target max_len sources <<< "$line"
  if (( $# > 0 )) && [[ " $* " != *" $target "* ]]; then continue; fi
  # shellcheck disable=SC2086  # the sources are a list of words
  clang++ "${flags[@]}" "tests/fuzz/${target}_fuzz.cpp" $sources -o "$out/${target}_fuzz"
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -print_final_stats=1 -max_len="$max_len"
           -artifact_prefix="$out/${target}-")
  if [[ -f "tests/fuzz/${target}.dict" ]]; then options+=(-dict="$PWD/tests/fuzz/${target}.dict"); fi
  log="$out/${target}.log"
  if ! "$out/${target}_fuzz" "${options[@]}" "$corpus" "$PWD/tests/fuzz/seeds/$target" > "$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz: $target found a problem (see $log)"
    exit 1
  fi
  runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  echo "fuzz: $target ran $runs inputs in ${seconds}s, nothing found"
done

#!/usr/bin/env bash
# Builds the libFuzzer targets (tests/fuzz, a TAVLO_FUZZ build with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each for a bounded time from its seed corpus in
# tests/fuzz/seeds/<target>. Findings stop the script with a non-zero status.
#   scripts/fuzz.sh [SECONDS_PER_TARGET [TARGET...]]   (default 20 s, every target;
#                                                       TAVLO_FUZZ_DIR: build directory)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift $(( $# > 0 ? 1 : 0 ))
# Absolute paths: the targets change their current directory.
out="${TAVLO_FUZZ_DIR:-$PWD/build/fuzz}"

# One line a target (tests/fuzz/<name>_fuzz.cpp) with the longest input it is given.
# tests/fuzz/<name>.dict, when there is one, is its dictionary.
#   load_bmp, image_cache: a BMP with big rows, a full cache file.
#   fen: a FEN with room for spaces. uci: a session of a few dozen commands.
#   saved_game: exactly one saved-game image. game_keys: a few hundred keys and clicks.
targets=(
  "load_bmp     8192"
  "image_cache  62000"
  "fen          256"
  "uci          1024"
  "saved_game   8614"
  "game_keys    512"
)

chosen=()
for line in "${targets[@]}"; do
  read -r target _ <<< "$line"
  if (( $# == 0 )) || [[ " $* " == *" $target "* ]]; then chosen+=("${target}_fuzz"); fi
done
CC=clang CXX=clang++ cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLO_FUZZ=ON -DTAVLO_WERROR=ON \
  > /dev/null
cmake --build "$out" -j "$(nproc)" --target "${chosen[@]}" > "$out/build.log" 2>&1 || {
  tail -n 40 "$out/build.log"
  exit 1
}

echo "== fuzzing (${seconds}s per target) =="
for line in "${targets[@]}"; do
  read -r target max_len <<< "$line"
  if (( $# > 0 )) && [[ " $* " != *" $target "* ]]; then continue; fi
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -print_final_stats=1 -max_len="$max_len"
           -artifact_prefix="$out/${target}-")
  if [[ -f "tests/fuzz/${target}.dict" ]]; then options+=(-dict="$PWD/tests/fuzz/${target}.dict"); fi
  log="$out/${target}.log"
  if ! "$out/tests/fuzz/${target}_fuzz" "${options[@]}" "$corpus" "$PWD/tests/fuzz/seeds/$target" > "$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz: $target found a problem (see $log)"
    exit 1
  fi
  runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  echo "fuzz: $target ran $runs inputs in ${seconds}s, nothing found"
done

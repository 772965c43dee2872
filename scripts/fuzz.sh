#!/usr/bin/env bash
# Builds the libFuzzer targets of the image loaders (BMP files and the image cache) with
# clang, AddressSanitizer and UndefinedBehaviorSanitizer, and runs each for a bounded time from
# the seed corpus in tests/fuzz/seeds. Findings stop the script with a non-zero status.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 20; TAVLO_FUZZ_DIR: build directory)
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
# Absolute paths: the targets change their current directory.
out="${TAVLO_FUZZ_DIR:-$PWD/build/fuzz}"
mkdir -p "$out"

sources=(ui/image_store.cpp ui/draw.cpp ui/mouse.cpp ui/screen.cpp sound/speaker_effects.cpp
         platform/headless/headless.cpp tests/support/effect_counts.cpp)
flags=(-std=c++20 -O1 -g -I. -Wall -Wextra -Werror
       -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all)

echo "== fuzzing the image loaders (${seconds}s per target) =="
# Longest input per target: large enough for a full cache file, or a BMP with big rows.
declare -A max_len=([load_bmp]=8192 [image_cache]=62000)
for target in load_bmp image_cache; do
  clang++ "${flags[@]}" "tests/fuzz/${target}_fuzz.cpp" "${sources[@]}" -o "$out/${target}_fuzz"
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  log="$out/${target}.log"
  if ! "$out/${target}_fuzz" -max_total_time="$seconds" -print_final_stats=1 -max_len="${max_len[$target]}" \
       -artifact_prefix="$out/${target}-" "$corpus" "$PWD/tests/fuzz/seeds/$target" > "$log" 2>&1; then
    tail -n 40 "$log"
    echo "fuzz: $target found a problem (see $log)"
    exit 1
  fi
  runs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
  echo "fuzz: $target ran $runs inputs in ${seconds}s, nothing found"
done

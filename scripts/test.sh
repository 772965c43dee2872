#!/usr/bin/env bash
# Checks that every source keeps the project's layout, builds Tavlo twice (optimised, and with
# AddressSanitizer + UndefinedBehaviorSanitizer) with warnings as errors, runs the whole test
# suite in each build, makes the Debian package, and runs every fuzz target for a bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh

# Every source as .clang-format lays it out.
echo "== format =="
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DTAVLO_WERROR=ON "$@" > /dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" -j "$jobs" --output-on-failure --timeout 600 | tee "$dir/ctest.log"
}

# ctest's closing line: "100% tests passed, 0 tests failed out of N".
tests_run() { sed -n 's/.*tests failed out of \([0-9]*\).*/\1/p' "$1/ctest.log" | tail -n 1; }

echo "== optimised build =="
run_suite build/release -DCMAKE_BUILD_TYPE=Release
# The Debian package, checked by lintian (under a minute).
echo "== package =="
bash scripts/package.sh
echo "== sanitizer build =="
run_suite build/sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVLO_SANITIZE=ON -DTAVLO_BENCH=OFF
bash scripts/fuzz.sh 20
echo "tests: $(( $(tests_run build/release) + $(tests_run build/sanitize) )) passed, 0 failed"

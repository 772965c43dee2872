#!/usr/bin/env bash
# Builds the Debian package build/package/tavlo_<version>_<arch>.deb with CPack: an optimised
# build installed under /usr (the programs in /usr/games, as Debian keeps games), stripped, its
# dependencies read from the shared libraries the programs use; then lintian checks it, and the
# script fails on any error or warning.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
dir=build/package
# Debian's hardening flags, all of them (fortified functions, read-only relocations bound
# at start, position-independent code).
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
LDFLAGS=$(dpkg-buildflags --get LDFLAGS) \
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DTAVLO_TESTS=OFF -DTAVLO_BENCH=OFF \
  -DCMAKE_INSTALL_PREFIX=/usr -DTAVLO_BINDIR=games > /dev/null
cmake --build "$dir" -j "$(nproc)"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
deb="$dir/tavlo_${version}_$(dpkg --print-architecture).deb"
rm -f "$dir"/tavlo_*.deb
(cd "$dir" && cpack -G DEB > cpack.log) || { cat "$dir/cpack.log"; exit 1; }
[ -f "$deb" ] || { echo "CPack made no $deb"; cat "$dir/cpack.log"; exit 1; }
depends=$(dpkg-deb -f "$deb" Depends)
[[ "$depends" == *libsdl2* ]] || { echo "$deb depends on no SDL library: $depends"; exit 1; }
status=0
lintian --fail-on error,warning "$deb" > "$dir/lintian.log" 2>&1 || status=$?
grep -v '^running with root privileges' "$dir/lintian.log" || true
[ $status -eq 0 ] || { echo "lintian found errors or warnings in $deb"; exit 1; }
echo "$deb"

#!/usr/bin/env bash
# Installs the Debian packages Tavlo needs, when missing: with "play" only what building and
# playing the game needs, with "web" what building it for a browser needs, with "package" what
# making its Debian package needs, otherwise everything the tests need as well.
set -euo pipefail

# Emscripten's JavaScript optimiser needs the acorn module, which Debian packages separately.
web_packages=(emscripten node-acorn)
packages=(cmake g++ make pkg-config libsdl2-dev libpng-dev)
# CPack reads the dependencies with dpkg-shlibdeps (dpkg-dev); lintian checks the package.
package_packages=(dpkg-dev lintian)
if [ "${1:-}" = "web" ]; then
  # g++ and libpng build the tavlo-artgen that draws the web app's icons.
  packages=(cmake make g++ libpng-dev python3 "${web_packages[@]}")
elif [ "${1:-}" = "package" ]; then
  packages+=("${package_packages[@]}")
elif [ "${1:-}" != "play" ]; then
  packages+=(
    "${package_packages[@]}" desktop-file-utils appstream man-db
    libgtest-dev libgmock-dev libbenchmark-dev libx11-dev
    clang libclang-rt-14-dev clang-format git
    xvfb xdotool imagemagick x11-utils
    stockfish pgn-extract xboard polyglot
    "${web_packages[@]}" chromium
  )
  # The UCI match runs on Node; Node may come from elsewhere than Debian, so look for the command.
  command -v npm > /dev/null 2>&1 || packages+=(nodejs npm)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

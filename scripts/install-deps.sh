#!/usr/bin/env bash
# Installs the Debian packages that are missing, as root or through sudo, and does
# nothing when everything is already there.
#
#   install-deps.sh play   what building and playing need (make play)
#   install-deps.sh web    that, and what building the browser page needs (make web)
#   install-deps.sh        all of it, and what the tests need too (make test, CI)
#
# A player's build goes on when packages cannot be installed (no sudo, no network,
# not Debian): it builds with what is there, silent without SDL2, and the build
# itself names anything it cannot do without. The tests insist.
set -euo pipefail

# Building and playing. ncurses-term: terminfo entries beyond the basic set, for
# the player's terminal (and xterm-16color for the terminal tests).
play_packages=(
  cmake
  make
  g++
  pkg-config
  libncurses-dev
  ncurses-term
  libsdl2-dev
)

# The browser page: Debian's emscripten (with node for its JavaScript optimiser),
# the VGA font it embeds, and python3 to serve the site folder for `make web`.
web_packages=(
  emscripten
  nodejs
  console-data
  python3
)

# Testing: the source format check (clang-format), unit tests, the terminal emulator
# of the end-to-end tests, clang and its runtimes for the fuzzers, dpkg-dev for the Debian package test; zlib, the VGA font
# (console-data), Xvfb, xdotool, x11-utils (xwininfo, xmessage) and ImageMagick for the
# window front end and its tests, with X core fonts (xfonts-base) as a desktop has them,
# so the error box is the one SDL draws itself; Chromium, Firefox ESR and npm (for
# the pinned puppeteer-core that drives them) for the page's tests.
test_packages=(
  clang-format
  libgtest-dev
  libvterm-dev
  clang
  libclang-rt-dev
  dpkg-dev
  zlib1g-dev
  console-data
  xvfb
  xdotool
  x11-utils
  xfonts-base
  imagemagick
  chromium
  firefox-esr
  npm
)

mode=${1:-test}
case "$mode" in
  play) packages=("${play_packages[@]}") ;;
  web) packages=("${play_packages[@]}" "${web_packages[@]}") ;;
  test) packages=("${play_packages[@]}" "${web_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: $0 [play|web|test]" >&2; exit 2 ;;
esac

# Gives up: a player's build goes on, the tests stop.
cannot() {
  echo "$1" >&2
  [ "$mode" = play ] && exit 0
  exit 1
}

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  cannot "No Debian package tools here: make sure these (or your system's equivalents) are installed: ${packages[*]}"
fi

# Node.js from another repository brings its own npm, which Debian's npm package
# conflicts with: a package whose command is already there counts as installed.
declare -A command_of=([nodejs]=node [npm]=npm)

missing=()
for p in "${packages[@]}"; do
  if [ -n "${command_of[$p]:-}" ] && command -v "${command_of[$p]}" >/dev/null 2>&1; then continue; fi
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  sudo=()
elif command -v sudo >/dev/null 2>&1; then
  sudo=(sudo)
else
  cannot "Not root and no sudo: cannot install ${missing[*]}"
fi
export DEBIAN_FRONTEND=noninteractive
if ! "${sudo[@]}" apt-get update -qq || ! "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  cannot "Could not install ${missing[*]}"
fi

#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when any is missing.
# Needs root (or sudo); does nothing when everything is already there.
set -euo pipefail

# ncurses-term: terminfo entries beyond the basic set (xterm-16color) for the terminal tests.
packages=(cmake make g++ pkg-config libncurses-dev ncurses-term libsdl2-dev libgtest-dev libvterm-dev clang libclang-rt-dev dpkg-dev zlib1g-dev console-data xvfb xdotool imagemagick)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

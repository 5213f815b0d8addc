#!/usr/bin/env bash
# Installs the Debian packages Kaldrex needs to build, run and test.
# Safe to run again: it only calls apt-get when a package is missing.
set -euo pipefail

PACKAGES=(
  # toolchain
  g++ cmake make pkg-config git
  # the game
  libsdl2-dev libsdl2-mixer-dev libglew-dev libglu1-mesa-dev libgl1-mesa-dev libgl1-mesa-dri
  # the asset generator
  libfreetype-dev fonts-dejavu-core libvorbis-dev libogg-dev
  # tests, benchmarks and fuzzers
  libgtest-dev libbenchmark-dev clang libclang-rt-dev
  xvfb xauth xfonts-base xdotool x11-utils x11-xserver-utils imagemagick python3 python3-pil
  # the install: its desktop files checked, and the Debian packages (cpack -G DEB) built and checked
  zlib1g-dev desktop-file-utils appstream dpkg-dev fakeroot lintian
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

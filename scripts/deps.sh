#!/usr/bin/env bash
# Installs the Debian 12 packages rara builds, tests and runs with, skipping
# those already present. Run as root (or through sudo).
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libgl-dev fonts-wqy-microhei xvfb xauth
  qt6-translations-l10n
  libcli11-dev nlohmann-json3-dev libfmt-dev libcsv-dev
  libeigen3-dev libboost-math-dev
  clang libclang-rt-14-dev
  pybind11-dev python3-dev python3-pytest python3-pandas
  desktop-file-utils appstream man-db librsvg2-bin dpkg-dev x11-utils
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "rara: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

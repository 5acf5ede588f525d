#!/usr/bin/env bash
# Retakes docs/screenshot.png: the window after one press of 计算 with its
# first inputs, drawn by a virtual X server (Xvfb) with the installed fonts.
# scripts/screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
dir=${1:-build}
scripts/build.sh "$dir"
xvfb-run -a -s "-screen 0 1024x768x24" "$dir/bin/rara_screenshot" docs/screenshot.png
echo "rara: wrote docs/screenshot.png"

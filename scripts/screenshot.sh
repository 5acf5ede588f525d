#!/usr/bin/env bash
# Retakes docs/screenshot.png (the window after one press of 计算 with its
# first inputs) and docs/model_page.png (the 模型 page after one run), drawn by a virtual X server (Xvfb) with the installed fonts.
# scripts/screenshot.sh [BUILD_DIR]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
dir=${1:-build}
scripts/build.sh "$dir"
xvfb-run -a -s "-screen 0 1024x768x24" "$dir/bin/rara_screenshot" docs/screenshot.png
xvfb-run -a -s "-screen 0 1024x768x24" "$dir/bin/rara_screenshot" --model docs/model_page.png
echo "rara: wrote docs/screenshot.png and docs/model_page.png"

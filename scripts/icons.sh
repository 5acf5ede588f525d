#!/usr/bin/env bash
# Renders the PNG sizes of the application icon from its SVG into
# packaging/icons/<N>x<N>/, where the install rules and the window's built-in
# icon take them from. Run it after changing packaging/icons/org.rara.rara.svg.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
for size in 16 24 32 48 64 128 256; do
  mkdir -p "packaging/icons/${size}x${size}"
  rsvg-convert -w "$size" -h "$size" packaging/icons/org.rara.rara.svg \
    -o "packaging/icons/${size}x${size}/org.rara.rara.png"
done
echo "rara: rendered packaging/icons/*/org.rara.rara.png"

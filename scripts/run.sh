#!/usr/bin/env bash
# Installs what is missing, builds rara and starts the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
# Only the two programs: the tests and benchmarks are scripts/test.sh's.
scripts/build.sh build --target rara rara-cli
echo "rara: built build/bin/rara (window) and build/bin/rara-cli (command line)"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "rara: no display here; starting the window inside a virtual one (xvfb-run)."
  echo "      On a desktop, run build/bin/rara directly."
  exec xvfb-run -a build/bin/rara
fi
exec build/bin/rara

#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the Release build
# (engine, command line, window, the installed files and the Debian package),
# which must compile without a warning, the sanitizer build
# (engine, command line and the fuzz corpora under AddressSanitizer and
# UndefinedBehaviorSanitizer), then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

# What packagers build, and so what the tests run: at -O3 GCC warns where
# -O2 does not.
scripts/build.sh build -DCMAKE_BUILD_TYPE=Release -DRARA_WERROR=ON
ctest --test-dir build --output-on-failure -j "$(nproc)"

scripts/build.sh build-asan -DRARA_WERROR=ON -DRARA_SANITIZE=ON -DRARA_WITH_UI=OFF -DRARA_WITH_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

scripts/fuzz.sh 7

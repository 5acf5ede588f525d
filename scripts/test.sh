#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the normal build
# (engine, command line, window), the sanitizer build (engine, command line
# and the fuzz corpora under AddressSanitizer and UndefinedBehaviorSanitizer),
# then a short run of each fuzz target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh

scripts/build.sh build -DRARA_WERROR=ON
ctest --test-dir build --output-on-failure -j "$(nproc)"

scripts/build.sh build-asan -DRARA_WERROR=ON -DRARA_SANITIZE=ON -DRARA_WITH_UI=OFF -DRARA_WITH_BENCH=OFF
ctest --test-dir build-asan --output-on-failure -j "$(nproc)"

scripts/fuzz.sh 7

#!/usr/bin/env bash
# Installs the build into a fresh staging folder for the other packaging
# tests: staged_install.sh BUILD_DIR STAGE_DIR
set -euo pipefail
rm -rf "$2"
cmake --install "$1" --prefix "$2" >/dev/null

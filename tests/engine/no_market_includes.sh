#!/bin/sh
# The window's own run stands apart from the market model: no header or
# source in the engine's top folder includes one of engine/market/, which
# builds on them and not the other way round. no_market_includes.sh ENGINE_DIR
dir=$1
if [ ! -f "$dir/conversion.h" ]; then
  echo "no engine sources in '$dir'"
  exit 1
fi
if grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"engine/market/' "$dir"/*.h "$dir"/*.cpp; then
  echo "the window's run includes the market model's headers (above)"
  exit 1
fi

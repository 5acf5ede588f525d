#pragma once

#include <nlohmann/json.hpp>

#include "backtest/backtest_tally.h"
#include "frontend/backtest/backtest_output.h"
#include "frontend/common/value_writer.h"

// A tally's figures as the JSON rara-cli prints of them, to read a figure by
// its path and see its type.
inline nlohmann::ordered_json BacktestJson(const BacktestTally& tally) {
  JsonWriter json;
  WriteBacktest(json, tally);
  return json.take();
}

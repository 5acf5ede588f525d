#pragma once

#include <optional>
#include <span>
#include <string_view>

#include <nlohmann/json.hpp>

#include "backtest/backtest_tally.h"

// The figures a backtest reports for a group of matches, in one list that the
// JSON, the text table, the CSV and the HTML report all follow. A name's
// dots are the nesting of the JSON: "x12.brier" is {"x12": {"brier": ...}}.
struct Figure {
  std::string_view name;
  bool count;  // a whole number rather than a mean or a ratio
  std::optional<double> (*value)(const GroupTally&);
};

// rows, skipped, matches, x12.brier, x12.log_loss, ah.matches, ah.mae,
// ah.line_agreement, ah.bets, ah.roi, ou.matches, ou.mae, ou.bets, ou.roi.
// A mean over no cases has no value (null in JSON).
std::span<const Figure> BacktestFigures();

// {"all": {figures}, "groups": [{"key": {column: value, ...}, figures}, ...]}
nlohmann::ordered_json BacktestJson(const BacktestTally& tally);

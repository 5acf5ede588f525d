#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "backtest/match_model.h"
#include "cli/options.h"

// What `rara-cli backtest` was asked for, checked.
struct BacktestOptions {
  std::string input;  // a CSV file, or "-" for standard input
  std::array<std::string, 3> columns = {"home", "draw", "away"};
  std::array<std::string, 2> results = {"home_goals", "away_goals"};
  // The markets to check against, when named: LINE,HOME,AWAY and
  // OVER,UNDER (at ouLine) or LINE,OVER,UNDER.
  std::vector<std::string> ahColumns, ouColumns;
  std::string ouLine = "2.5";
  std::vector<std::string> by;  // grouping columns
  double edge = 0.05;
  ModelSettings model;
  OutputFormat format = OutputFormat::Text;
  std::string output;  // empty: standard output
  std::string report;  // an HTML file, or empty
  int jobs = 1;
  bool progress = true;  // a progress bar, where a terminal shows it
  bool quiet = false;    // no progress bar and no summary of skipped rows
};

// Fills `options` from the arguments after the word "backtest".
//   rara-cli backtest m.csv --by league,season -> Run
//   rara-cli backtest m.csv --edge -1          -> UsageError naming --edge
//   rara-cli backtest m.csv --format jsonl     -> UsageError naming --format
ParseResult ParseBacktestOptions(int argc, const char* const* argv, BacktestOptions& options,
                                 std::string& message);

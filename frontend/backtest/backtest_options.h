#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "backtest/market_scores.h"
#include "backtest/match_model.h"
#include "frontend/match/match_options.h"
#include "frontend/ratings/walk_forward.h"

// What a backtest is asked for, checked: the options record of rara-cli
// backtest and of the Python function backtest.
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
  // --stake kelly: each value bet staked at its Kelly share of a bankroll
  // (bankroll.h); nothing stakes one unit each and keeps the figures as
  // they were.
  std::optional<KellyStaking> staking;
  OddsFormat oddsFormat = OddsFormat::Decimal;  // how the odds and quote prices are written
  ModelSettings model;
  // --model ratings: the walk forward's fit (ratings_backtest.h); the
  // market model in `model` then prices only the market's side of it.
  std::optional<WalkSettings> walk;
  // The markets whose scores against the final score are added, when
  // --markets is given; nothing keeps the figures as they were.
  std::optional<MarketScoring> scoring;
  OutputFormat format = OutputFormat::Text;
  std::string output;  // empty: standard output
  std::string report;  // an HTML file, or empty
  int jobs = 1;
  bool progress = true;  // a progress bar, where a terminal shows it
  bool quiet = false;    // no progress bar and no summary of skipped rows
};

// The options of a backtest from the texts given (the command line's or
// Python's keywords), checked by the option table's rules; throws
// OptionError naming the option as `texts` names it.
BacktestOptions BacktestOptionsOf(const OptionTexts& texts, const std::string& input);

#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "backtest/market_scores.h"
#include "backtest/match_model.h"

// One match of a backtest: what the method made of its odds, checked against
// the final score and against the markets quoted for it.

// A match as the front end read it from its row: the odds as the texts the
// method reads, the final score, and the markets quoted for it (absent when
// their columns were not asked for or their cells are empty).
struct BacktestInput {
  std::vector<std::string> key;       // the values of the grouping columns
  std::array<std::string, 3> odds;    // home, draw, away
  std::optional<std::array<int, 2>> goals;  // home, away; nothing when the row has no result
  std::optional<TwoWayQuote> handicap, total;
  int day = 0;  // the match's date, days since 1970-01-01, when the stakes follow a bankroll
};

// What one market says about the method on one match.
struct MarketCheck {
  bool quoted = false;
  double modelShare = 0;   // the method's home (over) share at the market's line: 1 / fair price
  double marketShare = 0;  // the market's, margin-free
  // The home (over) side's result as a share of the stake won: 1 a win, 0.5 a push,
  // 0.75 or 0.25 a half win or half loss, 0 a loss.
  double firstResult = 0;
  bool lineAgrees = false;  // the method's first handicap line is the market's
  // The profit of the one-unit value bet on each side, when there was one.
  std::array<std::optional<double>, 2> betProfit;
  // Each value bet's Kelly share on the method's grid, when asked for.
  std::array<double, 2> betKelly{};
};

struct MatchEvaluation {
  std::vector<std::string> key;
  int day = 0;  // the input's
  std::optional<std::string> skipped;  // why the row is not a match of the backtest
  std::array<double, 3> probs{};       // home, draw, away
  int outcome = 0;                     // index into probs of what happened
  MarketCheck handicap, total;
  std::optional<MatchScores> scores;  // of the method's grid, when the markets are scored
};

// Prices the match with `model` and checks it. A side is bet when the
// market's price beats the method's fair price by more than `edge` (0.05:
// 5 per cent). Never throws for bad data: a match without odds or a result,
// or whose run fails, comes back with `skipped` set.
//   odds "", "3", "3"                 -> skipped "no odds"
//   no goals                          -> skipped "no result"
// With `scoring`, the method's grid is also scored against the final score
// (see market_scores.h). With `kelly`, each value bet gets its Kelly share:
// KellyFraction over the ways it settles on the grid, at its price.
MatchEvaluation EvaluateMatch(const BacktestInput& input, const MatchModel& model, double edge,
                              const MarketScoring* scoring = nullptr, bool kelly = false);

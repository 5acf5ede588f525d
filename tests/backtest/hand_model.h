#pragma once

#include <array>
#include <optional>
#include <string>

#include "backtest/match_model.h"

// The backtest tests' hand-made method, whose answers are known without a
// fit: the odds 2 / 4 / 4 have no margin, so the probabilities are 1/2,
// 1/4, 1/4; the grid is 1-0 half the time, 1-1 and 0-1 a quarter each (goal
// difference 1, 0, -1; total 1 or 2); the first handicap line is -0.25.
// Other odds are no match it prices.

inline ScoreGrid HandGrid() {
  ScoreGrid grid;
  grid.at(1, 0) = 0.5;
  grid.at(1, 1) = 0.25;
  grid.at(0, 1) = 0.25;
  return grid;
}

class HandModel : public MatchModel {
 public:
  std::optional<MatchPrices> price(const MatchQuotes& quotes, std::string& error) const override {
    if (quotes.odds != std::array<std::string, 3>{"2", "4", "4"}) {
      error = "not a hand-made match";
      return std::nullopt;
    }
    MatchPrices prices;
    prices.probs = {0.5, 0.25, 0.25};
    prices.grid = HandGrid();
    prices.firstHandicapLine = -0.25;
    return prices;
  }
  std::optional<double> marginFreeShare(double first, double second) const override {
    return second / (first + second);
  }
};

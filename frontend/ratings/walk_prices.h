#pragma once

#include <optional>
#include <string>

#include "backtest/match_model.h"

// The walk's expectations as the backtest's one door takes a method's
// prices. (Apart from walk_forward.cpp: the ratings' headers and the
// conversion's each name a GoalExpectations of their own.)

// The prices of a match of expectations λ (home) and μ (away) and
// correction ρ: the Dixon–Coles grid, its 1X2 shares and the first
// handicap line its ladder reports, as the market model's are made.
MatchPrices PricesOfExpectations(double lambda, double mu, double rho);

// A method that gives one match's prices as they are: the walk's prices
// through the backtest's one door. Two-way margins are taken out as the
// calculator's own method takes them, in proportion.
class GivenPrices : public MatchModel {
 public:
  explicit GivenPrices(const MatchPrices& prices) : m_prices(prices) {}
  std::optional<MatchPrices> price(const MatchQuotes&, std::string&) const override { return m_prices; }
  std::optional<double> marginFreeShare(double homePrice, double awayPrice) const override;

 private:
  const MatchPrices& m_prices;
};

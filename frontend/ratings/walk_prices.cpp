/*
 * Turns two goal expectations and their correction into the grid, 1X2 shares and first handicap
 * line that a backtest reads, and takes the margin out of two-way prices.
 */
#include "frontend/ratings/walk_prices.h"

#include "engine/conversion_error.h"
#include "engine/market/market_conversion.h"
#include "engine/market/market_line.h"

namespace {

std::optional<double> FirstHandicapLine(const RankedTable& ranked) {
  if (ranked.count(Market::Handicap) == 0) return std::nullopt;
  return LineFromText(ranked.at(1, PriceColumn::Label, Market::Handicap).text());
}

}  // namespace

MatchPrices PricesOfExpectations(double lambda, double mu, double rho) {
  MatchPrices prices;
  prices.grid = DixonColesGrid(lambda, mu, rho);
  // Splitting the goal difference at handicap 0 gives home win, draw and away win, in that order.
  const MeasureSplit split = SplitOf(MassesOf(prices.grid), Market::Handicap, 0);
  prices.probs = {split.above, split.at, split.below};
  MarketModelResult model;
  model.options.model = ScoreModel::DixonColes;
  model.probs = prices.probs;
  model.homeExpectation = lambda;
  model.awayExpectation = mu;
  model.rho = rho;
  model.grid = prices.grid;
  try {
    prices.firstHandicapLine = FirstHandicapLine(RankModelLines(model));
  } catch (const ConversionError&) {
    // A grid with next to no spread has no ladder; the match has no line.
  }
  return prices;
}

std::optional<double> GivenPrices::marginFreeShare(double homePrice, double awayPrice) const {
  // Prices 1.8 and 2.1 give 0.5556 / (0.5556 + 0.4762), a home share of about 0.538.
  return 1 / homePrice / (1 / homePrice + 1 / awayPrice);
}

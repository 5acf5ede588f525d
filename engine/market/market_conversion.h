#pragma once

#include <optional>

#include "engine/conversion.h"
#include "engine/conversion_report.h"
#include "engine/line_report.h"
#include "engine/market/market_model.h"

// A conversion run on the market model's grid: the same four rates, ladder,
// prices, ranking and ten report lines as the window's run, but with the
// margin taken out by the chosen method and the goal expectations (and ρ)
// fitted to the 1X2 odds and whatever two-way quotes come with them.

// The two-way quotes of a match, each optional.
struct MarketQuotes {
  std::optional<TwoWayQuote> total;
  std::optional<TwoWayQuote> handicap;
};

// The expectations rounded to two decimals (RoundDigits), as the window's
// run rounds its own: they place the ladder's base lines and are what a
// report shows as the expectations. The grid itself keeps them unrounded.
GoalExpectations RoundedGoals(const MarketModelResult& model);

// The ladder of the rounded expectations (ModelLadder), priced on the
// model's grid and ranked: row 1 of a market is its first reported line.
// Throws as PriceRungs does when a line's price divides by zero, which the
// ladder leaves only to a grid with next to no spread.
RankedTable RankModelLines(const MarketModelResult& model);

// Parses the odds texts (NotANumber, Overflow), fits the model (see
// RunMarketModel), makes the four rate texts (the return rate and the
// margin-free probabilities), then builds (ModelLadder), prices, ranks and
// reports the lines as the window's run does; the request's precision is
// not used. A
// failure lands in the report as in RunConversion, with what was made
// before it: the fit is kept in `model` once it is done.
//   1.22 / 5.35 / 12.29, poisson, proportional -> expectations 2.14, 0.51, ten lines
ConversionReport RunMarketConversion(const ConversionRequest& request, const MarketQuotes& quotes,
                                     const MarketModelOptions& options);

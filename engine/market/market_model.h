#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "engine/line_ladder.h"
#include "engine/market/line_shares.h"
#include "engine/market/margin_methods.h"
#include "engine/market/market_fit.h"
#include "engine/market/model_grid.h"
#include "engine/market_model_result.h"

// The market model: an opt-in way to price a match beside the window's own
// run, which stays the default and unchanged. It takes the margin out of the
// 1X2 odds (and of any over/under or Asian handicap quote the user has) by a
// chosen method, and fits the goal expectations — and, for Dixon–Coles, the
// low-score correction ρ — by least squares to all of those shares at once.
// The fitted grid then feeds the same ladder, pricing, ranking and report as
// the window's run (market_conversion.h).

// ρ when Dixon–Coles is asked for with neither a fixed ρ nor a two-way quote
// to fit it to: −0.09, the ρ that, with the 1X2 odds alone and proportional
// removal, brings the model's over 2.5 share closest (least mean absolute
// difference) to the market's margin-free share over the 9,129 rows of
// 2014-15 to 2018-19 in the match data (bench/market_accuracy.cpp
// --estimate-rho). Only the five seasons before 2019-20 are used: the best ρ
// of a season drifts from about −0.12 in the 2000s to −0.09 by then, and the
// seasons from 2019-20 on are kept to test it.
extern const double DefaultRho;

// A two-way quote: the line and the decimal prices of its two sides. For the
// handicap the line is the home team's (−0.75: the home team gives 0.75
// goals) and the sides are home and away; for the total it is the goal line
// and the sides are over and under. Whole, half and quarter lines.
struct TwoWayQuote {
  double line = 0;
  double home = 0, away = 0;
};

struct MarketOdds {
  double home = 0, draw = 0, away = 0;  // 1X2 decimal odds
  std::optional<TwoWayQuote> total;
  std::optional<TwoWayQuote> handicap;
};

// Removes the margins and fits the model. Throws ConversionError for odds the
// margin method cannot take (see RemoveMargin), for a quote line that is not
// a whole, half or quarter number within ±15 goals, and for a fixed ρ outside
// the range that keeps every cell at or above 0 (DixonColesRhoRange).
MarketModelResult RunMarketModel(const MarketOdds& odds, const MarketModelOptions& options);

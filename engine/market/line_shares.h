#pragma once

#include <optional>
#include <string_view>

#include "engine/line_ladder.h"
#include "engine/market/market_line.h"
#include "engine/market/model_grid.h"

// How a two-way line is priced from a score grid: the one fair share (and
// fair price, its reciprocal) for the fit, which compares these shares with
// the market's, and for the backtest, which bets where a market's price beats
// the fair one.

// The model's share of each side of a two-way line: 1 / the side's fair price,
// with a push returning the stake and a quarter line putting half the stake
// on each of its two neighbouring lines, as the ladder's prices are made. The
// two shares add up to 1; a side that cannot win has share 0 (an infinite
// fair price). Lines are as in market_line.h. The shares are of the grid's
// own mass, which the 15-goal cut leaves a hair below 1; the window's ladder
// prices its half lines as 1 / w, not rescaled, so its prices differ from
// 1 / share around the 11th digit for ordinary expectations. Throws
// InvalidOperation when no score settles the line either way (an empty grid).
//   total 2.5 on a grid where P(≥ 3 goals) = 0.45 of the grid's mass -> {0.45, 0.55}
//   handicap 0 (draw no bet): {P(home win), P(away win)} / (1 − P(draw))
struct SideShares {
  double home = 0, away = 0;  // home or over, away or under
};
SideShares LineShares(const ScoreGrid& grid, Market market, double line);

// The same from the grid's masses by goal difference and total, formed once
// for every market, or from the columns of a Dixon–Coles grid, as the fit
// evaluates them.
SideShares SharesOnMasses(const MeasureMasses& masses, Market market, double line);
SideShares SharesOnColumns(const ColumnGrid& grid, Market market, double line);

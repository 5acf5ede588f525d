#pragma once

#include <optional>
#include <string_view>

#include "engine/line_ladder.h"
#include "engine/market/model_grid.h"

// How the market model prices one two-way line from a score grid, for the
// fit (which compares these shares with the market's) and for anyone who
// wants a fair price at a line the report does not show.

// The model's share of each side of a two-way line: 1 / the side's fair price,
// with a push returning the stake and a quarter line putting half the stake
// on each of its two neighbouring lines, as the ladder's prices are made. The
// two shares add up to 1. On the handicap `line` is the home team's handicap
// (−0.75: the home team gives 0.75 goals), on the total the goal line. The
// shares are of the grid's own mass, which the 15-goal cut leaves a hair
// below 1; the ladder's half-line prices (1 / w) are not rescaled, so they
// differ from 1 / share around the 11th digit for ordinary expectations. Throws
// InvalidOperation when no score settles the line either way (an empty grid).
//   total 2.5 on a grid where P(≥ 3 goals) = 0.45 of the grid's mass -> {0.45, 0.55}
//   handicap 0 (draw no bet): {P(home win), P(away win)} / (1 − P(draw))
struct SideShares {
  double home = 0, away = 0;  // home or over, away or under
};
SideShares LineShares(const ModelGrid& grid, Market market, double line);

// The same from the grid's masses by goal difference and total, formed once
// for every market, or from the columns of a Dixon–Coles grid, as the fit
// evaluates them.
SideShares SharesOnMasses(const MeasureMasses& masses, Market market, double line);
SideShares SharesOnColumns(const ColumnGrid& grid, Market market, double line);

// A line as text: a number ("-0.75", "2.5") or a quarter-line label as the
// report prints it ("-0.5/1" = −0.75, "2/2.5" = 2.25, "-0/0.5" = −0.25);
// empty when the text is neither or the value is not a multiple of 0.25.
std::optional<double> LineFromText(std::string_view text);

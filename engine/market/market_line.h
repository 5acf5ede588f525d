#pragma once

#include <optional>
#include <string_view>

#include "engine/line_ladder.h"

// The two-way markets in one vocabulary for everything that prices, fits or
// settles them: the market (the window's Market: Asian handicap or total),
// a line as a number on the market's own scale, and a side. On the handicap
// a line is the home team's (−0.75: the home team gives 0.75 goals), on the
// total it is the goal line. A quarter line such as −0.75 is a split: half
// the stake on −0.5 and half on −1. A push returns the stake.

// The two sides of a market: home and away (handicap), over and under (total).
enum class Side { Home, Away };

// A line as text: a number ("-0.75", "2.5") or a quarter-line label as the
// report prints it ("-0.5/1" = −0.75, "2/2.5" = 2.25, "-0/0.5" = −0.25);
// empty when the text is neither or the value is not a multiple of 0.25.
//   "-0.5/1" -> -0.75   "0/0.5" -> 0.25   "2.5" -> 2.5   "-1.2" -> empty   "1/3" -> empty
std::optional<double> LineFromText(std::string_view text);

// One unit's profit on `side` at `line` and decimal `price`, settled on the
// final score: a win pays price − 1, a push 0, a loss −1, a split line half
// and half.
//   Handicap −0.25, Home, 1.9, 1-1 -> −0.5 (half lost on −0.5, half pushed)
//   Handicap −0.75, Home, 2.0, 1-0 -> 0.5  (half won on −0.5, half pushed)
//   Total 2.25, Home (over), 1.8, 2-0 -> −0.5 (half pushed on 2, half lost on 2.5)
double SettleUnit(Market market, double line, Side side, double price, int homeGoals, int awayGoals);

#pragma once

#include <array>
#include <string_view>

// The two-way markets a backtest checks a method against: the Asian handicap
// and over/under, each quoted as a line and two prices. Lines are in the
// home team's view for the handicap (-0.75 means the home side gives 0.75
// goals) and in goals for the total. A quarter line such as -0.75 is a split:
// half the stake on -0.5 and half on -1. A push returns the stake.

// Probability of every score: [home goals][away goals], 0 to 15 each. Like the
// engine's grid it is not normalised; the mass beyond 15 goals is left out.
constexpr int GridGoals = 16;
using ScoreGrid = std::array<std::array<double, GridGoals>, GridGoals>;

enum class LineMarket { Handicap, Total };

// The two sides of a market: home and away (handicap), over and under (total).
enum class Side { First, Second };

// One unit's profit on `side` at `line` and decimal `price`, settled on the
// final score: a win pays price - 1, a push 0, a loss -1, a split line half
// and half.
//   Handicap -0.25, First, 1.9, 1-1 -> -0.5 (half lost on -0.5, half pushed)
//   Handicap -0.75, First, 2.0, 1-0 -> 0.5  (half won on -0.5, half pushed)
//   Total 2.25, First, 1.8, 2-0     -> -0.5 (half pushed on 2, half lost on 2.5)
double SettleUnit(LineMarket market, double line, Side side, double price, int homeGoals, int awayGoals);

// The fair prices of both sides at `line` from `grid`, the way the engine
// prices its ladder: a push returns the stake and a split puts half on each
// line. With w, p and l the win, push and lose shares averaged over the lines
// of a split, the prices are n / w and n / l, where n is the grid's mass less
// p, or 1 on a line that cannot push (a half line). A side that cannot win
// gets an infinite price.
//   grid 1-0: 0.5, 1-1: 0.25, 0-1: 0.25; handicap 0     -> 1.5 and 3
//   the same grid, handicap -0.25 (0 and -0.5)          -> 1.75 and 7/3
struct FairPrices {
  double first = 0, second = 0;
};
FairPrices FairPricesAt(const ScoreGrid& grid, LineMarket market, double line);

// The number a ladder label stands for, in the label's own view.
//   "-0.5/1" -> -0.75   "0/0.5" -> 0.25   "-0/0.5" -> -0.25   "2/2.5" -> 2.25   "-1" -> -1
// Returns false for a text that is none of these.
bool LineOfLabel(std::string_view label, double& line);

#pragma once

#include <array>
#include <string>

#include "engine/line_ladder.h"
#include "engine/number_text.h"
#include "engine/score_grid.h"

// Fair prices for every rung of the ladder. For each base line the score grid
// is tallied into win, push and lose; a push returns the stake and a split
// line puts half the stake on each of its two lines. Prices and sums are kept
// as FloatText cells, and the ranking works on what SafeFloat reads back from
// them, so the result depends on the text and not on the unrounded price.

enum class Outcome { Win = 1, Push = 2, Lose = 3 };

// 12 doubles indexed [base line 1..2][outcome 1..3][market]. Win means the
// goal difference (handicap) or the total (total) is above the base line.
struct OutcomeTable {
  std::array<double, BaseLineCount * 3 * 2> cells{};

  double& at(int baseLine, Outcome outcome, Market market) {
    return cells[Index(baseLine, outcome, market)];
  }
  double at(int baseLine, Outcome outcome, Market market) const {
    return cells[Index(baseLine, outcome, market)];
  }

 private:
  static int Index(int baseLine, Outcome outcome, Market market) {
    return ((baseLine - 1) * 3 + (static_cast<int>(outcome) - 1)) * 2 +
           (static_cast<int>(market) - 1);
  }
};

// The four columns of a priced row.
enum class PriceColumn { Home = 1, Label = 2, Away = 3, Sum = 4 };
constexpr int PriceColumnCount = 4;
constexpr int MarketRowCount = BaseLineCount * RungCount;

// 80 text cells indexed [base line 1..2][rung 1..5][column 1..4][market].
// Seen per market it is a list of ten rows: base line 1 rungs 1..5, then base
// line 2 rungs 1..5, which `row` addresses by position 1..10.
struct PriceTable {
  std::array<TextCell, MarketRowCount * PriceColumnCount * 2> cells;

  TextCell& at(int baseLine, int rung, PriceColumn column, Market market) {
    return row((baseLine - 1) * RungCount + rung, column, market);
  }
  TextCell& row(int position, PriceColumn column, Market market) {
    return cells[Index(position, column, market)];
  }
  const TextCell& row(int position, PriceColumn column, Market market) const {
    return cells[Index(position, column, market)];
  }

 private:
  static int Index(int position, PriceColumn column, Market market) {
    return ((position - 1) * PriceColumnCount + (static_cast<int>(column) - 1)) * 2 +
           (static_cast<int>(market) - 1);
  }
};

// Win, push and lose of each base line from the grid of the two rounded
// expectations; cannot fail.
//   1.62, 0.85, handicap L = 0 -> 0.555823, 0.247847, 0.196330
OutcomeTable TallyOutcomes(double homeExpectation, double awayExpectation,
                           const LineLadder& ladder);

// The same tally on a grid already made (the market model's), visiting its
// cells in the same order with the same additions; the window's grid of the
// two expectations gives the very same table.
OutcomeTable TallyOutcomes(const ScoreGrid& grid, const LineLadder& ladder);

// The five priced rungs of every base line. Throws DivisionByZero (or
// InvalidOperation for 0/0) at the first price whose denominator is 0.
//   w = 0.5, p = 0.25, l = 0.25 -> rung 2: "1.75" "2.33333333333333" "4.08333333333333"
PriceTable PriceRungs(const OutcomeTable& outcomes, const LineLadder& ladder);

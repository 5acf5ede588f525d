#pragma once

#include "engine/expectation_fit.h"
#include "engine/line_ladder.h"
#include "engine/line_pricing.h"
#include "engine/market/model_grid.h"

// The ladder of a market-model run. The window places each market's two base
// lines next to its rounded expectations, which for a fitted grid can land
// where every score settles the same way: a total of 0.99 puts a base line at
// 0, below which no total lies, and its under price divides by zero. A fitted
// row must price, so a market whose base lines leave one side without mass is
// placed instead at the nearest point where both base lines have mass on
// either side (1.5 goals in from the grid's lowest or highest measure with
// any mass). Every other ladder is the window's own, cell for cell.
// The ladder comes with its tally on the grid, which the check has made
// anyway and the pricing needs next.
//   0.61, 0.38 (total 0.99)  -> total base lines 2 and 1, handicap as the window's
//   1.62, 0.85               -> the window's ladder
struct ModelLadderTally {
  LineLadder ladder;
  OutcomeTable outcomes;
};
ModelLadderTally ModelLadder(const ScoreGrid& grid, const GoalExpectations& goals);

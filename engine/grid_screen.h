#pragma once

#include <array>

#include "engine/grid_sums.h"
#include "engine/margin_removal.h"

// A cheap first look at a fit level. The fit only needs the exact error of
// the cells that could hold the smallest one; every other cell just has to
// be known to lie above it. Each cell's error is estimated from plain double
// dot products of one column with the tail sums of the other (48 multiply-
// adds instead of 256 exactly rounded products and sums), and the estimate
// comes with a bound on how far the exact error can lie from it.

using LevelErrors = std::array<double, MaxGridSize * MaxGridSize>;

// Fills estimate[e * n + f] and the bound around it. False when the level is
// outside what the bound covers (a column value outside [0, 1], implied
// probabilities too large for the estimate to tell an overflow): the caller
// then scores every cell exactly.
bool ScreenLevelErrors(const LevelColumns& columns, const ImpliedProbs& probs, LevelErrors& estimate,
                       LevelErrors& bound);

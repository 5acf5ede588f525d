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

// The Poisson column of λ in plain double arithmetic (DoublePoissonColumn).
// For 0 ≤ λ ≤ ScreeningLambdaLimit each value lies within
// 6e-15 of PoissonColumnOf(λ)'s, relatively (the exponential within an ulp,
// three roundings a goal), or within a few subnormal spacings of it;
// the screen's bound takes that in. It costs a tenth of the extended column,
// and the fit forms the extended ones only for the few cells it then scores.
// Beyond that range it is PoissonColumnOf(λ) itself, failures included.
constexpr double ScreeningLambdaLimit = 600;
PoissonColumn ScreeningColumnOf(double lambda);

// Fills estimate[e * n + f] and the bound around it, from the columns as
// PoissonColumnOf or ScreeningColumnOf gives them. False when the level is
// outside what the bound covers (a column value outside [0, 1], implied
// probabilities too large for the estimate to tell an overflow): the caller
// then scores every cell exactly.
bool ScreenLevelErrors(const LevelColumns& columns, const ImpliedProbs& probs, LevelErrors& estimate,
                       LevelErrors& bound);

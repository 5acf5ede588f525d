#pragma once

#include <array>
#include <optional>

#include "engine/line_ladder.h"
#include "engine/market/model_grid.h"
#include "engine/market_model_result.h"

// The least-squares fit of the market model: the expectations λ and μ (and ρ
// when it is free) that bring the grid's shares closest, in the sum of squared
// differences, to the margin-free shares of the market. A small
// Levenberg–Marquardt of fixed-size matrices does the minimising
// (small_least_squares.h), without a heap allocation; the parameters it moves
// are log λ, log μ and a tanh-squashed ρ, so the expectations stay above 0
// and ρ inside the range where no cell of the grid goes below 0. A fixed ρ
// bounds the expectations instead (DixonColesRhoRange); a fit that ends
// beyond them is made again with them kept inside, so every fit is a
// distribution.

// One two-way market as the fit sees it: the line, read as in LineShares, and
// the market's margin-free shares of the home (over) and away (under) sides.
struct TwoWayTarget {
  Market market = Market::Total;
  double line = 0;
  std::array<double, 2> shares{};
};

struct FitTargets {
  std::array<double, 3> match{};  // home win, draw, away win
  std::optional<TwoWayTarget> total, handicap;
};

struct FittedModel {
  double lambda = 0, mu = 0, rho = 0;
  ParametersAtBound atBound;
};

// Fits λ and μ with ρ held at `rho` when `rhoFree` is false, or λ, μ and ρ
// (from 0; `rho` is not used) when it is true. Never fails: odd targets give the best
// compromise the minimiser finds, inside the range of a fixed ρ from −∞ to 1
// (beyond 1 no expectations make the grid a distribution).
//   shares of 23 / 13 / 1.07 by power, ρ −0.09 -> λ ≈ 1.01, μ ≈ 4.82
FittedModel FitMarketModel(const FitTargets& targets, double rho, bool rhoFree);

// The model's shares in the order the fit compares them: home, draw, away,
// then home and away of the total, then of the handicap, for those present.
// `count` is how many of `values` are used.
struct ModelShares {
  std::array<double, 7> values{};
  int count = 0;
};
// From a grid, or from the columns of a Dixon–Coles grid as the fit
// evaluates it.
ModelShares SharesOf(const ScoreGrid& grid, const FitTargets& targets);
ModelShares SharesOf(const ColumnGrid& grid, const FitTargets& targets);

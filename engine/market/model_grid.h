#pragma once

#include <array>

#include "engine/line_market.h"
#include "engine/market_model_result.h"
#include "engine/poisson_model.h"
#include "engine/score_grid.h"

// The score grid of the market model: the same 16 × 16 scores as the
// window's run (0 to GoalLimit goals a side, not renormalised), computed in
// plain double arithmetic since the model is fitted, not replayed bit for bit.
// Dixon–Coles corrects the four low scores, where independent Poisson puts
// too few draws:
//   q(0,0) × (1 − λμρ)   q(0,1) × (1 + λρ)   q(1,0) × (1 + μρ)   q(1,1) × (1 − ρ)
// with λ the home and μ the away expectation; ρ = 0 is independent Poisson.

// The ρ for which no corrected cell goes below 0: every factor above must stay
// at or above 0, so max(−1/λ, −1/μ) ≤ ρ ≤ min(1/(λμ), 1).
//   (1, 1) -> [−1, 1]   (2, 0.5) -> [−0.5, 1]   (0, 0) -> [−inf, 1]
struct RhoRange {
  double low, high;
};
RhoRange DixonColesRhoRange(double lambda, double mu);

// The grid for expectations λ (home) and μ (away) and correction ρ.
//   (1.62, 0.85, 0) -> the window's grid for 1.62 and 0.85, to rounding
//   (1, 1, 0.1)     -> q(0,0) = 0.9 e^-2, q(1,1) = 0.9 e^-2, q(0,1) = q(1,0) = 1.1 e^-2
ScoreGrid DixonColesGrid(double lambda, double mu, double rho);

// The grid's mass by goal difference h − a (index d + GoalLimit, so 0..30)
// and by total h + a (index 0..30), the measures the two markets settle on.
struct MeasureMasses {
  std::array<double, 2 * GoalLimit + 1> difference{}, total{};
};
MeasureMasses MassesOf(const ScoreGrid& grid);

// The grid's mass on either side of a point x of a measure and at x itself
// (0 unless x is whole): above x the home (over) side wins, at x the stake
// comes back, below x the away (under) side wins.
struct MeasureSplit {
  double above = 0, at = 0, below = 0;
};

// The split of MassesOf(grid) at x of the measure `market` settles on: the
// goal difference for the handicap, the total for the totals.
MeasureSplit SplitOf(const MeasureMasses& masses, Market market, double x);

// The Dixon–Coles grid kept as its two Poisson columns and the four
// corrections, for the fit, which asks dozens of times per match how the grid
// splits at a point. With the home column's partial sums each split is a sum
// over the away goals, 16 products where the grid has 256 cells, and the
// mass above x is what the rest leave of the whole. Equal to SplitOf the
// grid's masses up to rounding in the last bits.
class ColumnGrid {
 public:
  ColumnGrid(double lambda, double mu, double rho);
  MeasureSplit Split(Market market, double x) const;

 private:
  struct Correction {
    int home, away;
    double delta;
  };
  PoissonColumn m_home, m_away;
  // Σ p_h over h < k, for k = 0..GoalCount. Filled in full by the
  // constructor, not zeroed first: the fit makes a grid per evaluation, and
  // clearing it cost as much as filling it.
  std::array<double, GoalCount + 1> m_homeBelow;
  std::array<Correction, 4> m_corrections;
  double m_mass = 0;  // the whole grid's

};

inline MeasureSplit SplitOf(const ColumnGrid& grid, Market market, double x) { return grid.Split(market, x); }

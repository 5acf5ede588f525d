#pragma once

#include <array>

#include "engine/poisson_model.h"

// The score grid of the market model: the same 16 × 16 scores as the
// window's run (0 to GoalLimit goals a side, not renormalised), computed in
// plain double arithmetic since the model is fitted, not replayed bit for bit.
// Dixon–Coles corrects the four low scores, where independent Poisson puts
// too few draws:
//   q(0,0) × (1 − λμρ)   q(0,1) × (1 + λρ)   q(1,0) × (1 + μρ)   q(1,1) × (1 − ρ)
// with λ the home and μ the away expectation; ρ = 0 is independent Poisson.

enum class ScoreModel { Poisson, DixonColes };

// Cells in the window's visiting order: away goals outer, home goals inner.
struct ModelGrid {
  std::array<double, GoalCount * GoalCount> cells{};

  double at(int home, int away) const { return cells[away * GoalCount + home]; }
  double& at(int home, int away) { return cells[away * GoalCount + home]; }
};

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
ModelGrid DixonColesGrid(double lambda, double mu, double rho);

// The grid's mass by goal difference h − a (index d + GoalLimit, so 0..30)
// and by total h + a (index 0..30), the measures the two markets settle on.
struct MeasureMasses {
  std::array<double, 2 * GoalLimit + 1> difference{}, total{};
};
MeasureMasses MassesOf(const ModelGrid& grid);

// The same masses straight from λ, μ and ρ without keeping the grid, for the
// fit, which needs them dozens of times per match. Equal to MassesOf the grid
// up to rounding in the last bits.
MeasureMasses DixonColesMasses(double lambda, double mu, double rho);

#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

#include "engine/float_faults.h"

// Each side's goals are an independent Poisson count. The score grid holds
// the scores 0 to GoalLimit for each side and is not normalised: the mass
// beyond 15 goals is simply left out. Cells are visited away goals outer,
// home goals inner, and every sum adds its cells in that order, each addition
// done in extended precision and stored back as a double. The order is part
// of the result: equal sums in exact arithmetic can differ in the last bit.

constexpr int GoalLimit = 15;
constexpr int GoalCount = GoalLimit + 1;

// k! as a double, multiplied up one factor at a time; 1 for k <= 0.
//   15 -> 1307674368000
double Factorial(int k);

// e^-λ λ^k / k!, formed in extended precision and stored as a double.
// No check on λ: a negative expectation gives values that change sign.
//   (0, 0) -> 1   (3, 0) -> 0   (0, 1) -> 0.367879441171442
double PoissonProb(int k, Extended lambda);

// PoissonProb(k, λ) for k = 0..GoalLimit: one side's column of the grid.
using PoissonColumn = std::array<double, GoalCount>;
PoissonColumn PoissonColumnOf(double lambda);

// The same column in plain double arithmetic, by the recurrence
// p_k = p_(k−1) × (λ / k): one exponential and no factorial table, each
// value within a few units in the last place of the exact one (the
// exponential within an ulp, three roundings a goal). The market model's
// grids are made of these, and the fit screens its levels with them. The
// factors λ / k do not wait on the recurrence, which is one product a step.
PoissonColumn DoublePoissonColumn(double lambda);

// q(h, a) = PoissonProb(a, y) × PoissonProb(h, x), in extended, stored.
inline double ScoreCell(double homeProb, double awayProb) {
  return static_cast<double>(static_cast<Extended>(awayProb) * homeProb);
}

// One step of every grid sum: (sum + q) in extended, stored as a double.
// Rounding twice can only differ from rounding the exact sum once when the
// extended sum lands on the midpoint between two doubles, which needs the
// error of the double sum (exact, by TwoSum) to lie within 2^-12 spacings of
// half a spacing. Everywhere else the double sum is the answer and the
// extended unit is left alone; the spacing below |s| is the narrower side,
// and a zero, infinite or NaN sum always takes the extended path.
inline double AddCell(double sum, double q) {
  const double s = sum + q;
  const double back = s - sum;
  const double error = (sum - (s - back)) + (q - back);
  const double magnitude = std::fabs(s);
  const double spacing = magnitude - std::bit_cast<double>(std::bit_cast<uint64_t>(magnitude) - 1);
  if (std::fabs(error) < spacing * (0.5 - 0x1p-12)) return s;
  return static_cast<double>(static_cast<Extended>(sum) + q);
}

struct Outcomes {
  double homeWin = 0, draw = 0, awayWin = 0;
};

// Home win (h > a), draw (h = a) and away win (h < a) of the score grid for
// expectations x (home) and y (away), in one visit.
//   (0, 0) -> (0, 1, 0)   (1.62, 0.85) -> (0.5558230849, 0.2478470320, 0.1963298831)
Outcomes MatchOutcomes(double x, double y);

// The same sums from two columns already computed.
Outcomes MatchOutcomes(const PoissonColumn& home, const PoissonColumn& away);

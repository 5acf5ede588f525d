#include "engine/model_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// e^-λ λ^k / k! by the recurrence p_k = p_(k−1) λ / k: one exponential and
// no factorial table, accurate to a few units in the last place.
PoissonColumn Column(double lambda) {
  static constexpr auto inverses = [] {
    std::array<double, GoalCount> table{};
    for (int k = 1; k < GoalCount; ++k) table[k] = 1.0 / k;
    return table;
  }();
  PoissonColumn p;
  p[0] = std::exp(-lambda);
  for (int k = 1; k < GoalCount; ++k) p[k] = p[k - 1] * lambda * inverses[k];
  return p;
}

// The masses of the uncorrected product grid, row by row of away goals: each
// row adds to a run of neighbouring indices, which the compiler vectorises.
MeasureMasses ProductMasses(const PoissonColumn& home, const PoissonColumn& away) {
  MeasureMasses masses;
  for (int a = 0; a < GoalCount; ++a) {
    double* difference = &masses.difference[GoalLimit - a];
    double* total = &masses.total[a];
    for (int h = 0; h < GoalCount; ++h) {
      const double q = home[h] * away[a];
      difference[h] += q;
      total[h] += q;
    }
  }
  return masses;
}

}  // namespace

RhoRange DixonColesRhoRange(double lambda, double mu) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double low = std::max(lambda > 0 ? -1 / lambda : -infinity, mu > 0 ? -1 / mu : -infinity);
  const double high = lambda * mu > 0 ? std::min(1 / (lambda * mu), 1.0) : 1.0;
  return {low, high};
}

ModelGrid DixonColesGrid(double lambda, double mu, double rho) {
  const PoissonColumn home = Column(lambda);
  const PoissonColumn away = Column(mu);
  ModelGrid grid;
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) grid.at(h, a) = home[h] * away[a];
  }
  grid.at(0, 0) *= 1 - lambda * mu * rho;
  grid.at(0, 1) *= 1 + lambda * rho;
  grid.at(1, 0) *= 1 + mu * rho;
  grid.at(1, 1) *= 1 - rho;
  return grid;
}

MeasureMasses MassesOf(const ModelGrid& grid) {
  MeasureMasses masses;
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) {
      const double q = grid.at(h, a);
      masses.difference[h - a + GoalLimit] += q;
      masses.total[h + a] += q;
    }
  }
  return masses;
}

MeasureMasses DixonColesMasses(double lambda, double mu, double rho) {
  const PoissonColumn home = Column(lambda);
  const PoissonColumn away = Column(mu);
  MeasureMasses masses = ProductMasses(home, away);
  // What the four corrected cells add to their measures: (0,0) and (1,1) to
  // the draw, (0,1) and (1,0) to the differences −1 and +1.
  const double c00 = -lambda * mu * rho * home[0] * away[0];
  const double c01 = lambda * rho * home[0] * away[1];
  const double c10 = mu * rho * home[1] * away[0];
  const double c11 = -rho * home[1] * away[1];
  masses.difference[GoalLimit] += c00 + c11;
  masses.difference[GoalLimit - 1] += c01;
  masses.difference[GoalLimit + 1] += c10;
  masses.total[0] += c00;
  masses.total[1] += c01 + c10;
  masses.total[2] += c11;
  return masses;
}

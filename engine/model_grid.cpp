#include "engine/model_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// e^-λ λ^k / k! by the recurrence p_k = p_(k−1) λ / k: one exponential and
// no factorial table, accurate to a few units in the last place.
PoissonColumn Column(double lambda) {
  PoissonColumn p;
  p[0] = std::exp(-lambda);
  for (int k = 1; k < GoalCount; ++k) p[k] = p[k - 1] * lambda / k;
  return p;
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

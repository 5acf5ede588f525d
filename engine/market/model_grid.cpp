#include "engine/market/model_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

RhoRange DixonColesRhoRange(double lambda, double mu) {
  const double infinity = std::numeric_limits<double>::infinity();
  const double low = std::max(lambda > 0 ? -1 / lambda : -infinity, mu > 0 ? -1 / mu : -infinity);
  const double high = lambda * mu > 0 ? std::min(1 / (lambda * mu), 1.0) : 1.0;
  return {low, high};
}

ScoreGrid DixonColesGrid(double lambda, double mu, double rho) {
  const PoissonColumn home = DoublePoissonColumn(lambda);
  const PoissonColumn away = DoublePoissonColumn(mu);
  ScoreGrid grid;
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) grid.at(h, a) = home[h] * away[a];
  }
  grid.at(0, 0) *= 1 - lambda * mu * rho;
  grid.at(0, 1) *= 1 + lambda * rho;
  grid.at(1, 0) *= 1 + mu * rho;
  grid.at(1, 1) *= 1 - rho;
  return grid;
}

MeasureMasses MassesOf(const ScoreGrid& grid) {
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

MeasureSplit SplitOf(const MeasureMasses& masses, Market market, double x) {
  const bool difference = market == Market::Handicap;
  const auto& mass = difference ? masses.difference : masses.total;
  const int size = static_cast<int>(mass.size());
  // Index of the first measure above x, and of x itself when x is whole.
  const double at = x + (difference ? GoalLimit : 0);
  const int above = std::clamp(static_cast<int>(std::floor(at)) + 1, 0, size);
  const bool whole = at == std::floor(at) && at >= 0 && at < size;
  const int below = whole ? above - 1 : above;
  MeasureSplit split;
  for (int i = 0; i < std::min(below, size); ++i) split.below += mass[i];
  if (whole) split.at = mass[below];
  for (int i = above; i < size; ++i) split.above += mass[i];
  return split;
}

ColumnGrid::ColumnGrid(double lambda, double mu, double rho) : m_home(DoublePoissonColumn(lambda)), m_away(DoublePoissonColumn(mu)) {
  m_homeBelow[0] = 0;
  double away = 0;
  for (int k = 0; k < GoalCount; ++k) {
    m_homeBelow[k + 1] = m_homeBelow[k] + m_home[k];
    away += m_away[k];
  }
  m_corrections = {{{0, 0, -lambda * mu * rho * m_home[0] * m_away[0]},
                    {0, 1, lambda * rho * m_home[0] * m_away[1]},
                    {1, 0, mu * rho * m_home[1] * m_away[0]},
                    {1, 1, -rho * m_home[1] * m_away[1]}}};
  m_mass = m_homeBelow[GoalCount] * away;
  for (const Correction& c : m_corrections) m_mass += c.delta;
}

MeasureSplit ColumnGrid::Split(Market market, double x) const {
  // Measures are whole: with t the first not below x, home goals h below k
  // (k = t + a for the difference, t − a for the total) put a score of away
  // goals a below x, h = k puts it at x when x is whole, and the rest above.
  // Points far outside the grid are brought in to where nothing changes.
  const double t = std::clamp(std::ceil(x), -2.0 * GoalCount, 3.0 * GoalCount);
  const int first = static_cast<int>(t);
  const bool whole = t == x;
  const int step = market == Market::Handicap ? 1 : -1;
  const auto k = [first, step](int a) { return first + step * a; };
  MeasureSplit split;
  // Only the away goals with some home mass below k: where k ≤ 0 the term is
  // q × 0 = ±0 (the columns are finite), which leaves a sum begun at +0 as
  // it is, so leaving it out changes no bit.
  const int from = step > 0 ? std::max(0, 1 - first) : 0;
  const int to = step > 0 ? GoalCount : std::clamp(first, 0, GoalCount);
  for (int a = from; a < to; ++a) split.below += m_away[a] * m_homeBelow[std::min(k(a), GoalCount)];
  if (whole) {
    // The away goals whose k is a home count of the grid, 0 to GoalCount − 1.
    const int low = std::max(0, step > 0 ? -first : first - GoalCount + 1);
    const int high = std::min(GoalCount, step > 0 ? GoalCount - first : first + 1);
    for (int a = low; a < high; ++a) split.at += m_away[a] * m_home[k(a)];
  }
  for (const Correction& c : m_corrections) {
    const int m = step > 0 ? c.home - c.away : c.home + c.away;
    if (m < x) split.below += c.delta;
    if (m == x) split.at += c.delta;
  }
  split.above = m_mass - split.below - split.at;
  return split;
}

#include "engine/grid_screen.h"

#include <cmath>

namespace {

// How far an estimate may lie from the exact error. The exact sums round up
// to 120 products and additions (each within 2^-53 (1 + 2^-11) relative) and
// the estimates about 32 more, all on terms that add up to at most 1: each
// sum is within 2e-14 of the other, three sums 6e-14. The rest covers the
// rounding of the errors themselves, relative to their size.
constexpr double AbsoluteSlack = 2e-13;
constexpr double RelativeSlack = 1e-15;
// Beyond this the errors approach the double range, where scoring a cell can
// overflow and must fail exactly where the plain search would.
constexpr double LargestProbability = 1e300;

bool ColumnsWithinUnitRange(const LevelColumns& columns) {
  for (int k = 0; k < columns.n; ++k) {
    for (int g = 0; g < GoalCount; ++g) {
      if (!(columns.home[k][g] >= 0 && columns.home[k][g] <= 1)) return false;
      if (!(columns.away[k][g] >= 0 && columns.away[k][g] <= 1)) return false;
    }
  }
  return true;
}

// For one home column H: below[a] = Σ_{h<a} H[h] and above[a] = Σ_{h>a} H[h],
// so that away win ≈ Σ_a A[a]·below[a], draw ≈ Σ_a A[a]·H[a], home win ≈ Σ_a A[a]·above[a].
void TailSums(const PoissonColumn& home, double* below, double* above) {
  double sum = 0;
  for (int a = 0; a < GoalCount; ++a) {
    below[a] = sum;
    sum += home[a];
  }
  sum = 0;
  for (int a = GoalCount - 1; a >= 0; --a) {
    above[a] = sum;
    sum += home[a];
  }
}

}  // namespace

bool ScreenLevelErrors(const LevelColumns& columns, const ImpliedProbs& probs, LevelErrors& estimate,
                       LevelErrors& bound) {
  if (!ColumnsWithinUnitRange(columns)) return false;
  for (double p : {probs.home, probs.draw, probs.away}) {
    if (!(std::fabs(p) <= LargestProbability)) return false;
  }
  const int n = columns.n;
  // The away columns transposed, so the inner loops run over f and vectorise.
  double away[GoalCount][MaxGridSize];
  for (int f = 0; f < n; ++f) {
    for (int a = 0; a < GoalCount; ++a) away[a][f] = columns.away[f][a];
  }
  for (int e = 0; e < n; ++e) {
    double below[GoalCount], above[GoalCount];
    TailSums(columns.home[e], below, above);
    const PoissonColumn& home = columns.home[e];
    double homeWin[MaxGridSize] = {}, draw[MaxGridSize] = {}, awayWin[MaxGridSize] = {};
    for (int a = 0; a < GoalCount; ++a) {
      for (int f = 0; f < n; ++f) {
        homeWin[f] += away[a][f] * above[a];
        draw[f] += away[a][f] * home[a];
        awayWin[f] += away[a][f] * below[a];
      }
    }
    for (int f = 0; f < n; ++f) {
      const double error = std::fabs(homeWin[f] - probs.home) + std::fabs(draw[f] - probs.draw) +
                           std::fabs(awayWin[f] - probs.away);
      estimate[e * n + f] = error;
      bound[e * n + f] = AbsoluteSlack + RelativeSlack * error;
    }
  }
  return true;
}

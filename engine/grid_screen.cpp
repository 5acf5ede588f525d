#include "engine/grid_screen.h"

#include <array>
#include <cmath>

namespace {

// How far an estimate may lie from the exact error. The exact sums round up
// to 120 products and additions (each within 2^-53 (1 + 2^-11) relative) and
// the estimates about 32 more, all on terms that add up to at most 1: each
// sum is within 2e-14 of the other. Away win, the grid's mass less the other
// two, carries their estimates' errors and the mass's too: within 2.5e-14.
// Screening columns within 6e-15 of the exact ones move each cell's products
// by twice that, relatively, 1.2e-14 over the whole grid: 8e-14 in all, so
// the bound holds with room to spare. The rest covers the rounding of the
// errors themselves, relative to their size.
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

// A column's mass and, for each goal count a, Σ_{h>a} H[h]: with the away
// column A, home win ≈ Σ_a A[a]·above[a] and draw ≈ Σ_a A[a]·H[a].
double MassAndTails(const PoissonColumn& home, double* above) {
  double sum = 0;
  for (int a = GoalCount - 1; a >= 0; --a) {
    above[a] = sum;
    sum += home[a];
  }
  return sum;
}

// The away candidates side by side, padded with zero columns to a whole
// number of vector registers so that every row runs over the same lanes.
constexpr int Lanes = 24;
static_assert(Lanes >= MaxGridSize && Lanes % 8 == 0);

template <bool Fused>
[[gnu::always_inline]] inline double MulAdd(double a, double b, double c) {
  if constexpr (Fused) {
    return __builtin_fma(a, b, c);
  } else {
    return a * b + c;
  }
}

// The estimates and bounds of every cell. Away win is what the grid's mass,
// the product of the two columns' masses, leaves after home win and draw:
// two dot products per cell instead of three, for a rounding or two more.
template <bool Fused>
[[gnu::always_inline]] inline void EstimateLevel(const LevelColumns& columns, const ImpliedProbs& probs,
                                                 LevelErrors& estimate, LevelErrors& bound) {
  const int n = columns.n;
  alignas(64) double away[GoalCount][Lanes] = {};
  alignas(64) double awayMass[Lanes] = {};
  for (int f = 0; f < n; ++f) {
    for (int a = 0; a < GoalCount; ++a) away[a][f] = columns.away[f][a];
    for (int a = 0; a < GoalCount; ++a) awayMass[f] += columns.away[f][a];
  }
  for (int e = 0; e < n; ++e) {
    const PoissonColumn& home = columns.home[e];
    double above[GoalCount];
    const double homeMass = MassAndTails(home, above);
    alignas(64) double homeWin[Lanes] = {}, draw[Lanes] = {};
    for (int a = 0; a < GoalCount; ++a) {
      for (int f = 0; f < Lanes; ++f) {
        homeWin[f] = MulAdd<Fused>(away[a][f], above[a], homeWin[f]);
        draw[f] = MulAdd<Fused>(away[a][f], home[a], draw[f]);
      }
    }
    for (int f = 0; f < n; ++f) {
      const double awayWin = homeMass * awayMass[f] - homeWin[f] - draw[f];
      const double error = std::fabs(homeWin[f] - probs.home) + std::fabs(draw[f] - probs.draw) +
                           std::fabs(awayWin - probs.away);
      estimate[e * n + f] = error;
      bound[e * n + f] = AbsoluteSlack + RelativeSlack * error;
    }
  }
}

// The same code for the vector units a processor has; the estimates differ
// only in rounding, which the bound covers.
using EstimateFunction = void (*)(const LevelColumns&, const ImpliedProbs&, LevelErrors&, LevelErrors&);

[[gnu::target("avx512f,fma")]] void EstimateAvx512(const LevelColumns& columns, const ImpliedProbs& probs,
                                                 LevelErrors& estimate, LevelErrors& bound) {
  EstimateLevel<true>(columns, probs, estimate, bound);
}

[[gnu::target("avx2,fma")]] void EstimateAvx2(const LevelColumns& columns, const ImpliedProbs& probs,
                                            LevelErrors& estimate, LevelErrors& bound) {
  EstimateLevel<true>(columns, probs, estimate, bound);
}

void EstimatePlain(const LevelColumns& columns, const ImpliedProbs& probs, LevelErrors& estimate,
                   LevelErrors& bound) {
  EstimateLevel<false>(columns, probs, estimate, bound);
}

EstimateFunction ChosenEstimate() {
  static const EstimateFunction chosen = [] {
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("fma")) return &EstimateAvx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return &EstimateAvx2;
    return &EstimatePlain;
  }();
  return chosen;
}

}  // namespace

PoissonColumn ScreeningColumnOf(double lambda) {
  if (!(lambda >= 0 && lambda <= ScreeningLambdaLimit)) return PoissonColumnOf(lambda);
  return DoublePoissonColumn(lambda);
}

bool ScreenLevelErrors(const LevelColumns& columns, const ImpliedProbs& probs, LevelErrors& estimate,
                       LevelErrors& bound) {
  if (!ColumnsWithinUnitRange(columns)) return false;
  for (double p : {probs.home, probs.draw, probs.away}) {
    if (!(std::fabs(p) <= LargestProbability)) return false;
  }
  ChosenEstimate()(columns, probs, estimate, bound);
  return true;
}

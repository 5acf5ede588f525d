/*
 * Sums the probabilities of home win, draw and away win over a grid of scores, and searches for
 * the two goal expectations whose sums come closest to given probabilities. LiteralOutcomes works
 * out both factors in each cell, while ColumnOutcomes multiplies values from two remembered
 * columns. Both visit the cells in the same order and round at the same points. ReferenceFitCentre
 * takes either through its `outcomes` pointer.
 */
#include "tests/reference/literal_reference.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace {

Outcomes AddUp(double (*cell)(int h, int a, double x, double y), double x, double y) {
  Outcomes sums;
  for (int a = 0; a <= GoalLimit; ++a) {
    for (int h = 0; h <= GoalLimit; ++h) {
      const double q = cell(h, a, x, y);
      double& sum = h > a ? sums.homeWin : h == a ? sums.draw : sums.awayWin;
      // Each addition is made in long double and rounded to double at once. Rounding only at the
      // end, or visiting the cells in another order, could change the last bits.
      sum = static_cast<double>(static_cast<long double>(sum) + q);
    }
  }
  return sums;
}

double LiteralCell(int h, int a, double x, double y) {
  return static_cast<double>(static_cast<long double>(PoissonProb(a, y)) * PoissonProb(h, x));
}

}  // namespace

Outcomes LiteralOutcomes(double x, double y) { return AddUp(LiteralCell, x, y); }

namespace {

// PoissonProb(k, λ) for k = 0..15, remembered per λ: a fit level asks for
// the same few values again and again, and the reference would otherwise
// spend all its time in the exponential.
std::array<long double, GoalLimit + 1> ColumnFor(double lambda) {
  // One cache per thread, so no lock is needed.
  static thread_local std::unordered_map<uint64_t, std::array<long double, GoalLimit + 1>> cache;
  if (cache.size() > 4096) cache.clear();
  // The key is the exact bit pattern, so only identical values share a column.
  auto [entry, added] = cache.try_emplace(std::bit_cast<uint64_t>(lambda));
  if (added) {
    for (int k = 0; k <= GoalLimit; ++k) entry->second[k] = PoissonProb(k, lambda);
  }
  return entry->second;
}

}  // namespace

Outcomes ColumnOutcomes(double x, double y) {
  // Copies: looking up the second value may clear the cache.
  const auto home = ColumnFor(x);
  const auto away = ColumnFor(y);
  Outcomes sums;
  for (int a = 0; a <= GoalLimit; ++a) {
    for (int h = 0; h <= GoalLimit; ++h) {
      const double q = static_cast<double>(away[a] * home[h]);
      double& sum = h > a ? sums.homeWin : h == a ? sums.draw : sums.awayWin;
      sum = static_cast<double>(static_cast<long double>(sum) + q);
    }
  }
  return sums;
}

GoalExpectations ReferenceFitCentre(const ImpliedProbs& probs, int precision, OutcomesOf outcomes) {
  double centreHome = 5.0, centreAway = 5.0;
  int n = 11;
  for (int level = 0; level <= precision; ++level) {
    const double step = static_cast<double>(1.0L / std::pow(10.0L, level));
    for (int repeat = 0;; ++repeat) {
      // Cells are counted from 1, and slot 0 of each row and column stays unused.
      std::vector<double> home(n + 1), away(n + 1), error((n + 1) * (n + 1));
      double best = 1000.0;
      for (int k = 1; k <= n; ++k) {
        // For n = 11 the offset is (k - 6) steps, which puts the first grid at 0 to 10; for n = 19
        // it is (k - 10) steps, nine either way.
        const long double offset = (k - n / 2.0L - 0.5L) * step;
        home[k] = static_cast<double>(centreHome + offset);
        away[k] = static_cast<double>(centreAway + offset);
      }
      for (int e = 1; e <= n; ++e) {
        for (int f = 1; f <= n; ++f) {
          const Outcomes o = outcomes(std::fmax(home[e], 0.0), std::fmax(away[f], 0.0));
          const long double sum = (std::fabs(static_cast<long double>(o.homeWin) - probs.home) +
                                   std::fabs(static_cast<long double>(o.draw) - probs.draw)) +
                                  std::fabs(static_cast<long double>(o.awayWin) - probs.away);
          error[e * (n + 1) + f] = static_cast<double>(sum);
          if (error[e * (n + 1) + f] < best) best = error[e * (n + 1) + f];
        }
      }
      int bestE = 0, bestF = 0;
      // Goes through the cells row by row (for n = 11, i = 12 is e = 2, f = 1) and stops at the
      // first equal error, so ties go to the lower home value, then the lower away value. If no
      // error was below 1000, as with NaN, nothing matches and the centre stays.
      for (int i = 1; i <= n * n && bestE == 0; ++i) {
        const int e = (i - 1) / n + 1, f = (i - 1) % n + 1;
        if (error[e * (n + 1) + f] == best) bestE = e, bestF = f;
      }
      const int middle = (n + 1) / 2;
      // At level 1 the step is 0.1, so an error of 0.03 or less passes.
      const bool passed = 0.3L * step >= best;
      const bool repeats = !passed && bestE != 0 && best < error[middle * (n + 1) + middle] &&
                           repeat < MaxRepeats;
      if (bestE != 0) {
        centreHome = std::fmax(home[bestE], 0.0);
        centreAway = std::fmax(away[bestF], 0.0);
      }
      n = 19;
      if (!repeats) break;
    }
  }
  return {centreHome, centreAway};
}

#include "engine/grid_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "engine/expectation_fit.h"
#include "tests/engine/test_support.h"

namespace {

LevelColumns RandomColumns(std::mt19937_64& random, double low, double high) {
  std::uniform_real_distribution<double> expectation(low, high);
  LevelColumns columns;
  columns.n = MaxGridSize;
  for (int k = 0; k < columns.n; ++k) {
    columns.home[k] = PoissonColumnOf(expectation(random));
    columns.away[k] = PoissonColumnOf(expectation(random));
  }
  return columns;
}

// The search leans on the bound: every cell's exact error must lie within it
// of the estimate, for expectations over the whole range and for
// probabilities both near a real match's and far from any.
TEST(ScreenLevelErrors, TheExactErrorLiesWithinTheBound) {
  std::mt19937_64 random(7);
  const ImpliedProbs probsSets[] = {{0.75, 0.17, 0.08}, {0.3, 0.4, 0.3}, {1000, -1000, 1}, {0, 0, 0}};
  const double ranges[][2] = {{0, 11}, {0, 1e-3}, {2.13, 2.14}, {9, 11}};
  for (const auto& range : ranges) {
    const LevelColumns columns = RandomColumns(random, range[0], range[1]);
    LevelOutcomes outcomes;
    ScoreLevelOutcomes(columns, outcomes, GridKernel::Exact);
    for (const ImpliedProbs& probs : probsSets) {
      LevelErrors estimate, bound;
      ASSERT_TRUE(ScreenLevelErrors(columns, probs, estimate, bound));
      for (int cell = 0; cell < columns.n * columns.n; ++cell) {
        const double exact = CellError(outcomes[cell], probs);
        ASSERT_LE(std::fabs(exact - estimate[cell]), bound[cell] / 2)
            << "cell " << cell << " range " << range[0] << ".." << range[1];
      }
    }
  }
}

// The fit screens with columns formed in plain double arithmetic and scores
// with the extended ones; the bound must hold across the two.
TEST(ScreenLevelErrors, TheBoundHoldsForScreeningColumns) {
  std::mt19937_64 random(9);
  const ImpliedProbs probsSets[] = {{0.75, 0.17, 0.08}, {0.3, 0.4, 0.3}, {0.02, 0.08, 0.9}};
  const double ranges[][2] = {{0, 11}, {0, 1e-6}, {2.13, 2.14}, {9, 40}};
  for (const auto& range : ranges) {
    std::uniform_real_distribution<double> expectation(range[0], range[1]);
    LevelColumns exact, screening;
    exact.n = screening.n = MaxGridSize;
    for (int k = 0; k < MaxGridSize; ++k) {
      const double home = expectation(random), away = expectation(random);
      exact.home[k] = PoissonColumnOf(home);
      exact.away[k] = PoissonColumnOf(away);
      screening.home[k] = ScreeningColumnOf(home);
      screening.away[k] = ScreeningColumnOf(away);
    }
    LevelOutcomes outcomes;
    ScoreLevelOutcomes(exact, outcomes, GridKernel::Exact);
    for (const ImpliedProbs& probs : probsSets) {
      LevelErrors estimate, bound;
      ASSERT_TRUE(ScreenLevelErrors(screening, probs, estimate, bound));
      for (int cell = 0; cell < MaxGridSize * MaxGridSize; ++cell) {
        ASSERT_LE(std::fabs(CellError(outcomes[cell], probs) - estimate[cell]), bound[cell] / 2)
            << "cell " << cell << " range " << range[0] << ".." << range[1];
      }
    }
  }
}

// Within its range a screening column stays within 6e-15 of the extended one,
// relatively, or a few spacings of the smallest subnormal; beyond it, it is
// the extended column, failures included.
TEST(ScreeningColumnOf, StaysCloseToTheExtendedColumn) {
  const double lambdas[] = {0, 1e-300, 1e-20, 1e-7, 0.5, 2.1359276, 10.9999999, 77, 599.99, 600};
  for (double lambda : lambdas) {
    const PoissonColumn screening = ScreeningColumnOf(lambda), exact = PoissonColumnOf(lambda);
    for (int k = 0; k < GoalCount; ++k) {
      EXPECT_LE(std::fabs(screening[k] - exact[k]), 6e-15 * exact[k] + 1e-320) << lambda << " goal " << k;
    }
  }
  for (double lambda : {600.5, 1e300, -0.5}) {
    const PoissonColumn screening = ScreeningColumnOf(lambda), exact = PoissonColumnOf(lambda);
    for (int k = 0; k < GoalCount; ++k) EXPECT_EQ(Hex(screening[k]), Hex(exact[k])) << lambda << " goal " << k;
  }
  EXPECT_EQ(FailureOf([] { ScreeningColumnOf(-1e300); }), FailureOf([] { PoissonColumnOf(-1e300); }));
}

TEST(ScreenLevelErrors, StepsAsideWhereTheBoundDoesNotHold) {
  std::mt19937_64 random(8);
  LevelColumns columns = RandomColumns(random, 0, 5);
  LevelErrors estimate, bound;
  EXPECT_FALSE(ScreenLevelErrors(columns, {1e305, 0, 0}, estimate, bound));
  columns.home[3] = PoissonColumnOf(-0.5);  // values of both signs
  EXPECT_FALSE(ScreenLevelErrors(columns, {0.5, 0.3, 0.2}, estimate, bound));
}

}  // namespace

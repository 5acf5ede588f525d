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

TEST(ScreenLevelErrors, StepsAsideWhereTheBoundDoesNotHold) {
  std::mt19937_64 random(8);
  LevelColumns columns = RandomColumns(random, 0, 5);
  LevelErrors estimate, bound;
  EXPECT_FALSE(ScreenLevelErrors(columns, {1e305, 0, 0}, estimate, bound));
  columns.home[3] = PoissonColumnOf(-0.5);  // values of both signs
  EXPECT_FALSE(ScreenLevelErrors(columns, {0.5, 0.3, 0.2}, estimate, bound));
}

}  // namespace

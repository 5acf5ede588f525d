#include "engine/grid_sums.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "tests/engine/test_support.h"
#include "tests/reference/literal_reference.h"

namespace {

const GridKernel Kernels[] = {GridKernel::Exact, GridKernel::Portable, GridKernel::Auto};

const char* NameOf(GridKernel kernel) {
  switch (kernel) {
    case GridKernel::Exact: return "exact";
    case GridKernel::Portable: return "portable";
    default: return "auto";
  }
}

// Scores the candidates, every home value against every away value, with the
// kernel, and holds each cell's three sums to the literal evaluation.
void ExpectLiteralSums(GridKernel kernel, const std::vector<double>& home,
                       const std::vector<double>& away) {
  LevelColumns columns;
  columns.n = static_cast<int>(home.size());
  for (int k = 0; k < columns.n; ++k) {
    columns.home[k] = PoissonColumnOf(home[k]);
    columns.away[k] = PoissonColumnOf(away[k]);
  }
  LevelOutcomes outcomes;
  ScoreLevelOutcomes(columns, outcomes, kernel);
  for (int e = 0; e < columns.n; ++e) {
    for (int f = 0; f < columns.n; ++f) {
      const Outcomes expected = LiteralOutcomes(home[e], away[f]);
      const Outcomes& got = outcomes[e * columns.n + f];
      SCOPED_TRACE(testing::Message() << "x = " << Hex(home[e]) << ", y = " << Hex(away[f]));
      ASSERT_EQ(Hex(got.homeWin), Hex(expected.homeWin));
      ASSERT_EQ(Hex(got.draw), Hex(expected.draw));
      ASSERT_EQ(Hex(got.awayWin), Hex(expected.awayWin));
    }
  }
}

class GridSums : public testing::TestWithParam<GridKernel> {};

// 28 levels of 19 × 19 seeded random pairs: 10,108 expectation pairs, with
// values spread over the range the fit visits.
TEST_P(GridSums, MatchTheLiteralEvaluationOnRandomExpectations) {
  std::mt19937_64 random(20261215);
  std::uniform_real_distribution<double> expectation(0.0, 11.0);
  for (int level = 0; level < 28; ++level) {
    std::vector<double> home(MaxGridSize), away(MaxGridSize);
    for (double& x : home) x = expectation(random);
    for (double& y : away) y = expectation(random);
    ExpectLiteralSums(GetParam(), home, away);
    if (HasFatalFailure()) return;
  }
}

// Grids of every size the fit uses, and the values at the edges: zero (a
// column of one 1 and fifteen 0s), columns running into subnormal doubles,
// expectations near 11 and below 0, and the fine steps of precision 7.
TEST_P(GridSums, MatchTheLiteralEvaluationAtTheEdges) {
  const std::vector<std::vector<double>> sets = {
      {0, 1e-300, 1e-20, 1e-9, 1e-7, 2e-7, 0.5},
      {0, 0.0001, 10.9999999, 11, 10.5},
      {-0.5, -1e-3, 0, 0.25, 3},
      {2.1359275, 2.1359276, 2.1359277, 0.5076615, 0.5076616, 0.5076617, 1.0, 1.5, 2.0, 2.5, 3.0},
      {5, 4, 6, 3, 7, 2, 8, 1, 9, 0, 10, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8},
  };
  for (const auto& values : sets) {
    std::vector<double> reversed(values.rbegin(), values.rend());
    ExpectLiteralSums(GetParam(), values, reversed);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, GridSums, testing::ValuesIn(Kernels),
                         [](const testing::TestParamInfo<GridKernel>& info) { return NameOf(info.param); });

}  // namespace

/*
 * Checks the grid of score probabilities built from two goal expectations and a rho, and the
 * results drawn from it. Early tests hold single cells against hand-worked values and plain
 * Poisson products, then splits and sums over totals and goal differences. Later ones turn a grid
 * into each side's share of a line, and compare that with hand-settled rows and ladder prices.
 * Each test builds its own grids, so none depends on another having run.
 */
#include "engine/market/model_grid.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/market/line_shares.h"
#include "engine/line_pricing.h"
#include "engine/number_text.h"
#include "tests/engine/test_support.h"

namespace {

TEST(DixonColesGrid, CorrectsTheFourLowScoresOnly) {
  const double e2 = std::exp(-2.0);
  // With both expectations 1, an uncorrected cell is e^-2 / (h! a!). Rho 0.1 scales 0-0 and 1-1 by
  // 0.9, and 0-1 and 1-0 by 1.1; 2-1 keeps e^-2 / 2 and 15-0 keeps e^-2 / 15!.
  const struct {
    int home, away;
    double expected;
  } rows[] = {
      {0, 0, 0.9 * e2},     {0, 1, 1.1 * e2},     {1, 0, 1.1 * e2},
      {1, 1, 0.9 * e2},     {2, 0, e2 / 2},       {2, 1, e2 / 2},
      {3, 3, e2 / 36},      {15, 0, e2 / 1307674368000.0},
  };
  const ScoreGrid grid = DixonColesGrid(1, 1, 0.1);
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.home << "-" << row.away);
    // The ratio makes the tolerance relative: 15-0 is near 1e-13, so an absolute 1e-15 would let
    // it be off by almost 1%.
    EXPECT_NEAR(grid.at(row.home, row.away) / row.expected, 1, 1e-15);
  }
}

TEST(DixonColesGrid, WithRhoZeroIsTheWindowsGrid) {
  const ScoreGrid grid = DixonColesGrid(1.62, 0.85, 0);
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) {
      const double window = ScoreCell(PoissonProb(h, 1.62), PoissonProb(a, 0.85));
      EXPECT_NEAR(grid.at(h, a) / window, 1, 1e-14) << h << "-" << a;
    }
  }
}

TEST(DixonColesRhoRange, KeepsEveryCorrectedCellAtOrAboveZero) {
  // The low end is the larger of -1/lambda and -1/mu, the high end the smaller of 1 and 1/(lambda
  // mu). For 2 and 1.5 that is max(-0.5, -0.667) = -0.5 and min(1, 1/3) = 1/3.
  const struct {
    double lambda, mu, low, high;
  } rows[] = {{1, 1, -1, 1}, {2, 0.5, -0.5, 1}, {2, 1.5, -0.5, 1 / 3.0}, {0, 0, -INFINITY, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.lambda << ", " << row.mu);
    const RhoRange range = DixonColesRhoRange(row.lambda, row.mu);
    EXPECT_DOUBLE_EQ(range.low, row.low);
    EXPECT_DOUBLE_EQ(range.high, row.high);
    // The low end is minus infinity here, and infinity times an expectation of 0 is not a number.
    if (row.lambda == 0) continue;
    for (double rho : {range.low, range.high}) {
      const ScoreGrid grid = DixonColesGrid(row.lambda, row.mu, rho);
      for (double q : grid.cells) EXPECT_GE(q, 0);
    }
  }
}

// The columns split the grid as its masses do, at whole and half points of
// both measures, inside the grid and beyond either edge.
TEST(ColumnGrid, SplitsTheGridAsItsMassesDo) {
  const double points[] = {-40, -15.5, -15, -2, -1, -0.5, 0, 0.5, 1, 2, 2.5, 3, 14.5, 15, 29.5, 30, 31, 60};
  for (double rho : {0.0, -0.13, 0.2}) {
    const MeasureMasses masses = MassesOf(DixonColesGrid(1.9, 0.7, rho));
    const ColumnGrid columns(1.9, 0.7, rho);
    for (Market market : Markets) {
      for (double x : points) {
        SCOPED_TRACE(testing::Message() << "rho " << rho << " market " << static_cast<int>(market) << " x " << x);
        const MeasureSplit expected = SplitOf(masses, market, x), split = columns.Split(market, x);
        EXPECT_NEAR(split.above, expected.above, 1e-15);
        EXPECT_NEAR(split.at, expected.at, 1e-15);
        EXPECT_NEAR(split.below, expected.below, 1e-15);
      }
    }
  }
}

// Dixon–Coles moves mass between the low scores without moving the means.
TEST(DixonColesGrid, MovesMassBetweenTheLowScoresOnly) {
  const MeasureMasses poisson = MassesOf(DixonColesGrid(1.9, 0.7, 0));
  const MeasureMasses corrected = MassesOf(DixonColesGrid(1.9, 0.7, -0.13));
  double meanShift = 0;
  // With d = lambda mu rho P(0-0), the correction takes d from both 0-0 and 1-1 and adds d to both
  // 1-0 and 0-1, so the mean total moves by 1(2d) - 2(d) = 0.
  for (size_t i = 0; i < poisson.total.size(); ++i) meanShift += i * (corrected.total[i] - poisson.total[i]);
  EXPECT_NEAR(meanShift, 0, 1e-15);
  EXPECT_GT(corrected.difference[GoalLimit], poisson.difference[GoalLimit]);  // more draws for ρ < 0
}

// Four scores: 0-0 0.2, 1-0 0.3, 2-1 0.1, 0-2 0.4. Totals 0: 0.2, 1: 0.3,
// 2: 0.4, 3: 0.1; differences −2: 0.4, 0: 0.2, +1: 0.4.
ScoreGrid FourScores() {
  ScoreGrid grid;
  grid.at(0, 0) = 0.2;
  grid.at(1, 0) = 0.3;
  grid.at(2, 1) = 0.1;
  grid.at(0, 2) = 0.4;
  return grid;
}

TEST(LineShares, SettlesPushesAndQuarterLinesAsTheLadderPricesThem) {
  // For totals, home is the over. Pushed mass leaves the divisor, and a quarter line sums its two
  // neighbours before dividing: over 2.25 has 0.1 against 0.5 on 2 and 0.1 against 0.9 on 2.5,
  // giving 0.2 and 1.4 out of 1.6.
  const struct {
    const char* name;
    Market market;
    double line, home, away;
  } rows[] = {
      {"over 2.5", Market::Total, 2.5, 0.1, 0.9},
      {"over 2: the 0.4 on two goals pushes", Market::Total, 2, 0.1 / 0.6, 0.5 / 0.6},
      {"over 2.25: halves on 2 and 2.5", Market::Total, 2.25, 0.2 / 1.6, 1.4 / 1.6},
      {"over 1.75: halves on 1.5 and 2", Market::Total, 1.75, 0.6 / 1.6, 1.0 / 1.6},
      {"over 3.5: nothing above", Market::Total, 3.5, 0, 1},
      {"level handicap: the draw pushes", Market::Handicap, 0, 0.5, 0.5},
      {"home gives 0.5", Market::Handicap, -0.5, 0.4, 0.6},
      {"home gives 0.75: a one-goal win is half won", Market::Handicap, -0.75, 0.4 / 1.6, 1.2 / 1.6},
      {"home receives 0.25", Market::Handicap, 0.25, 1.0 / 1.8, 0.8 / 1.8},
      {"home receives 1.5", Market::Handicap, 1.5, 0.6, 0.4},
      {"home gives 20", Market::Handicap, -20, 0, 1},
  };
  const ScoreGrid grid = FourScores();
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const SideShares shares = LineShares(grid, row.market, row.line);
    EXPECT_NEAR(shares.home, row.home, 1e-15);
    EXPECT_NEAR(shares.away, row.away, 1e-15);
  }
}

TEST(LineShares, AreTheReciprocalsOfTheLaddersFairPrices) {
  const ScoreGrid grid = DixonColesGrid(1.62, 0.85, -0.1);
  const LineLadder ladder = BuildLineLadder(1.62, 0.85);
  const PriceTable prices = PriceRungs(TallyOutcomes(grid, ladder), ladder);
  for (Market market : Markets) {
    for (int row = 1; row <= MarketRowCount; ++row) {
      const std::string label(prices.row(row, PriceColumn::Label, market).text());
      SCOPED_TRACE(label);
      const std::optional<double> line = LineFromText(label);
      // Must stop the test here, since the line is dereferenced below.
      ASSERT_TRUE(line);
      const SideShares shares = LineShares(grid, market, *line);
      EXPECT_NEAR(shares.home, 1 / prices.row(row, PriceColumn::Home, market).value(), 1e-10);
      EXPECT_NEAR(shares.away, 1 / prices.row(row, PriceColumn::Away, market).value(), 1e-10);
    }
  }
}

TEST(LineShares, FailsWhenNoScoreSettlesTheLine) {
  // An empty grid has no mass on either side of the line, so there is nothing to divide the shares
  // by.
  EXPECT_EQ(FailureOf([] { LineShares(ScoreGrid{}, Market::Total, 2.5); }),
            "InvalidOperation: Invalid floating point operation");
}

TEST(TallyOutcomes, OnTheWindowsGridGivesTheSameBits) {
  ScoreGrid grid;
  const PoissonColumn home = PoissonColumnOf(2.14), away = PoissonColumnOf(0.51);
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) grid.at(h, a) = ScoreCell(home[h], away[a]);
  }
  const LineLadder ladder = BuildLineLadder(2.14, 0.51);
  const OutcomeTable fromGrid = TallyOutcomes(grid, ladder);
  const OutcomeTable window = TallyOutcomes(2.14, 0.51, ladder);
  // Comparing the bits allows no rounding difference at all, and also tells 0 from -0, which
  // comparing the doubles would not.
  for (size_t i = 0; i < window.cells.size(); ++i) EXPECT_EQ(Hex(fromGrid.cells[i]), Hex(window.cells[i])) << i;
}

}  // namespace

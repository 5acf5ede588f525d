#include "engine/poisson_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/number_text.h"
#include "tests/engine/test_support.h"

namespace {

TEST(Factorial, IsExactOverTheGoalCounts) {
  EXPECT_EQ(Factorial(0), 1);
  EXPECT_EQ(Factorial(-3), 1);
  EXPECT_EQ(Factorial(5), 120);
  EXPECT_EQ(Factorial(15), 1307674368000.0);
}

TEST(PoissonProb, FollowsTheFormulaForAnyExpectation) {
  EXPECT_EQ(PoissonProb(0, 0), 1);
  EXPECT_EQ(PoissonProb(3, 0), 0);
  EXPECT_EQ(FloatText(PoissonProb(0, 1)), "0.367879441171442");
  EXPECT_EQ(FloatText(PoissonProb(0, 2.14)), "0.117654843021779");
  EXPECT_NEAR(PoissonProb(15, 10), 0.0347180696, 5e-11);
  EXPECT_NEAR(PoissonProb(1, -0.5), -0.8243606354, 5e-11);
  // Below 0 and beyond the grid the formula still holds, with k! of 1 for k <= 0.
  EXPECT_EQ(Hex(PoissonProb(-1, 2)), Hex(PoissonProb(0, 2) / 2));
  EXPECT_NEAR(PoissonProb(20, 10), 0.0018660813139987594, 1e-18);
}

// A column shares its powers of λ between the goal counts; each value must
// still be the one PoissonProb forms on its own, and a column that leaves the
// range must fail as the first such probability does.
TEST(PoissonColumnOf, HoldsEachProbabilityBitForBit) {
  const double lambdas[] = {0, -0.0, 1e-300, 1e-7, 0.51, 1, 2.1359276, 10.9999999, 37.5,
                            600, -0.5, -3, 1e300, 1e-310, -11000, -1e300, INFINITY, NAN};
  for (double lambda : lambdas) {
    SCOPED_TRACE(testing::Message() << "lambda " << Hex(lambda));
    const std::string columnEnd = FailureOf([&] { PoissonColumnOf(lambda); });
    std::string termsEnd = "no failure";
    PoissonColumn column{};
    try {
      column = PoissonColumnOf(lambda);
    } catch (const ConversionError&) {
    }
    for (int k = 0; k < GoalCount && termsEnd == "no failure"; ++k) {
      termsEnd = FailureOf([&] { PoissonProb(k, lambda); });
      if (termsEnd == "no failure" && columnEnd == "no failure") {
        EXPECT_EQ(Hex(column[k]), Hex(PoissonProb(k, lambda))) << "k = " << k;
      }
    }
    EXPECT_EQ(columnEnd, termsEnd);
  }
}

TEST(MatchOutcomes, SumsTheGridByResult) {
  const struct {
    double x, y, home, draw, away;
  } rows[] = {
      {0, 0, 0, 1, 0},
      {1, 0, 0.6321205588, 0.3678794412, 0},
      {1.62, 0.85, 0.5558230849, 0.2478470320, 0.1963298831},
      {2.14, 0.51, 0.7535200025, 0.1715322755, 0.0749477208},
      {3, 1, 0.7750151671, 0.1311215954, 0.0938631134},
      {5, 5, 0.4360143269, 0.1278333345, 0.4360143269},
      {10, 10, 0.4079084754, 0.0890778695, 0.4079084754},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.x << ", " << row.y);
    const Outcomes o = MatchOutcomes(row.x, row.y);
    EXPECT_NEAR(o.homeWin, row.home, 5e-11);
    EXPECT_NEAR(o.draw, row.draw, 5e-11);
    EXPECT_NEAR(o.awayWin, row.away, 5e-11);
  }
}

TEST(MatchOutcomes, AnEmptySideContributesExactZeros) {
  EXPECT_EQ(MatchOutcomes(1.3, 0).awayWin, 0);
  EXPECT_EQ(MatchOutcomes(0, 1.3).homeWin, 0);
  EXPECT_EQ(Hex(MatchOutcomes(0, 0).draw), Hex(1));
}

// Home and away win are equal in exact arithmetic at 5 against 5, but their
// cells are added in different orders.
TEST(MatchOutcomes, TheOrderOfAdditionShowsInTheLastBits) {
  const Outcomes even = MatchOutcomes(5, 5);
  EXPECT_NE(Hex(even.homeWin), Hex(even.awayWin));
  EXPECT_NEAR(even.homeWin, even.awayWin, 1e-15);
  const Outcomes wide = MatchOutcomes(10, 10);
  EXPECT_NEAR(wide.homeWin + wide.draw + wide.awayWin, 0.9049, 5e-5);
}

// The sum through the extended format, as the hardware does it.
double ExtendedSum(double sum, double q) { return static_cast<double>(static_cast<Extended>(sum) + q); }

// Sums where rounding twice and rounding once part ways, their neighbours,
// the edges of the range, and many sums of grid-like cells.
TEST(AddCell, IsTheExtendedSumStoredAsADouble) {
  std::vector<std::pair<double, double>> cases = {
      {1.0, 0x1p-53 + 0x1p-66},  // the extended sum is the midpoint: to even, 1
      {1.0, 0x1p-53 - 0x1p-66},
      {1.0, 0x1p-53 + 0x1p-64},
      {1.0, 0x1p-53},
      {0x1.0000000000001p0, 0x1p-53 + 0x1p-66},
      {0.5, -0x1p-55 - 0x1p-68},  // below a power of two the spacing halves
      {0, 0},
      {-0.0, 0},
      {0, std::numeric_limits<double>::denorm_min()},
      {std::numeric_limits<double>::min(), -std::numeric_limits<double>::denorm_min()},
      {std::numeric_limits<double>::max(), std::numeric_limits<double>::max()},
      {std::numeric_limits<double>::infinity(), 1},
      {std::numeric_limits<double>::quiet_NaN(), 1},
  };
  uint64_t state = 99;
  const auto next = [&] {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return state;
  };
  for (int i = 0; i < 200000; ++i) {
    const double sum = std::ldexp(static_cast<double>(next() >> 11), -53 - static_cast<int>(next() % 8));
    double q = std::ldexp(static_cast<double>(next() >> 11), -53 - static_cast<int>(next() % 64));
    // Every fourth q is moved onto a tie of the extended sum, where the
    // error is half a double spacing to within an extended one.
    if (i % 4 == 0) {
      const double s = sum + q;
      const double half = (s - std::nextafter(s, 0.0)) / 2;
      q = (s - sum) + (i % 8 == 0 ? half : -half) + std::ldexp(half, -13) * static_cast<int>(next() % 5 - 2);
    }
    cases.emplace_back(sum, q);
  }
  for (const auto& [sum, q] : cases) {
    SCOPED_TRACE(testing::Message() << Hex(sum) << " + " << Hex(q));
    ASSERT_EQ(Hex(AddCell(sum, q)), Hex(ExtendedSum(sum, q)));
  }
  EXPECT_EQ(AddCell(1.0, 0x1p-53 + 0x1p-66), 1.0);  // once rounded it would be 1 + 2^-52
}

}  // namespace

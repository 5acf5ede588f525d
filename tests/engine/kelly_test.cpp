#include "engine/market/kelly.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/conversion_error.h"

namespace {

// A one-way side at decimal price d: win with p, lose with 1 − p. The stake
// that maximises log growth is the textbook (p·d − 1)/(d − 1).
TEST(KellyFraction, OneWaySideMeetsTheClosedForm) {
  const struct {
    double p, price;
  } rows[] = {{0.6, 2.0}, {0.55, 1.95}, {0.2, 9.5}, {0.9, 1.2}, {0.02, 60.0}, {0.5, 2.02}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "p " << row.p << " at " << row.price);
    const std::vector<SettlementOutcome> outcomes = {{row.p, row.price - 1}, {1 - row.p, -1}};
    EXPECT_NEAR(KellyFraction(outcomes), (row.p * row.price - 1) / (row.price - 1), 1e-13);
  }
}

// Handicap −0.25 at 2.0: a home win (0.5) wins 1, a draw (0.25) loses half
// the stake, an away win (0.25) loses it all. The slope of the growth,
// 0.5/(1 + f) − 0.125/(1 − f/2) − 0.25/(1 − f), is zero where
// 4f² − 7f + 1 = 0, that is f = (7 − √33)/8. The same grid at a mass of
// 0.98 (the probabilities scaled) gives the same stake.
TEST(KellyFraction, QuarterLineMatchesTheHandWorkedRoot) {
  const double expected = (7 - std::sqrt(33.0)) / 8;
  for (double mass : {1.0, 0.98}) {
    SCOPED_TRACE(mass);
    const std::vector<SettlementOutcome> outcomes = {{0.5 * mass, 1}, {0.25 * mass, -0.5}, {0.25 * mass, -1}};
    EXPECT_NEAR(KellyFraction(outcomes), expected, 1e-14);
  }
}

// Handicap −0.75 at 2.0: won by two or more (0.3) wins 1, won by one (0.3)
// wins half, anything else (0.4) loses. Slope 0.3/(1 + f) + 0.15/(1 + f/2)
// − 0.4/(1 − f) = 0 gives 10f² + 15f − 1 = 0, f = (√265 − 15)/20.
// A push adds no slope, so a whole line's push leaves the stake of the win
// and loss alone (p of the two renormalised).
TEST(KellyFraction, HalfWinsAndPushesSettleAsTheirReturns) {
  const std::vector<SettlementOutcome> halfWin = {{0.3, 1}, {0.3, 0.5}, {0.4, -1}};
  EXPECT_NEAR(KellyFraction(halfWin), (std::sqrt(265.0) - 15) / 20, 1e-14);

  const std::vector<SettlementOutcome> withPush = {{0.45, 0.9}, {0.25, 0}, {0.30, -1}};
  const double q = 0.45 / 0.75;
  EXPECT_NEAR(KellyFraction(withPush), (q * 1.9 - 1) / 0.9, 1e-13);
}

TEST(KellyFraction, NoEdgeStakesNothingAndNoWholeLossStakesAll) {
  const struct {
    const char* name;
    std::vector<SettlementOutcome> outcomes;
    double fraction;
  } rows[] = {
      {"fair coin at evens", {{0.5, 1}, {0.5, -1}}, 0},
      {"negative edge", {{0.4, 1}, {0.6, -1}}, 0},
      {"no outcomes", {}, 0},
      {"every probability zero", {{0, 1}, {0, -1}}, 0},
      {"all push", {{1, 0}}, 0},
      {"over 0.25 at 1.1: the worst is half a stake", {{0.95, 0.1}, {0.05, -0.5}}, 1},
      {"a sure win", {{1, 0.5}}, 1},
      {"a loss at probability zero is no risk", {{0.7, 0.2}, {0.3, 0}, {0, -1}}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(KellyFraction(row.outcomes), row.fraction);
  }
}

// Near the whole-stake wall the growth is steep: a long shot with a big edge
// still stakes below 1, and the slope there is zero.
TEST(KellyFraction, StaysBelowTheWholeBankrollWhenAStakeCanBeLost) {
  const std::vector<SettlementOutcome> outcomes = {{0.999, 100}, {0.001, -1}};
  const double f = KellyFraction(outcomes);
  EXPECT_NEAR(f, (0.999 * 101 - 1) / 100, 1e-12);
  EXPECT_LT(f, 1);
  const std::vector<SettlementOutcome> quarter = {{0.9, 3}, {0.05, -0.5}, {0.05, -1}};
  const double g = KellyFraction(quarter);
  ASSERT_LT(g, 1);
  EXPECT_NEAR(0.9 * 3 / (1 + 3 * g) - 0.025 / (1 - g / 2) - 0.05 / (1 - g), 0, 1e-9);
}

TEST(KellyFraction, RefusesImpossibleOutcomes) {
  const struct {
    const char* name;
    SettlementOutcome outcome;
  } rows[] = {
      {"negative probability", {-0.1, 1}},
      {"probability not a number", {NAN, 1}},
      {"infinite probability", {INFINITY, 1}},
      {"loses more than the stake", {0.5, -1.5}},
      {"net not a number", {0.5, NAN}},
      {"infinite net", {0.5, INFINITY}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<SettlementOutcome> outcomes = {{0.5, 1}, row.outcome};
    try {
      KellyFraction(outcomes);
      ADD_FAILURE() << "accepted";
    } catch (const ConversionError& error) {
      EXPECT_EQ(error.kind(), ConversionErrorKind::InvalidOperation);
    }
  }
}

// Bets staked together from one bankroll: their own Kelly stakes while the
// shares add up to 1 at most, else cut in proportion to the whole bankroll.
TEST(StakesFromBankroll, CutsSharesAboveOneToTheWholeBankroll) {
  const struct {
    const char* name;
    std::vector<double> kellies;
    double kellyFraction, bankroll;
    std::vector<double> stakes;
    bool whole;
  } rows[] = {
      {"shares below 1 are kept", {0.25, 0.25}, 1, 100, {25, 25}, false},
      {"half the Kelly stake", {0.6, 0.6}, 0.5, 100, {30, 30}, false},
      {"half the Kelly stake of shares of 2", {1, 1}, 0.5, 100, {50, 50}, true},
      {"shares of 1.2 cut to 0.5 each", {0.6, 0.6}, 1, 100, {50, 50}, true},
      {"shares of 2 cut in proportion", {1, 0.6, 0.4}, 1, 1000, {500, 300, 200}, true},
      {"nothing to stake from", {0.3}, 1, 0, {0}, false},
      {"no bets", {}, 1, 100, {}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const BankrollStakes stakes = StakesFromBankroll(row.kellies, row.kellyFraction, row.bankroll);
    ASSERT_EQ(stakes.stakes.size(), row.stakes.size());
    for (std::size_t i = 0; i < row.stakes.size(); ++i) EXPECT_NEAR(stakes.stakes[i], row.stakes[i], 1e-12);
    EXPECT_EQ(stakes.whole, row.whole);
  }
}

}  // namespace

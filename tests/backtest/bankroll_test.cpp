#include "backtest/bankroll.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Each bet is {day, Kelly share, profit per unit}; every path is worked by
// hand from a start of 100 unless the case says otherwise.
struct Case {
  const char* name;
  std::vector<StakedBet> bets;
  double kellyFraction;
  double final;
  double maxDrawdown;
  long long staked;
};

const Case Cases[] = {
    {"no bets: the start, no fall", {}, 1, 100, 0, 0},
    // 25 lost and 25 won at 1.5, both staked from the 100 before the date.
    {"two bets of one date share its bankroll", {{1, 0.25, -1}, {1, 0.25, 0.5}}, 1, 87.5, 0.125, 2},
    {"their order within the date is no matter", {{1, 0.25, 0.5}, {1, 0.25, -1}}, 1, 87.5, 0.125, 2},
    {"half the Kelly stake: 12.5 each", {{1, 0.25, -1}, {1, 0.25, 0.5}}, 0.5, 93.75, 0.0625, 2},
    // By date 150, 75, 37.5: the fall from the peak of 150. In the order
    // given it would be 50, 75, 37.5, a fall of 0.625 from the start.
    {"dates walked in order, whatever order the bets come in", {{3, 0.5, -1}, {1, 0.5, 1}, {2, 0.5, -1}}, 1, 37.5,
     0.75, 3},
    // Shares of 1.2 are cut to 0.5 each: no one stakes 120 of 100.
    {"a date's shares above 1 are cut to the whole bankroll", {{1, 0.6, 1}, {1, 0.6, -1}}, 1, 100, 0, 2},
    // Both lost: nothing left, and a share of nothing is no stake.
    {"a bankroll lost whole stakes nothing after", {{1, 0.6, -1}, {1, 0.6, -1}, {2, 0.3, 1}}, 1, 0, 1, 2},
    {"a Kelly share of 0 is no stake", {{1, 0, 1}, {2, 0.1, 1}}, 1, 110, 0, 1},
};

TEST(Bankroll, PathsWorkedByHand) {
  for (const Case& row : Cases) {
    SCOPED_TRACE(row.name);
    const BankrollPath path = WalkBankroll(row.bets, {row.kellyFraction, 100});
    EXPECT_NEAR(path.final, row.final, 1e-12);
    EXPECT_NEAR(path.maxDrawdown, row.maxDrawdown, 1e-12);
    EXPECT_EQ(path.bets, row.staked);
  }
}

TEST(Bankroll, OneDayAfterEachDateInOrder) {
  const BankrollPath path = WalkBankroll({{3, 0.5, -1}, {1, 0.5, 1}, {2, 0.5, -1}, {1, 0.25, 0}}, {1, 100});
  ASSERT_EQ(path.days.size(), 3u);
  const double expected[][2] = {{1, 150}, {2, 75}, {3, 37.5}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(path.days[i].day, expected[i][0]);
    EXPECT_DOUBLE_EQ(path.days[i].bankroll, expected[i][1]);
  }
}

// A win at a price near the largest double takes the bankroll past it: it
// stays infinite, stakes nothing more (an infinite stake's loss is no
// number), and the fall before it stands.
TEST(Bankroll, ABankrollPastTheLargestDoubleStaysInfinite) {
  const BankrollPath path = WalkBankroll({{1, 0.5, -1}, {2, 0.5, 1e308}, {3, 0.5, -1}}, {1, 100});
  EXPECT_TRUE(std::isinf(path.final) && path.final > 0);
  EXPECT_DOUBLE_EQ(path.maxDrawdown, 0.5);
  EXPECT_EQ(path.bets, 2);
  ASSERT_EQ(path.days.size(), 3u);
  EXPECT_FALSE(std::isnan(path.days[2].bankroll));
}

// Eight shares of one date that add up to 1.65, cut to the bankroll and all
// lost: summed as bankroll + Σ profit they left 1.4e-14, which the next
// date then staked. A bankroll lost whole is 0, not a rounding of it.
TEST(Bankroll, ABankrollCutToItsStakesAndLostIsExactlyZero) {
  std::vector<StakedBet> bets;
  for (const double share : {0.1, 0.2, 0.3, 0.15, 0.25, 0.35, 0.12, 0.18}) bets.push_back({1, share, -1});
  bets.push_back({2, 0.5, 1});
  const BankrollPath path = WalkBankroll(bets, {1, 100});
  EXPECT_EQ(path.final, 0);
  EXPECT_EQ(path.bets, 8);
  EXPECT_EQ(path.maxDrawdown, 1);
  ASSERT_EQ(path.days.size(), 2u);
  EXPECT_EQ(path.days[0].bankroll, 0);
}

}  // namespace

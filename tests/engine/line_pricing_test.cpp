/*
 * Checks the two steps from goal expectations to prices: TallyOutcomes adds up the score grid into
 * win, push and lose for each base line, and PriceRungs turns these into home and away prices and
 * their sum for each rung. Both take the same ladder. Some cases feed PriceRungs made-up outcomes,
 * so that its arithmetic is checked apart from the grid.
 */
#include "engine/line_pricing.h"

#include <gtest/gtest.h>

#include <array>

#include "engine/poisson_model.h"
#include "tests/engine/test_support.h"

namespace {

// Fills each market and base line alike, so that one list of expected prices serves the whole
// table.
OutcomeTable UniformOutcomes(double w, double p, double l) {
  OutcomeTable table;
  for (Market market : Markets) {
    for (int baseLine = 1; baseLine <= BaseLineCount; ++baseLine) {
      table.at(baseLine, Outcome::Win, market) = w;
      table.at(baseLine, Outcome::Push, market) = p;
      table.at(baseLine, Outcome::Lose, market) = l;
    }
  }
  return table;
}

TEST(PriceRungs, PricesEachRungFromWinPushAndLose) {
  // At rung 1 a push counts against home: 1/0.5 = 2 and 1/(0.25 + 0.25) = 2. At rung 3 it returns
  // the stake: home gets 1 + 0.25/0.5 = 1.5. Rung 2 lies between, with half the push lost: 1 +
  // (0.25 + 0.125)/0.5 = 1.75. At rung 5 the push counts for home: 1/0.75 and 1/0.25.
  const struct {
    const char *home, *away, *sum;
  } rows[] = {
      {"2", "2", "4"},
      {"1.75", "2.33333333333333", "4.08333333333333"},
      {"1.5", "3", "4.5"},
      {"1.4", "3.5", "4.9"},
      {"1.33333333333333", "4", "5.33333333333333"},
  };
  const LineLadder ladder = BuildLineLadder(1.62, 0.85);
  PriceTable prices = PriceRungs(UniformOutcomes(0.5, 0.25, 0.25), ladder);
  for (Market market : Markets) {
    for (int baseLine = 1; baseLine <= BaseLineCount; ++baseLine) {
      for (int rung = 1; rung <= RungCount; ++rung) {
        SCOPED_TRACE(testing::Message() << "market " << static_cast<int>(market) << " base line "
                                        << baseLine << " rung " << rung);
        const auto& row = rows[rung - 1];
        EXPECT_EQ(prices.at(baseLine, rung, PriceColumn::Home, market).text(), row.home);
        EXPECT_EQ(prices.at(baseLine, rung, PriceColumn::Label, market).text(),
                  ladder.label(baseLine, rung, market));
        EXPECT_EQ(prices.at(baseLine, rung, PriceColumn::Away, market).text(), row.away);
        EXPECT_EQ(prices.at(baseLine, rung, PriceColumn::Sum, market).text(), row.sum);
      }
    }
  }
}

TEST(TallyOutcomes, SumsTheGridAgainstEachBaseLine) {
  const struct {
    Market market;
    int baseLine;
    double win, push, lose;
  } rows[] = {
      {Market::Handicap, 1, 0.555823, 0.247847, 0.196330},
      {Market::Handicap, 2, 0.300137, 0.255686, 0.444177},
      {Market::Total, 1, 0.236031, 0.212438, 0.551531},
      {Market::Total, 2, 0.448469, 0.258022, 0.293509},
  };
  const OutcomeTable table = TallyOutcomes(1.62, 0.85, BuildLineLadder(1.62, 0.85));
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(row.market) << "/" << row.baseLine);
    // The tolerance is half a unit in the sixth decimal, the last one the expected values carry.
    EXPECT_NEAR(table.at(row.baseLine, Outcome::Win, row.market), row.win, 5e-7);
    EXPECT_NEAR(table.at(row.baseLine, Outcome::Push, row.market), row.push, 5e-7);
    EXPECT_NEAR(table.at(row.baseLine, Outcome::Lose, row.market), row.lose, 5e-7);
  }
  // The level handicap's win is the grid's home win, added in the same order.
  EXPECT_EQ(Hex(table.at(1, Outcome::Win, Market::Handicap)), Hex(MatchOutcomes(1.62, 0.85).homeWin));
}

// Where the first zero denominator lies decides how far pricing got.
TEST(PriceRungs, FailsAtTheFirstZeroDenominator) {
  // In the first row 0.5 + 0.3 = 0.8 puts the second total line at 0. No score has fewer than 0
  // goals, so lose is exactly 0 rather than merely small.
  const struct {
    const char* name;
    double home, away;
  } rows[] = {
      {"expectations adding up to less than 1: total line 0 has no lose", 0.5, 0.3},
      {"no home goals: the level handicap has no win", 0, 0.5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const LineLadder ladder = BuildLineLadder(row.home, row.away);
    // Tallied outside the lambda, so that a failure here can't pass for one in pricing.
    const OutcomeTable outcomes = TallyOutcomes(row.home, row.away, ladder);
    EXPECT_EQ(FailureOf([&] { PriceRungs(outcomes, ladder); }),
              "DivisionByZero: Floating point division by zero");
  }
}

TEST(PriceRungs, TinyProbabilitiesGiveExponentFormPrices) {
  // Home is 1/1e-16 = 1E16 and away 1/(0.5 + 0.5) = 1, which vanishes from the sum when it is
  // written to 15 digits.
  PriceTable prices = PriceRungs(UniformOutcomes(1e-16, 0.5, 0.5), BuildLineLadder(1.62, 0.85));
  EXPECT_EQ(prices.at(1, 1, PriceColumn::Home, Market::Handicap).text(), "1E16");
  EXPECT_EQ(prices.at(1, 1, PriceColumn::Sum, Market::Handicap).text(), "1E16");
}

}  // namespace

#include "engine/market/market_line.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/market/line_shares.h"
#include "engine/score_grid.h"

namespace {

TEST(SettleUnit, PaysWinsPushesAndSplitStakes) {
  const struct {
    const char* name;
    Market market;
    double line;
    Side side;
    double price;
    int home, away;
    double profit;
  } rows[] = {
      {"handicap whole line, home wins", Market::Handicap, 0, Side::Home, 1.9, 2, 1, 0.9},
      {"handicap whole line, push", Market::Handicap, -1, Side::Home, 1.9, 2, 1, 0},
      {"handicap whole line, away side pushes too", Market::Handicap, -1, Side::Away, 2.1, 2, 1, 0},
      {"handicap half line, home loses", Market::Handicap, -1.5, Side::Home, 1.9, 2, 1, -1},
      {"handicap half line, away wins", Market::Handicap, -1.5, Side::Away, 2.05, 2, 1, 1.05},
      {"quarter line -0.25 at a draw: half lost, half pushed", Market::Handicap, -0.25, Side::Home, 1.9, 1, 1, -0.5},
      {"quarter line -0.25 at a draw, away side: half won, half pushed", Market::Handicap, -0.25, Side::Away, 2.0, 1,
       1, 0.5},
      {"quarter line -0.75 won by one: half won, half pushed", Market::Handicap, -0.75, Side::Home, 2.0, 1, 0, 0.5},
      {"quarter line +0.75 lost by one: half lost, half pushed", Market::Handicap, 0.75, Side::Home, 2.0, 0, 1, -0.5},
      {"quarter line -0.75 won by two: all won", Market::Handicap, -0.75, Side::Home, 2.0, 2, 0, 1},
      {"total half line, over wins", Market::Total, 2.5, Side::Home, 1.8, 2, 1, 0.8},
      {"total half line, under loses", Market::Total, 2.5, Side::Away, 2.0, 2, 1, -1},
      {"total whole line, push", Market::Total, 3, Side::Away, 2.0, 2, 1, 0},
      {"total quarter 2.25 on two goals: half pushed, half lost", Market::Total, 2.25, Side::Home, 1.8, 2, 0, -0.5},
      {"total quarter 2.75 on three goals, under: half pushed, half lost", Market::Total, 2.75, Side::Away, 2.0, 1,
       2, -0.5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(SettleUnit(row.market, row.line, row.side, row.price, row.home, row.away), row.profit, 1e-12);
  }
}

// A grid small enough to price by hand: 1-0 half the time, 1-1 and 0-1 a
// quarter each. The goal difference is 1, 0 or -1; the total 1 or 2. A fair
// price is 1 / share, and a bet at it breaks even over the grid: the shares
// must agree with the settlement above.
TEST(LineShares, AreTheSharesAtWhichTheSettlementBreaksEven) {
  ScoreGrid grid;
  grid.at(1, 0) = 0.5;
  grid.at(1, 1) = 0.25;
  grid.at(0, 1) = 0.25;
  const struct {
    const char* name;
    Market market;
    double line;
    double home, away;  // 1 / the fair prices
  } rows[] = {
      // win 0.5, push 0.25, lose 0.25: (w + l) / w and (w + l) / l
      {"handicap 0", Market::Handicap, 0, 1 / 1.5, 1 / 3.0},
      // half on 0 (0.5, 0.25, 0.25), half on -0.5 (0.5, 0, 0.5): 0.875 / 0.5 and 0.875 / 0.375
      {"handicap -0.25", Market::Handicap, -0.25, 0.5 / 0.875, 0.375 / 0.875},
      // half on -1 (0, 0.5, 0.5), half on -0.5 (0.5, 0, 0.5): 0.75 / 0.25 and 0.75 / 0.5
      {"handicap -0.75", Market::Handicap, -0.75, 1 / 3.0, 1 / 1.5},
      // a half line cannot push: w and l
      {"handicap +0.5", Market::Handicap, 0.5, 0.75, 0.25},
      {"total 1.5", Market::Total, 1.5, 0.25, 0.75},
      // half on 1.5 (0.25, 0, 0.75), half on 2 (0, 0.25, 0.75): 0.875 / 0.125 and 0.875 / 0.75
      {"total 1.75", Market::Total, 1.75, 0.125 / 0.875, 0.75 / 0.875},
      {"total 2.5: over cannot win", Market::Total, 2.5, 0, 1},
  };
  const struct {
    int home, away;
    double mass;
  } scores[] = {{1, 0, 0.5}, {1, 1, 0.25}, {0, 1, 0.25}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const SideShares shares = LineShares(grid, row.market, row.line);
    EXPECT_NEAR(shares.home, row.home, 1e-15);
    EXPECT_NEAR(shares.away, row.away, 1e-15);
    const double sides[] = {shares.home, shares.away};
    for (Side side : {Side::Home, Side::Away}) {
      const double share = sides[static_cast<int>(side)];
      if (share == 0) continue;
      double expected = 0;
      for (const auto& s : scores) expected += s.mass * SettleUnit(row.market, row.line, side, 1 / share, s.home, s.away);
      EXPECT_NEAR(expected, 0, 1e-15) << "side " << static_cast<int>(side);
    }
  }
}

TEST(LineFromText, ReadsNumbersAndTheReportsQuarterLabels) {
  const struct {
    const char* text;
    std::optional<double> line;
  } rows[] = {
      {"-0.75", -0.75}, {"2.5", 2.5},     {"0", 0},          {"-0.5/1", -0.75}, {"-0/0.5", -0.25},
      {"0/0.5", 0.25},  {"0.5/1", 0.75},  {"2/2.5", 2.25},   {"-1.5/2", -1.75}, {"10/10.5", 10.25},
      {"0.3", {}},      {"1/2", {}},      {"1/0.5", {}},     {"abc", {}},       {"", {}},
      {"-0.5/", {}},    {"1e400", {}},
      // the labels the backtest reads from its data
      {"-1", -1},       {"-1.25", -1.25}, {"-", {}},         {"1/", {}},        {"a/1", {}},
      {"1/-1", {}},     {"--1", {}},      {"-1.2", {}},
      // trailing blanks read as the window reads a number
      {"1.5 ", 1.5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(LineFromText(row.text), row.line);
  }
}

}  // namespace

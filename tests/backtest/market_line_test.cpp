/*
 * Checks settlement, fair pricing and label reading against tables worked by hand, then runs both
 * kinds of model that MakeModel returns. In the model tests, odds enter as text, price() turns
 * them into probabilities and a score grid, and FairPricesAt reads a market line off that grid. A
 * failed run yields an empty result and leaves its reason in the caller's error string. The tests
 * share no changing state, so their order does not matter.
 */
#include "backtest/market_line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "backtest/match_model.h"

namespace {

// A grid small enough to price by hand: 1-0 half the time, 1-1 and 0-1 a
// quarter each. The goal difference is 1, 0 or -1; the total 1 or 2.
ScoreGrid HandGrid() {
  // The braces zero the other cells, which the pricing sums rely on. The three masses add up to
  // exactly 1.
  ScoreGrid grid{};
  grid[1][0] = 0.5;
  grid[1][1] = 0.25;
  grid[0][1] = 0.25;
  return grid;
}

TEST(SettleUnit, PaysWinsPushesAndSplitStakes) {
  const struct {
    const char* name;
    LineMarket market;
    // For a handicap this is the home team's line whichever side is bet: at -1.5 a 2-1 result
    // comes to 2 - 1.5 - 1 = -0.5, so First loses and Second wins.
    double line;
    Side side;
    double price;
    int home, away;
    // Profit per unit staked, without the stake itself. A quarter line puts half the stake on each
    // neighbouring line: for the away side of -0.25 at 2.0, a draw pushes the half on 0 and wins
    // the half on -0.5, giving (2.0 - 1) / 2 = 0.5.
    double profit;
  } rows[] = {
      {"handicap whole line, home wins", LineMarket::Handicap, 0, Side::First, 1.9, 2, 1, 0.9},
      {"handicap whole line, push", LineMarket::Handicap, -1, Side::First, 1.9, 2, 1, 0},
      {"handicap whole line, away side pushes too", LineMarket::Handicap, -1, Side::Second, 2.1, 2, 1, 0},
      {"handicap half line, home loses", LineMarket::Handicap, -1.5, Side::First, 1.9, 2, 1, -1},
      {"handicap half line, away wins", LineMarket::Handicap, -1.5, Side::Second, 2.05, 2, 1, 1.05},
      {"quarter line -0.25 at a draw: half lost, half pushed", LineMarket::Handicap, -0.25, Side::First, 1.9, 1, 1, -0.5},
      {"quarter line -0.25 at a draw, away side: half won, half pushed", LineMarket::Handicap, -0.25, Side::Second,
       2.0, 1, 1, 0.5},
      {"quarter line -0.75 won by one: half won, half pushed", LineMarket::Handicap, -0.75, Side::First, 2.0, 1, 0,
       0.5},
      {"quarter line +0.75 lost by one: half lost, half pushed", LineMarket::Handicap, 0.75, Side::First, 2.0, 0, 1,
       -0.5},
      {"quarter line -0.75 won by two: all won", LineMarket::Handicap, -0.75, Side::First, 2.0, 2, 0, 1},
      {"total half line, over wins", LineMarket::Total, 2.5, Side::First, 1.8, 2, 1, 0.8},
      {"total half line, under loses", LineMarket::Total, 2.5, Side::Second, 2.0, 2, 1, -1},
      {"total whole line, push", LineMarket::Total, 3, Side::Second, 2.0, 2, 1, 0},
      {"total quarter 2.25 on two goals: half pushed, half lost", LineMarket::Total, 2.25, Side::First, 1.8, 2, 0,
       -0.5},
      {"total quarter 2.75 on three goals, under: half pushed, half lost", LineMarket::Total, 2.75, Side::Second, 2.0,
       1, 2, -0.5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_NEAR(SettleUnit(row.market, row.line, row.side, row.price, row.home, row.away), row.profit, 1e-12);
  }
}

TEST(FairPricesAt, PricesPushesAndSplitsLikeTheLadder) {
  // With no winning mass, (w + l) / w has no finite value: the grid's totals stop at 2, so over
  // 2.5 is never paid.
  constexpr double Never = INFINITY;
  const struct {
    const char* name;
    LineMarket market;
    double line;
    double first, second;
  } rows[] = {
      // win 0.5, push 0.25, lose 0.25: (w + l) / w and (w + l) / l
      {"handicap 0", LineMarket::Handicap, 0, 1.5, 3},
      // half on 0 (0.5, 0.25, 0.25), half on -0.5 (0.5, 0, 0.5): 0.875 / 0.5 and 0.875 / 0.375
      {"handicap -0.25", LineMarket::Handicap, -0.25, 1.75, 0.875 / 0.375},
      // half on -1 (0, 0.5, 0.5), half on -0.5 (0.5, 0, 0.5): 0.75 / 0.25 and 0.75 / 0.5
      {"handicap -0.75", LineMarket::Handicap, -0.75, 3, 1.5},
      // a half line cannot push: 1 / w and 1 / l
      {"handicap +0.5", LineMarket::Handicap, 0.5, 1 / 0.75, 4},
      {"total 1.5", LineMarket::Total, 1.5, 4, 1 / 0.75},
      // half on 1.5 (0.25, 0, 0.75), half on 2 (0, 0.25, 0.75): 0.875 / 0.125 and 0.875 / 0.75
      {"total 1.75", LineMarket::Total, 1.75, 7, 0.875 / 0.75},
      {"total 2.5: over cannot win", LineMarket::Total, 2.5, Never, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const FairPrices fair = FairPricesAt(HandGrid(), row.market, row.line);
    // Infinity needs its own check, because infinity minus infinity is NaN and EXPECT_NEAR would
    // fail on it.
    if (std::isinf(row.first)) {
      EXPECT_TRUE(std::isinf(fair.first)) << fair.first;
    } else {
      EXPECT_NEAR(fair.first, row.first, 1e-12);
    }
    EXPECT_NEAR(fair.second, row.second, 1e-12);
  }
}

// A split label stands for the mean of its two parts, and a leading minus covers both: "-0.5/1" is
// -(0.5 + 1) / 2 = -0.75. In "-0/0.5" the sign has to survive the zero to give -0.25. A sign on
// the second part or a trailing space makes the label invalid.
TEST(LineOfLabel, ReadsLadderLabelsAndPlainLines) {
  const struct {
    const char* label;
    bool ok;
    double line;
  } rows[] = {
      {"-0.5/1", true, -0.75}, {"0.5/1", true, 0.75}, {"-0/0.5", true, -0.25}, {"0/0.5", true, 0.25},
      {"2/2.5", true, 2.25},   {"-1", true, -1},      {"0", true, 0},          {"-1.25", true, -1.25},
      {"2.5", true, 2.5},      {"", false, 0},        {"-", false, 0},         {"1/", false, 0},
      {"a/1", false, 0},       {"1/-1", false, 0},    {"--1", false, 0},       {"1.5 ", false, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    // No row expects 99, so a call that reports success without setting the line fails below.
    double line = 99;
    EXPECT_EQ(LineOfLabel(row.label, line), row.ok);
    if (row.ok) {
      // Exact comparison works here because multiples of a quarter have exact binary values.
      EXPECT_EQ(line, row.line);
    }
  }
}

// The calculator's own method, through the backtest's door, gives the
// window's first lines and prices: for 1.22 / 5.35 / 12.29 the report's
// first handicap row is -1.5 at 1.94 / 1.96 with a total water of 3.9.
TEST(EngineModel, AgreesWithTheWindowsReport) {
  const auto model = MakeModel(ModelSettings{});
  std::string error;
  const auto prices = model->price(MatchQuotes{{"1.22", "5.35", "12.29"}, {}, {}}, error);
  ASSERT_TRUE(prices) << error;
  EXPECT_EQ(prices->probs[0], 0.7534062927183081);
  EXPECT_EQ(prices->probs[1], 0.17180479946099736);
  EXPECT_EQ(prices->probs[2], 0.07478890782069454);
  ASSERT_TRUE(prices->firstHandicapLine);
  EXPECT_EQ(*prices->firstHandicapLine, -1.5);
  const FairPrices fair = FairPricesAt(prices->grid, LineMarket::Handicap, -1.5);
  const double sum = fair.first + fair.second;
  // Scaling both prices by one factor makes them sum to the water of 3.9 and keeps their ratio.
  // The tolerance is half a unit of the report's last decimal.
  EXPECT_NEAR(fair.first * 3.9 / sum, 1.94, 0.005);
  EXPECT_NEAR(fair.second * 3.9 / sum, 1.96, 0.005);
  // The report's first total row: 2.5 at 1.97 / 1.93.
  const FairPrices total = FairPricesAt(prices->grid, LineMarket::Total, 2.5);
  EXPECT_NEAR(total.first * 3.9 / (total.first + total.second), 1.97, 0.005);
}

TEST(EngineModel, SaysWhyARunFailed) {
  const auto model = MakeModel(ModelSettings{});
  std::string error;
  EXPECT_FALSE(model->price(MatchQuotes{{"1.22", "0", "12.29"}, {}, {}}, error));
  EXPECT_EQ(error, "Floating point division by zero.");
  EXPECT_NEAR(*model->marginFreeShare(1.9, 1.9), 0.5, 1e-15);
  // The share belongs to the first side, so the shorter price gets the larger one: 3.3 / 4.7 is
  // about 0.702.
  EXPECT_NEAR(*model->marginFreeShare(1.4, 3.3), 3.3 / 4.7, 1e-15);
}

// The market model through the same door: its grid is the model's own, and
// it fits the quotes it is told to.
TEST(MarketModel, PricesOnTheModelsGridAndFitsTheQuotesAsked) {
  ModelSettings settings;
  settings.market = MarketModelOptions{MarginMethod::Proportional, ScoreModel::DixonColes, -0.1};
  const MatchQuotes quotes{{"2.1", "3.4", "3.6"}, MarketQuote{-0.25, 1.95, 1.95}, MarketQuote{2.5, 2.0, 1.85}};
  std::string error;
  const auto prices = MakeModel(settings)->price(quotes, error);
  ASSERT_TRUE(prices) << error;
  // The direct run gets neither the handicap nor the total that quotes carries, so the exact
  // matches below hold only if quotes nobody asked to fit leave the grid alone.
  const MarketModelResult model = RunMarketModel(MarketOdds{2.1, 3.4, 3.6, {}, {}}, *settings.market);
  EXPECT_EQ(prices->grid[0][0], model.grid.at(0, 0));
  EXPECT_EQ(prices->grid[3][1], model.grid.at(3, 1));
  EXPECT_EQ(prices->probs, model.probs);

  settings.fitTotal = true;
  // Clears the fixed -0.1, so the fit to the total is not held to that value.
  settings.market->rho.reset();
  const auto fitted = MakeModel(settings)->price(quotes, error);
  ASSERT_TRUE(fitted) << error;
  const FairPrices over = FairPricesAt(fitted->grid, LineMarket::Total, 2.5);
  // A 2.5 line cannot push, so 1 / price is the over's probability. The target is 1.85 / 3.85,
  // about 0.4805, and the tolerance leaves room for a numerical fit.
  EXPECT_NEAR(1 / over.first, *MakeModel(settings)->marginFreeShare(2.0, 1.85), 1e-6);
}

TEST(MarketModel, SaysWhyItCannotPrice) {
  ModelSettings settings;
  settings.market = MarketModelOptions{MarginMethod::Additive, ScoreModel::Poisson, {}};
  std::string error;
  // The inverse odds sum to about 1.0958. Taking a third of the excess, 0.0319, from each would
  // leave the away side 0.02 - 0.0319, a negative probability.
  EXPECT_FALSE(MakeModel(settings)->price(MatchQuotes{{"1.1", "6", "50"}, {}, {}}, error));
  EXPECT_NE(error.find("additive"), std::string::npos) << error;
  // The error string still holds the previous message, so the equality below also requires this
  // failure to replace it.
  EXPECT_FALSE(MakeModel(settings)->price(MatchQuotes{{"abc", "6", "50"}, {}, {}}, error));
  EXPECT_EQ(error, "'abc' is not a valid floating point value.");
}

}  // namespace

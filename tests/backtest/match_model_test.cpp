#include "backtest/match_model.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/market/line_shares.h"

namespace {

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
  // Fair prices are 1 / share; scaled to the water they are the report's.
  const SideShares handicap = LineShares(prices->grid, Market::Handicap, -1.5);
  const double sum = 1 / handicap.home + 1 / handicap.away;
  EXPECT_NEAR(3.9 / handicap.home / sum, 1.94, 0.005);
  EXPECT_NEAR(3.9 / handicap.away / sum, 1.96, 0.005);
  // The report's first total row: 2.5 at 1.97 / 1.93.
  const SideShares total = LineShares(prices->grid, Market::Total, 2.5);
  EXPECT_NEAR(3.9 / total.home / (1 / total.home + 1 / total.away), 1.97, 0.005);
}

TEST(EngineModel, SaysWhyARunFailed) {
  const auto model = MakeModel(ModelSettings{});
  std::string error;
  EXPECT_FALSE(model->price(MatchQuotes{{"1.22", "0", "12.29"}, {}, {}}, error));
  EXPECT_EQ(error, "Floating point division by zero.");
  EXPECT_NEAR(*model->marginFreeShare(1.9, 1.9), 0.5, 1e-15);
  EXPECT_NEAR(*model->marginFreeShare(1.4, 3.3), 3.3 / 4.7, 1e-15);
}

// The market model through the same door: its grid is the model's own, and
// it fits the quotes it is told to.
TEST(MarketModel, PricesOnTheModelsGridAndFitsTheQuotesAsked) {
  ModelSettings settings;
  settings.market = MarketModelOptions{MarginMethod::Proportional, ScoreModel::DixonColes, -0.1};
  const MatchQuotes quotes{{"2.1", "3.4", "3.6"}, TwoWayQuote{-0.25, 1.95, 1.95}, TwoWayQuote{2.5, 2.0, 1.85}};
  std::string error;
  const auto prices = MakeModel(settings)->price(quotes, error);
  ASSERT_TRUE(prices) << error;
  const MarketModelResult model = RunMarketModel(MarketOdds{2.1, 3.4, 3.6, {}, {}}, *settings.market);
  EXPECT_EQ(prices->grid.cells, model.grid.cells);
  EXPECT_EQ(prices->probs, model.probs);

  settings.fitTotal = true;
  settings.market->rho.reset();
  const auto fitted = MakeModel(settings)->price(quotes, error);
  ASSERT_TRUE(fitted) << error;
  const SideShares over = LineShares(fitted->grid, Market::Total, 2.5);
  EXPECT_NEAR(over.home, *MakeModel(settings)->marginFreeShare(2.0, 1.85), 1e-6);
}

TEST(MarketModel, SaysWhyItCannotPrice) {
  ModelSettings settings;
  settings.market = MarketModelOptions{MarginMethod::Additive, ScoreModel::Poisson, {}};
  std::string error;
  EXPECT_FALSE(MakeModel(settings)->price(MatchQuotes{{"1.1", "6", "50"}, {}, {}}, error));
  EXPECT_NE(error.find("additive"), std::string::npos) << error;
  EXPECT_FALSE(MakeModel(settings)->price(MatchQuotes{{"abc", "6", "50"}, {}, {}}, error));
  EXPECT_EQ(error, "'abc' is not a valid floating point value.");
}

}  // namespace

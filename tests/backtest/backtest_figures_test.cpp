#include "backtest/backtest_figures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backtest/backtest_tally.h"
#include "tests/backtest/backtest_json.h"
#include "tests/backtest/hand_model.h"

namespace {

using Goals = std::optional<std::array<int, 2>>;
constexpr std::nullopt_t None = std::nullopt;

// Fair prices of the hand grid (1 / LineShares): handicap -0.25 1.75 /
// 2.33, -0.75 3 / 1.5, 0 1.5 / 3; total 1.5 4 / 1.33, 2 never / 1.
// At an edge of 5 per cent:
//  1  x  1-1  ah -0.25 at 1.9 / 1.9: home bet (1.9 > 1.8375), half lost on
//             -0.5 and half pushed on 0: -0.5. ou 1.5 at 4.4 / 1.25: over
//             bet (4.4 > 4.2), two goals: +3.4.
//  2  x  1-0  ah -0.75 at 3.3 / 1.4: home bet (3.3 > 3.15), pushed on -1
//             and half won on -0.5: +1.15. ou 2 at 4 / 1.2: under bet
//             (1.2 > 1.05), one goal: +0.2.
//  3  y       no home odds: skipped.
//  4  y  1-1  ah 0 at 1.6 / 3.3: both sides bet (1.6 > 1.575, 3.3 > 3.15),
//             both pushed: 0 and 0. No over/under quote.
//  5  y       no away goals: skipped.
std::vector<BacktestInput> HandFixture() {
  return {
      {{"x"}, {"2", "4", "4"}, Goals{{1, 1}}, TwoWayQuote{-0.25, 1.9, 1.9}, TwoWayQuote{1.5, 4.4, 1.25}},
      {{"x"}, {"2", "4", "4"}, Goals{{1, 0}}, TwoWayQuote{-0.75, 3.3, 1.4}, TwoWayQuote{2, 4, 1.2}},
      {{"y"}, {"", "4", "4"}, Goals{{0, 0}}, TwoWayQuote{0, 1.9, 1.9}, TwoWayQuote{2.5, 1.9, 1.9}},
      {{"y"}, {"2", "4", "4"}, Goals{{1, 1}}, TwoWayQuote{0, 1.6, 3.3}, None},
      {{"y"}, {"2", "4", "4"}, None, TwoWayQuote{0, 1.9, 1.9}, TwoWayQuote{2.5, 1.9, 1.9}},
  };
}

// Per-match errors of the first side's share, model against market:
//  ah: 1  4/7 - 1/2 = 1/14   2  1/3 - 14/47 = 5/141   4  33/49 - 2/3 = 1/147
//  ou: 1  1/4 - 25/113 = 13/452   2  0 - 3/13 (the grid never goes over 2)
// Brier: home win 0.375, draw 0.875; log loss: -ln p of what happened.
struct Expected {
  const char* name;
  double all, x, y;  // NAN: null
};

const Expected Rows[] = {
    {"rows", 5, 2, 3},
    {"skipped", 2, 0, 2},
    {"matches", 3, 2, 1},
    {"x12.brier", (0.875 + 0.375 + 0.875) / 3, (0.875 + 0.375) / 2, 0.875},
    {"x12.log_loss", (std::log(4) + std::log(2) + std::log(4)) / 3, (std::log(4) + std::log(2)) / 2, std::log(4)},
    {"ah.matches", 3, 2, 1},
    {"ah.mae", (1.0 / 14 + 5.0 / 141 + 1.0 / 147) / 3, (1.0 / 14 + 5.0 / 141) / 2, 1.0 / 147},
    {"ah.line_agreement", 1.0 / 3, 0.5, 0},
    {"ah.bets", 4, 2, 2},
    {"ah.roi", (-0.5 + 1.15 + 0 + 0) / 4, (-0.5 + 1.15) / 2, 0},
    {"ou.matches", 2, 2, 0},
    {"ou.mae", (13.0 / 452 + 3.0 / 13) / 2, (13.0 / 452 + 3.0 / 13) / 2, NAN},
    {"ou.bets", 2, 2, 0},
    {"ou.roi", (3.4 + 0.2) / 2, (3.4 + 0.2) / 2, NAN},
};

const nlohmann::ordered_json& At(const nlohmann::ordered_json& group, const std::string& name) {
  const auto dot = name.find('.');
  return dot == std::string::npos ? group.at(name) : group.at(name.substr(0, dot)).at(name.substr(dot + 1));
}

void ExpectFigure(const nlohmann::ordered_json& group, const Expected& row, double expected) {
  const nlohmann::ordered_json& value = At(group, row.name);
  if (std::isnan(expected)) {
    EXPECT_TRUE(value.is_null()) << row.name << ": " << value;
  } else {
    ASSERT_TRUE(value.is_number()) << row.name << ": " << value;
    EXPECT_NEAR(value.get<double>(), expected, 1e-12) << row.name;
  }
}

TEST(BacktestFigures, EachFigureOfAHandMadeFixture) {
  const HandModel model;
  const BacktestTally tally = RunBacktest(HandFixture(), model, 0.05, {"group"});
  const nlohmann::ordered_json json = BacktestJson(tally);
  ASSERT_EQ(json.at("groups").size(), 2u);
  EXPECT_EQ(json["groups"][0]["key"], nlohmann::ordered_json({{"group", "x"}}));
  EXPECT_EQ(json["groups"][1]["key"], nlohmann::ordered_json({{"group", "y"}}));
  for (const Expected& row : Rows) {
    ExpectFigure(json["all"], row, row.all);
    ExpectFigure(json["groups"][0], row, row.x);
    ExpectFigure(json["groups"][1], row, row.y);
  }
  EXPECT_EQ(tally.skipReasons(), (std::map<std::string, long long>{{"no odds", 1}, {"no result", 1}}));
}

TEST(BacktestFigures, CountsAreWholeNumbersAndNamesNestAsListed) {
  const HandModel model;
  const nlohmann::ordered_json all = BacktestJson(RunBacktest(HandFixture(), model, 0.05, {})).at("all");
  EXPECT_TRUE(all.at("matches").is_number_integer());
  EXPECT_TRUE(all.at("ah").at("bets").is_number_integer());
  std::vector<std::string> keys;
  for (const auto& [key, value] : all.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"rows", "skipped", "matches", "x12", "ah", "ou"}));
  EXPECT_EQ(all.at("ah").size(), 5u);
  EXPECT_EQ(all.at("ou").size(), 4u);
  EXPECT_FALSE(all.at("ou").contains("line_agreement"));
}

TEST(BacktestFigures, AHigherEdgeBetsLess) {
  const HandModel model;
  // At 20 per cent no price is high enough: the best handicap price, 3.3 at
  // a fair 3, needs 3.6; the over at 4.4 needs 4.8; the under at 1.2 needs
  // more than 1.2.
  const nlohmann::ordered_json all = BacktestJson(RunBacktest(HandFixture(), model, 0.2, {})).at("all");
  EXPECT_EQ(all["ah"]["bets"], 0);
  EXPECT_TRUE(all["ah"]["roi"].is_null());
  EXPECT_EQ(all["ou"]["bets"], 0);
}

TEST(BacktestFigures, ASkippedMatchSaysWhy) {
  const HandModel model;
  const struct {
    std::array<std::string, 3> odds;
    Goals goals;
    const char* reason;
  } rows[] = {
      {{"2", "", "4"}, Goals{{1, 0}}, "no odds"},
      {{"2", "4", "4"}, None, "no result"},
      {{"3", "3", "3"}, Goals{{1, 0}}, "not a hand-made match"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reason);
    const MatchEvaluation match = EvaluateMatch(BacktestInput{{}, row.odds, row.goals, {}, {}}, model, 0.05);
    ASSERT_TRUE(match.skipped);
    EXPECT_EQ(*match.skipped, row.reason);
  }
}

}  // namespace

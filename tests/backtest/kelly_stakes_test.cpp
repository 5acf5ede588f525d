#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "backtest/backtest_figures.h"
#include "backtest/backtest_tally.h"
#include "tests/backtest/backtest_json.h"
#include "tests/backtest/hand_model.h"

namespace {

using Goals = std::optional<std::array<int, 2>>;
const std::array<std::string, 3> HandOdds = {"2", "4", "4"};

// The hand grid: 1-0 half the time, 1-1 and 0-1 a quarter each. Each quote
// is bet on the side named (5 per cent past its fair price) and on no
// other, but for the level handicap, bet both ways; the Kelly shares:
//   over 1.5 at 4.4 (fair 4): wins on 1-1 alone, one way:
//     (p·d − 1)/(d − 1) = (0.25 · 4.4 − 1)/3.4 = 1/34
//   under 1.5 at 1.5 (fair 4/3): (0.75 · 1.5 − 1)/0.5 = 1/4
//   handicap −0.75 home at 3.3: half won on 1-0 (+1.15), lost else:
//     (0.5 · 2.15 − 1)/1.15 = 3/46
//   handicap 0 at 1.6 / 3.3: 1-1 pushes, so each side is a bet on the
//     other two scores: home (2/3 · 1.6 − 1)/0.6 = 1/9, away
//     (1/3 · 3.3 − 1)/2.3 = 1/23
//   under 2 at 1.2: 1-1 pushes and nothing loses: the whole bankroll, 1
struct ShareCase {
  const char* name;
  std::optional<TwoWayQuote> handicap, total;
  int side;
  double kelly;
};

const ShareCase Shares[] = {
    {"over 1.5 at 4.4", std::nullopt, TwoWayQuote{1.5, 4.4, 1.25}, 0, 1.0 / 34},
    {"under 1.5 at 1.5", std::nullopt, TwoWayQuote{1.5, 3, 1.5}, 1, 0.25},
    {"handicap -0.75 home at 3.3", TwoWayQuote{-0.75, 3.3, 1.4}, std::nullopt, 0, 3.0 / 46},
    {"handicap 0 home at 1.6", TwoWayQuote{0, 1.6, 3.3}, std::nullopt, 0, 1.0 / 9},
    {"handicap 0 away at 3.3", TwoWayQuote{0, 1.6, 3.3}, std::nullopt, 1, 1.0 / 23},
    {"under 2 at 1.2", std::nullopt, TwoWayQuote{2, 4, 1.2}, 1, 1},
};

TEST(KellyStakes, EachValueBetHasItsKellyShareOnTheMethodsGrid) {
  const HandModel model;
  for (const ShareCase& row : Shares) {
    SCOPED_TRACE(row.name);
    const BacktestInput input{{}, HandOdds, Goals{{1, 0}}, row.handicap, row.total};
    const MatchEvaluation match = EvaluateMatch(input, model, 0.05, nullptr, true);
    ASSERT_FALSE(match.skipped);
    const MarketCheck& check = row.handicap ? match.handicap : match.total;
    ASSERT_TRUE(check.betProfit[row.side]);
    EXPECT_NEAR(check.betKelly[row.side], row.kelly, 1e-12);
    // Without Kelly stakes asked for, none is worked out.
    const MatchEvaluation flat = EvaluateMatch(input, model, 0.05);
    EXPECT_EQ((row.handicap ? flat.handicap : flat.total).betKelly[row.side], 0);
  }
}

// Five dated matches in two groups, not in date order; each bets one side
// of a 1.5 total (over 4.4 / under 1.25: the over at 1/34; over 3 / under
// 1.5: the under at 1/4).
//   all: day 1 two unders from 100: -25 + 12.5 -> 87.5; day 2 over lost
//        -> ×33/34; day 3 under lost -> ×3/4; day 4 over won -> ×(1 + 3.4/34)
//   x:   day 1 under lost -> 75; day 2 over lost -> ×33/34
//   y:   day 1 under won -> 112.5; day 3 under lost -> 84.375; day 4 over
//        won -> 92.8125, a fall of 1/4 from 112.5 on the way
std::vector<BacktestInput> DatedFixture() {
  const TwoWayQuote over{1.5, 4.4, 1.25}, under{1.5, 3, 1.5};
  std::vector<BacktestInput> inputs = {
      {{"y"}, HandOdds, Goals{{1, 1}}, std::nullopt, over},
      {{"x"}, HandOdds, Goals{{1, 1}}, std::nullopt, under},
      {{"x"}, HandOdds, Goals{{1, 0}}, std::nullopt, over},
      {{"y"}, HandOdds, Goals{{1, 0}}, std::nullopt, under},
      {{"y"}, HandOdds, Goals{{1, 1}}, std::nullopt, under},
  };
  const int days[] = {4, 1, 2, 1, 3};
  for (std::size_t i = 0; i < inputs.size(); ++i) inputs[i].day = 18000 + days[i];
  return inputs;
}

TEST(KellyStakes, EachGroupWalksItsOwnBankrollByDate) {
  const HandModel model;
  const BacktestTally tally = RunBacktest(DatedFixture(), model, 0.05, {"group"}, {}, KellyStaking{1, 100});
  const nlohmann::ordered_json json = BacktestJson(tally);
  const double all = 87.5 * 33 / 34 * 0.75;
  const struct {
    const nlohmann::ordered_json& group;
    double final, maxDrawdown;
    long long bets;
  } rows[] = {
      {json["all"], all * 1.1, 1 - all / 100, 5},
      {json["groups"][0], 75.0 * 33 / 34, 1 - 0.75 * 33 / 34, 2},
      {json["groups"][1], 92.8125, 0.25, 3},
  };
  for (const auto& row : rows) {
    const nlohmann::ordered_json& bankroll = row.group.at("bankroll");
    EXPECT_NEAR(bankroll.at("final").get<double>(), row.final, 1e-12);
    EXPECT_NEAR(bankroll.at("max_drawdown").get<double>(), row.maxDrawdown, 1e-12);
    EXPECT_EQ(bankroll.at("bets"), row.bets);
    EXPECT_TRUE(bankroll.at("bets").is_number_integer());
  }
  // The bankroll comes after the value bets' figures, before the markets'.
  std::vector<std::string> keys;
  for (const auto& [key, value] : json["all"].items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"rows", "skipped", "matches", "x12", "ah", "ou", "bankroll"}));
}

// Half the Kelly stake, from 10: day 1 -1.25 + 0.625; then ×(1 − 1/68),
// ×(1 − 1/8), ×(1 + 3.4/68).
TEST(KellyStakes, AShareOfTheKellyStakeScalesEveryStake) {
  const HandModel model;
  const BacktestTally tally = RunBacktest(DatedFixture(), model, 0.05, {}, {}, KellyStaking{0.5, 10});
  const double expected = 9.375 * (1 - 1.0 / 68) * (1 - 1.0 / 8) * 1.05;
  EXPECT_NEAR(BacktestJson(tally)["all"]["bankroll"]["final"].get<double>(), expected, 1e-12);
}

}  // namespace

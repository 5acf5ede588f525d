#include "backtest/market_scores.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "backtest/backtest_figures.h"
#include "backtest/backtest_tally.h"
#include "tests/backtest/backtest_json.h"
#include "tests/backtest/hand_model.h"

namespace {

// HandGrid: 1-0 half the time, 1-1 and 0-1 a quarter each: home 0.5, draw
// 0.25, away 0.25; both score 0.25; odd total 0.75; 1X 0.75, 12 0.75, X2
// 0.5. Over 1.5 0.25; over 2 wins nowhere and pushes on 1-1, an expected
// share of 0.125; 1.75 is half of each, 0.1875.
MarketScoring Scoring(std::vector<double> lines) {
  MarketScoring scoring;
  for (MarketKind kind : MarketKinds) scoring.selection.add(kind);
  scoring.totalLines = std::move(lines);
  return scoring;
}

const double Ln2 = std::log(2.0), Ln4 = std::log(4.0), Ln43 = std::log(4.0 / 3);

// Worked by hand from the grid above. NAN: no log loss.
struct ScoreRow {
  const char* name;
  int home, away;
  double matchBrier, matchLogLoss, rps;
  double doubleChanceBrier, doubleChanceLogLoss;
  double bothBrier, bothLogLoss, oddBrier, oddLogLoss, correctScoreLogLoss;
  double over15, over2, over175;
};

const ScoreRow ScoreRows[] = {
    // A draw, both score, even: 1X won, 12 lost, X2 won; over 1.5 won, 2
    // pushed (0.5), 1.75 half won and half pushed (0.75).
    {"1-1", 1, 1, 0.875, Ln4, (0.25 + 0.0625) / 2, (0.0625 + 0.5625 + 0.25) / 3, (Ln43 + Ln4 + Ln2) / 3, 0.5625, Ln4,
     0.5625, Ln4, Ln4, 0.5625, 0.140625, 0.31640625},
    // A home win the grid has no cell for: no correct-score log loss.
    {"2-0", 2, 0, 0.375, Ln2, (0.25 + 0.0625) / 2, (0.0625 + 0.0625 + 0.25) / 3, (Ln43 + Ln43 + Ln2) / 3, 0.0625,
     Ln43, 0.5625, Ln4, NAN, 0.5625, 0.140625, 0.31640625},
    // An away win by three, odd: the RPS counts the miss twice.
    {"0-3", 0, 3, 0.875, Ln4, (0.25 + 0.5625) / 2, (0.5625 + 0.0625 + 0.25) / 3, (Ln4 + Ln43 + Ln2) / 3, 0.0625,
     Ln43, 0.0625, Ln43, NAN, 0.5625, 0.765625, (0.1875 - 1) * (0.1875 - 1)},
    // The grid's own likeliest score: under 1.5 and 2 won, nothing pushed.
    {"1-0", 1, 0, 0.375, Ln2, (0.25 + 0.0625) / 2, (0.0625 + 0.0625 + 0.25) / 3, (Ln43 + Ln43 + Ln2) / 3, 0.0625,
     Ln43, 0.0625, Ln43, Ln2, 0.0625, 0.015625, 0.1875 * 0.1875},
    // More goals than the grid holds a side.
    {"16-0", 16, 0, 0.375, Ln2, (0.25 + 0.0625) / 2, (0.0625 + 0.0625 + 0.25) / 3, (Ln43 + Ln43 + Ln2) / 3, 0.0625,
     Ln43, 0.5625, Ln4, NAN, 0.5625, 0.765625, (0.1875 - 1) * (0.1875 - 1)},
};

void ExpectLogLoss(const std::optional<double>& value, double expected, const char* what) {
  if (std::isnan(expected)) {
    EXPECT_FALSE(value) << what;
  } else {
    ASSERT_TRUE(value) << what;
    EXPECT_NEAR(*value, expected, 1e-12) << what;
  }
}

TEST(MarketScores, EachScoreOfAHandMadeGrid) {
  for (const ScoreRow& row : ScoreRows) {
    SCOPED_TRACE(row.name);
    const MatchScores scores = ScoreMatch(HandGrid(), Scoring({1.5, 2, 1.75}), row.home, row.away);
    EXPECT_NEAR(scores.match.brier, row.matchBrier, 1e-12);
    ExpectLogLoss(scores.match.logLoss, row.matchLogLoss, "match");
    EXPECT_NEAR(scores.rps, row.rps, 1e-12);
    EXPECT_NEAR(scores.doubleChance.brier, row.doubleChanceBrier, 1e-12);
    ExpectLogLoss(scores.doubleChance.logLoss, row.doubleChanceLogLoss, "double chance");
    EXPECT_NEAR(scores.bothScore.brier, row.bothBrier, 1e-12);
    ExpectLogLoss(scores.bothScore.logLoss, row.bothLogLoss, "both score");
    EXPECT_NEAR(scores.oddEven.brier, row.oddBrier, 1e-12);
    ExpectLogLoss(scores.oddEven.logLoss, row.oddLogLoss, "odd/even");
    ExpectLogLoss(scores.correctScoreLogLoss, row.correctScoreLogLoss, "correct score");
    ASSERT_EQ(scores.totalBriers.size(), 3u);
    EXPECT_NEAR(scores.totalBriers[0], row.over15, 1e-12);
    EXPECT_NEAR(scores.totalBriers[1], row.over2, 1e-12);
    EXPECT_NEAR(scores.totalBriers[2], row.over175, 1e-12);
  }
}

// The same grid by the lines: the home side of the draw no bet (handicap 0)
// expects 0.5 + 0.25 / 2 = 0.625 of its stake back as won; of -0.25, half
// pushed and half lost on a draw, 0.5 + 0.25 / 4 = 0.5625; the home team
// scores in 0.75 of the grid, the away team in 0.5. The goal differences
// are 1, 0 and -1 only.
TEST(MarketScores, TheLinesAreScoredAsTheMarketSettlesThem) {
  const struct {
    const char* name;
    int home, away;
    double drawNoBet, marginLogLoss, handicapQuarter, homeOver, awayOver;  // NAN: no log loss
  } rows[] = {
      // A push: half the stake counts as won; -0.25 wins a quarter.
      {"1-1", 1, 1, 0.125 * 0.125, Ln4, 0.3125 * 0.3125, 0.0625, 0.25},
      {"1-0", 1, 0, 0.375 * 0.375, Ln2, 0.4375 * 0.4375, 0.0625, 0.25},
      // A margin the grid has no mass for, and one beyond the grid's goals.
      {"2-0", 2, 0, 0.375 * 0.375, NAN, 0.4375 * 0.4375, 0.0625, 0.25},
      {"0-16", 0, 16, 0.625 * 0.625, NAN, 0.5625 * 0.5625, 0.5625, 0.25},
  };
  MarketScoring scoring = Scoring({});
  scoring.handicapLines = {-0.25};
  scoring.teamTotalLines = {0.5};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const MatchScores scores = ScoreMatch(HandGrid(), scoring, row.home, row.away);
    EXPECT_NEAR(scores.drawNoBetBrier, row.drawNoBet, 1e-12);
    ExpectLogLoss(scores.winningMarginLogLoss, row.marginLogLoss, "winning margin");
    ASSERT_EQ(scores.handicapBriers.size(), 1u);
    EXPECT_NEAR(scores.handicapBriers[0], row.handicapQuarter, 1e-12);
    ASSERT_EQ(scores.homeTotalBriers.size(), 1u);
    ASSERT_EQ(scores.awayTotalBriers.size(), 1u);
    EXPECT_NEAR(scores.homeTotalBriers[0], row.homeOver, 1e-12);
    EXPECT_NEAR(scores.awayTotalBriers[0], row.awayOver, 1e-12);
  }
}

using Goals = std::optional<std::array<int, 2>>;

// Group x: 1-1 and 2-0; group y: 0-3 and a row without odds, which is no
// match and is not scored.
std::vector<BacktestInput> Fixture() {
  return {
      {{"x"}, {"2", "4", "4"}, Goals{{1, 1}}, {}, {}},
      {{"x"}, {"2", "4", "4"}, Goals{{2, 0}}, {}, {}},
      {{"y"}, {"2", "4", "4"}, Goals{{0, 3}}, {}, {}},
      {{"y"}, {"", "4", "4"}, Goals{{0, 0}}, {}, {}},
  };
}

const nlohmann::ordered_json& At(const nlohmann::ordered_json& json, const std::vector<std::string>& path) {
  const nlohmann::ordered_json* at = &json;
  for (const std::string& part : path) at = &at->at(part);
  return *at;
}

// The figures are the means of the rows above: x of 1-1 and 2-0, y of 0-3.
struct FigureRow {
  std::vector<std::string> path;
  double all, x, y;  // NAN: null
};

const FigureRow FigureRows[] = {
    {{"markets", "matches"}, 3, 2, 1},
    {{"markets", "match", "brier"}, (0.875 + 0.375 + 0.875) / 3, (0.875 + 0.375) / 2, 0.875},
    {{"markets", "match", "rps"}, (0.15625 + 0.15625 + 0.40625) / 3, 0.15625, 0.40625},
    {{"markets", "both_score", "log_loss"}, (Ln4 + Ln43 + Ln43) / 3, (Ln4 + Ln43) / 2, Ln43},
    {{"markets", "odd_even", "brier"}, (0.5625 + 0.5625 + 0.0625) / 3, 0.5625, 0.0625},
    // Only 1-1 is on the grid: the other two are counted out, not infinite.
    {{"markets", "correct_score", "log_loss"}, Ln4, Ln4, NAN},
    {{"markets", "correct_score", "unpriced"}, 2, 1, 1},
    {{"markets", "totals", "2", "brier"}, (0.140625 + 0.140625 + 0.765625) / 3, 0.140625, 0.765625},
    {{"markets", "draw_no_bet", "brier"}, (0.015625 + 0.140625 + 0.390625) / 3, (0.015625 + 0.140625) / 2, 0.390625},
    // Only the 1-1's margin has mass.
    {{"markets", "winning_margin", "log_loss"}, Ln4, Ln4, NAN},
    {{"markets", "winning_margin", "unpriced"}, 2, 1, 1},
    {{"markets", "handicaps", "0", "brier"}, (0.015625 + 0.140625 + 0.390625) / 3, (0.015625 + 0.140625) / 2, 0.390625},
    {{"markets", "team_totals", "away", "0.5", "brier"}, 0.25, 0.25, 0.25},
};

TEST(MarketScores, FiguresAreMeansPerGroup) {
  const HandModel model;
  MarketScoring scoring = Scoring({2, 2.5});
  scoring.handicapLines = {-0.0};  // named "0", the same bet
  scoring.teamTotalLines = {0.5};
  const nlohmann::ordered_json json = BacktestJson(RunBacktest(Fixture(), model, 0.05, {"group"}, scoring));
  ASSERT_EQ(json.at("groups").size(), 2u);
  for (const FigureRow& row : FigureRows) {
    const std::string name = fmt::format("{}", fmt::join(row.path, "."));
    SCOPED_TRACE(name);
    const double expected[] = {row.all, row.x, row.y};
    const nlohmann::ordered_json* groups[] = {&json["all"], &json["groups"][0], &json["groups"][1]};
    for (int i = 0; i < 3; ++i) {
      const nlohmann::ordered_json& value = At(*groups[i], row.path);
      if (std::isnan(expected[i])) {
        EXPECT_TRUE(value.is_null()) << i << ": " << value;
      } else {
        ASSERT_TRUE(value.is_number()) << i << ": " << value;
        EXPECT_NEAR(value.get<double>(), expected[i], 1e-12) << i;
      }
    }
  }
}

// A method whose grid is sure of 1-0: every side a 1-0 loses has no mass,
// so a match that ends 1-1 has no log loss in any market of the grid, and
// one that ends 1-0 has a log loss of 0 in every one. (The 1X2 odds' own
// probabilities, which the x12 figures score, are the hand model's.)
class SureModel : public MatchModel {
 public:
  std::optional<MatchPrices> price(const MatchQuotes&, std::string&) const override {
    MatchPrices prices;
    prices.probs = {0.5, 0.25, 0.25};
    prices.grid.at(1, 0) = 1;
    return prices;
  }
  std::optional<double> marginFreeShare(double first, double second) const override {
    return second / (first + second);
  }
};

TEST(MarketScores, EveryLogLossCountsTheMatchesItLeavesOut) {
  const SureModel model;
  const std::vector<BacktestInput> inputs = {
      {{}, {"2", "4", "4"}, Goals{{1, 0}}, {}, {}},
      {{}, {"2", "4", "4"}, Goals{{1, 1}}, {}, {}},
  };
  const nlohmann::ordered_json markets =
      BacktestJson(RunBacktest(inputs, model, 0.05, {}, Scoring({2.5}))).at("all").at("markets");
  for (const char* market : {"match", "double_chance", "both_score", "odd_even", "correct_score"}) {
    SCOPED_TRACE(market);
    ASSERT_TRUE(markets.contains(market));
    EXPECT_EQ(markets[market].value("unpriced", -1), 1);
    EXPECT_NEAR(markets[market].at("log_loss").get<double>(), 0, 1e-15);
  }
}

std::vector<std::string> Keys(const nlohmann::ordered_json& json) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  return keys;
}

TEST(MarketScores, OnlyTheMarketsAskedForAreListed) {
  const HandModel model;
  const struct {
    const char* name;
    std::vector<MarketKind> asked;
    std::vector<std::string> keys;
  } rows[] = {
      {"winning margin", {MarketKind::WinningMargin}, {"matches", "winning_margin"}},
      {"both score", {MarketKind::BothScore}, {"matches", "both_score"}},
      {"totals and match", {MarketKind::Totals, MarketKind::Match}, {"matches", "match", "totals"}},
      {"all", std::vector<MarketKind>(MarketKinds.begin(), MarketKinds.end()),
       {"matches", "match", "double_chance", "draw_no_bet", "both_score", "odd_even", "correct_score",
        "winning_margin", "totals", "handicaps", "team_totals"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    MarketScoring scoring{{}, {2.25, 2.5}, {-0.5}, {1.5}};
    for (MarketKind kind : row.asked) scoring.selection.add(kind);
    const nlohmann::ordered_json all = BacktestJson(RunBacktest(Fixture(), model, 0.05, {}, scoring)).at("all");
    EXPECT_EQ(Keys(all.at("markets")), row.keys);
    if (all.at("markets").contains("totals")) {
      EXPECT_EQ(Keys(all["markets"]["totals"]), (std::vector<std::string>{"2.25", "2.5"}));
    }
  }
}

TEST(MarketScores, NoScoringLeavesTheFiguresAsTheyWere) {
  const HandModel model;
  const BacktestTally tally = RunBacktest(Fixture(), model, 0.05, {});
  EXPECT_FALSE(BacktestJson(tally).at("all").contains("markets"));
  for (const CalibrationBin& bin : tally.bothScoreCalibration()) EXPECT_EQ(bin.count, 0);
}

TEST(MarketScores, BothScoreCalibrationBinsTheGridsChance) {
  const HandModel model;
  const BacktestTally tally = RunBacktest(Fixture(), model, 0.05, {}, Scoring({2.5}));
  // Each match's chance is 0.25 (bin 2); both scored once in three.
  const CalibrationBin& bin = tally.bothScoreCalibration()[2];
  EXPECT_EQ(bin.count, 3);
  EXPECT_NEAR(bin.predictedSum, 0.75, 1e-12);
  EXPECT_NEAR(bin.observedSum, 1, 1e-12);
}

}  // namespace

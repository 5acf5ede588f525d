#include "backtest/market_scores.h"

#include <cmath>

#include "engine/market/market_line.h"

namespace {

// −ln p, or nothing for a side with no mass.
std::optional<double> LogLoss(double probability) {
  if (!(probability > 0)) return std::nullopt;
  return -std::log(probability);
}

// A two-way question on its first side, which came true or not.
QuestionScore TwoWay(double first, double second, bool firstHappened) {
  const double miss = first - (firstHappened ? 1 : 0);
  return {miss * miss, LogLoss(firstHappened ? first : second)};
}

QuestionScore MatchScore(const MarketPrices& prices, int outcome) {
  const double probs[3] = {prices.home.probability, prices.draw.probability, prices.away.probability};
  QuestionScore score;
  for (int i = 0; i < 3; ++i) {
    const double miss = probs[i] - (i == outcome ? 1 : 0);
    score.brier += miss * miss;
  }
  score.logLoss = LogLoss(probs[outcome]);
  return score;
}

// The cumulative forecast (home; home or draw) against the cumulative
// outcome, so a miss by one outcome costs less than a miss by two.
double RankedProbabilityScore(const MarketPrices& prices, int outcome) {
  const double homeMiss = prices.home.probability - (outcome == 0 ? 1 : 0);
  const double homeOrDrawMiss = prices.home.probability + prices.draw.probability - (outcome <= 1 ? 1 : 0);
  return (homeMiss * homeMiss + homeOrDrawMiss * homeOrDrawMiss) / 2;
}

// 1X, 12 and X2, each against the one outcome it leaves out; the log loss
// only when all three have one, so that every match's mean is of three.
QuestionScore DoubleChanceScore(const MarketPrices& prices, int outcome) {
  const QuestionScore questions[3] = {
      TwoWay(prices.homeDraw.probability, prices.away.probability, outcome != 2),
      TwoWay(prices.homeAway.probability, prices.draw.probability, outcome != 1),
      TwoWay(prices.drawAway.probability, prices.home.probability, outcome != 0),
  };
  QuestionScore score;
  double logLoss = 0;
  bool everyLogLoss = true;
  for (const QuestionScore& question : questions) {
    score.brier += question.brier / 3;
    if (question.logLoss) {
      logLoss += *question.logLoss / 3;
    } else {
      everyLogLoss = false;
    }
  }
  if (everyLogLoss) score.logLoss = logLoss;
  return score;
}

std::optional<double> CorrectScoreLogLoss(const ModelGrid& grid, int home, int away) {
  if (home < 0 || away < 0 || home > GoalLimit || away > GoalLimit) return std::nullopt;
  return LogLoss(grid.at(home, away));
}

// The over's share of the stake won, as settled (1 a win, 0.5 a push, a
// quarter line half of each of its halves), for a total of `goals`.
double OverResult(double line, int goals) { return (SettleUnit(Market::Total, line, Side::Home, 2, goals, 0) + 1) / 2; }

// (expected over share − over share won)² at `line`, the expectation taken
// over the grid's totals.
double TotalBrier(const MeasureMasses& masses, double line, int goals) {
  double expected = 0;
  for (int total = 0; total < static_cast<int>(masses.total.size()); ++total) {
    expected += masses.total[total] * OverResult(line, total);
  }
  const double miss = expected - OverResult(line, goals);
  return miss * miss;
}

}  // namespace

MatchScores ScoreMatch(const ModelGrid& grid, const MarketScoring& scoring, int home, int away) {
  const MarketPrices prices = PriceMarkets(grid, MarketLines{});
  const int outcome = home > away ? 0 : home == away ? 1 : 2;
  MatchScores scores;
  scores.match = MatchScore(prices, outcome);
  scores.rps = RankedProbabilityScore(prices, outcome);
  scores.bothScoreChance = prices.bothScoreYes.probability;
  scores.bothScored = home > 0 && away > 0;
  scores.bothScore = TwoWay(prices.bothScoreYes.probability, prices.bothScoreNo.probability, scores.bothScored);
  scores.oddEven = TwoWay(prices.oddGoals.probability, prices.evenGoals.probability, (home + away) % 2 == 1);
  scores.doubleChance = DoubleChanceScore(prices, outcome);
  scores.correctScoreLogLoss = CorrectScoreLogLoss(grid, home, away);
  const MeasureMasses masses = MassesOf(grid);
  for (double line : scoring.totalLines) scores.totalBriers.push_back(TotalBrier(masses, line, home + away));
  return scores;
}

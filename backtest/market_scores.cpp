#include "backtest/market_scores.h"

#include <algorithm>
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

std::optional<double> CorrectScoreLogLoss(const ScoreGrid& grid, int home, int away) {
  if (home < 0 || away < 0 || home > GoalLimit || away > GoalLimit) return std::nullopt;
  return LogLoss(grid.at(home, away));
}

// The first side's share of the stake won, as settled (1 a win, 0.5 a
// push, a quarter line half of each of its halves): the over for a total of
// `x` goals, the home side for a goal difference of `x`.
double FirstResult(Market market, double line, int x) {
  const double unit = market == Market::Total ? SettleUnit(market, line, Side::Home, 2, x, 0)
                                              : SettleUnit(market, line, Side::Home, 2, std::max(x, 0), std::max(-x, 0));
  return (unit + 1) / 2;
}

// (expected first share − first share won)² at `line`, the expectation
// taken over `mass`, the grid's mass by the measure from `lowest` up.
template <std::size_t N>
double LineBrier(const std::array<double, N>& mass, int lowest, Market market, double line, int x) {
  double expected = 0;
  for (std::size_t i = 0; i < N; ++i) expected += mass[i] * FirstResult(market, line, lowest + static_cast<int>(i));
  const double miss = expected - FirstResult(market, line, x);
  return miss * miss;
}

// The grid's mass by the goals of one team.
std::array<double, GoalCount> TeamMass(const ScoreGrid& grid, bool homeTeam) {
  std::array<double, GoalCount> mass{};
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) mass[homeTeam ? h : a] += grid.at(h, a);
  }
  return mass;
}

std::optional<double> WinningMarginLogLoss(const MeasureMasses& masses, int difference) {
  if (difference < -GoalLimit || difference > GoalLimit) return std::nullopt;
  return LogLoss(masses.difference[difference + GoalLimit]);
}

// The lines of the handicaps and of each team's totals, and the draw no bet.
void ScoreLines(MatchScores& scores, const ScoreGrid& grid, const MeasureMasses& masses,
                const MarketScoring& scoring, int home, int away) {
  scores.drawNoBetBrier = LineBrier(masses.difference, -GoalLimit, Market::Handicap, 0, home - away);
  for (double line : scoring.handicapLines) {
    scores.handicapBriers.push_back(LineBrier(masses.difference, -GoalLimit, Market::Handicap, line, home - away));
  }
  const std::array<double, GoalCount> homeMass = TeamMass(grid, true), awayMass = TeamMass(grid, false);
  for (double line : scoring.teamTotalLines) {
    scores.homeTotalBriers.push_back(LineBrier(homeMass, 0, Market::Total, line, home));
    scores.awayTotalBriers.push_back(LineBrier(awayMass, 0, Market::Total, line, away));
  }
}

}  // namespace

MatchScores ScoreMatch(const ScoreGrid& grid, const MarketScoring& scoring, int home, int away) {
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
  for (double line : scoring.totalLines) {
    scores.totalBriers.push_back(LineBrier(masses.total, 0, Market::Total, line, home + away));
  }
  scores.winningMarginLogLoss = WinningMarginLogLoss(masses, home - away);
  ScoreLines(scores, grid, masses, scoring, home, away);
  return scores;
}

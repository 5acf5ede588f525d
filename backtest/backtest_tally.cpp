/*
 * Folds evaluated matches, one at a time, into running sums, calibration bins and lists of bets.
 * RunBacktest evaluates each input and passes it to add, which runs the same AddMatch on the total
 * and, when there are group columns, on the match's group. Sums and counts are kept rather than
 * means; MeanOf divides them later. The total must be updated first, as its row count then numbers
 * the match's bets.
 */
#include "backtest/backtest_tally.h"

#include <algorithm>
#include <cmath>

namespace {

void AddToBin(Calibration& calibration, double predicted, double observed) {
  // Truncation picks the bin: 0.37 goes to bin 3, and 1.0, which would give 10, is clamped into
  // the last bin, 9.
  const int bin = std::clamp(static_cast<int>(predicted * CalibrationBinCount), 0, CalibrationBinCount - 1);
  ++calibration[bin].count;
  calibration[bin].predictedSum += predicted;
  calibration[bin].observedSum += observed;
}

// Σ (p - outcome)² over home, draw and away.
double BrierScore(const MatchEvaluation& match) {
  // With 0.5, 0.3 and 0.2 and a home win (outcome 0) this is 0.25 + 0.09 + 0.04 = 0.38.
  double score = 0;
  for (int i = 0; i < 3; ++i) {
    const double miss = match.probs[i] - (i == match.outcome ? 1 : 0);
    score += miss * miss;
  }
  return score;
}

void AddMarket(MarketTally& tally, const MarketCheck& check) {
  if (!check.quoted) return;
  ++tally.matches;
  tally.absErrorSum += std::fabs(check.modelShare - check.marketShare);
  if (check.lineAgrees) ++tally.agreements;
  for (const auto& profit : check.betProfit) {
    if (!profit) continue;
    ++tally.bets;
    tally.profit += *profit;
  }
}

void AddScore(ScoreSum& sum, const QuestionScore& score) {
  sum.brierSum += score.brier;
  // The Brier is already added; a missing log loss leaves both its sum and its count alone, so its
  // mean is over fewer matches.
  if (!score.logLoss) return;
  ++sum.logLossCount;
  sum.logLossSum += *score.logLoss;
}

// One match's Brier at each line into the sums of the lines.
void AddLines(std::vector<double>& sums, const std::vector<double>& briers) {
  // The first match grows the sums from empty with zeros; after that the size must not change, so
  // every match has to carry the same lines in the same order.
  sums.resize(briers.size());
  for (std::size_t i = 0; i < briers.size(); ++i) sums[i] += briers[i];
}

void AddScores(MarketScoreTally& tally, const MatchScores& scores) {
  ++tally.matches;
  AddScore(tally.match, scores.match);
  tally.rpsSum += scores.rps;
  AddScore(tally.bothScore, scores.bothScore);
  AddScore(tally.oddEven, scores.oddEven);
  AddScore(tally.doubleChance, scores.doubleChance);
  AddScore(tally.correctScore, {0, scores.correctScoreLogLoss});
  AddScore(tally.winningMargin, {0, scores.winningMarginLogLoss});
  tally.drawNoBetBrierSum += scores.drawNoBetBrier;
  AddLines(tally.totalBrierSums, scores.totalBriers);
  AddLines(tally.handicapBrierSums, scores.handicapBriers);
  AddLines(tally.homeTotalBrierSums, scores.homeTotalBriers);
  AddLines(tally.awayTotalBrierSums, scores.awayTotalBriers);
}

void AddMatch(GroupTally& group, const MatchEvaluation& match) {
  ++group.rows;
  if (match.skipped) {
    ++group.skipped;
    return;
  }
  ++group.matches;
  group.brierSum += BrierScore(match);
  group.logLossSum += -std::log(match.probs[match.outcome]);
  AddMarket(group.handicap, match.handicap);
  AddMarket(group.total, match.total);
  if (match.scores) AddScores(group.markets, *match.scores);
}

void KeepBets(std::vector<PlacedBet>& bets, long long row, const MarketCheck& check) {
  for (const auto& profit : check.betProfit) {
    if (profit) bets.push_back({row, *profit});
  }
}

void KeepStakes(std::vector<StakedBet>& bets, int day, const MarketCheck& check) {
  for (int side = 0; side < 2; ++side) {
    if (check.betProfit[side]) bets.push_back({day, check.betKelly[side], *check.betProfit[side]});
  }
}

}  // namespace

BacktestTally::BacktestTally(std::vector<std::string> groupColumns, std::optional<MarketScoring> scoring,
                             std::optional<KellyStaking> staking)
    : m_groupColumns(std::move(groupColumns)), m_scoring(std::move(scoring)), m_staking(staking) {}

void BacktestTally::add(const MatchEvaluation& match) {
  AddMatch(m_all, match);
  // The first row of a key creates its group with zero sums, even when that row is skipped.
  GroupTally* group = m_groupColumns.empty() ? nullptr : &m_groups[match.key];
  if (group) AddMatch(*group, match);
  if (m_staking && !match.skipped) {
    for (GroupTally* tally : {&m_all, group}) {
      if (!tally) continue;
      KeepStakes(tally->stakedBets, match.day, match.handicap);
      KeepStakes(tally->stakedBets, match.day, match.total);
    }
  }
  if (match.skipped) {
    ++m_skipReasons[*match.skipped];
    return;
  }
  for (int i = 0; i < 3; ++i) AddToBin(m_outcomes[i], match.probs[i], i == match.outcome ? 1 : 0);
  if (match.total.quoted) {
    AddToBin(m_over, match.total.modelShare, match.total.firstResult);
    AddToBin(m_marketOver, match.total.marketShare, match.total.firstResult);
  }
  if (match.scores) AddToBin(m_bothScore, match.scores->bothScoreChance, match.scores->bothScored ? 1 : 0);
  // AddMatch has already counted this row, so the first one is row 1, and skipped rows use up
  // numbers too.
  KeepBets(m_handicapBets, m_all.rows, match.handicap);
  KeepBets(m_totalBets, m_all.rows, match.total);
}

std::optional<double> MeanOf(double sum, long long count) {
  // Avoids 0 / 0, which would be NaN; a sum that has overflowed to infinity is returned as
  // infinity.
  if (count == 0) return std::nullopt;
  return sum / static_cast<double>(count);
}

BacktestTally RunBacktest(const std::vector<BacktestInput>& inputs, const MatchModel& model, double edge,
                          const std::vector<std::string>& groupColumns,
                          const std::optional<MarketScoring>& scoring,
                          const std::optional<KellyStaking>& staking) {
  BacktestTally tally(groupColumns, scoring, staking);
  // Points into the caller's optional, or is null for no scoring, so each match is evaluated with
  // the same lines the tally was built with.
  const MarketScoring* scored = scoring ? &*scoring : nullptr;
  for (const BacktestInput& input : inputs) {
    tally.add(EvaluateMatch(input, model, edge, scored, staking.has_value()));
  }
  return tally;
}

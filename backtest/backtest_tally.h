#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "backtest/bankroll.h"
#include "backtest/match_evaluation.h"

// The running sums of a backtest, for all matches and per group, and what
// the charts need: calibration bins and the value bets in the order they were
// placed. Matches are added in input order, so the sums, and every figure
// made from them, do not depend on how many threads priced the rows.

struct MarketTally {
  long long matches = 0;
  double absErrorSum = 0;  // of model share - market share
  long long agreements = 0;
  long long bets = 0;
  double profit = 0;
};

// The sums of one question's scores: Brier over every match scored, log
// loss over those whose outcome the grid gave some mass.
struct ScoreSum {
  double brierSum = 0;
  long long logLossCount = 0;
  double logLossSum = 0;
};

// The sums of the markets' scores (market_scores.h) over the matches scored.
struct MarketScoreTally {
  long long matches = 0;
  ScoreSum match, bothScore, oddEven, doubleChance, correctScore, winningMargin;
  double rpsSum = 0, drawNoBetBrierSum = 0;
  // One per line scored.
  std::vector<double> totalBrierSums, handicapBrierSums, homeTotalBrierSums, awayTotalBrierSums;
};

struct GroupTally {
  long long rows = 0, skipped = 0, matches = 0;
  double brierSum = 0, logLossSum = 0;
  MarketTally handicap, total;
  MarketScoreTally markets;
  // The value bets as the bankroll takes them, in input order; only when
  // the tally stakes by Kelly.
  std::vector<StakedBet> stakedBets;
};

// Predicted probabilities in ten bins of width 0.1, each with the mean
// prediction and the share of times it came true.
struct CalibrationBin {
  long long count = 0;
  double predictedSum = 0, observedSum = 0;
};
constexpr int CalibrationBinCount = 10;
using Calibration = std::array<CalibrationBin, CalibrationBinCount>;

// One value bet: the data row it was placed on (1 for the first) and its
// profit.
struct PlacedBet {
  long long row = 0;
  double profit = 0;
};

class BacktestTally {
 public:
  // With `scoring`, every match's grid is expected to have been scored by
  // it, and the figures list the markets' scores. With `staking`, every
  // match is expected to carry its bets' Kelly shares and its date, and the
  // figures list each group's bankroll.
  explicit BacktestTally(std::vector<std::string> groupColumns, std::optional<MarketScoring> scoring = {},
                         std::optional<KellyStaking> staking = {});

  void add(const MatchEvaluation& match);

  const std::vector<std::string>& groupColumns() const { return m_groupColumns; }
  const std::optional<MarketScoring>& scoring() const { return m_scoring; }
  const std::optional<KellyStaking>& staking() const { return m_staking; }
  const GroupTally& all() const { return m_all; }
  // Ordered by key; empty when there are no group columns.
  const std::map<std::vector<std::string>, GroupTally>& groups() const { return m_groups; }
  // Skipped rows by reason.
  const std::map<std::string, long long>& skipReasons() const { return m_skipReasons; }
  // Home, draw and away probabilities against the outcome.
  const std::array<Calibration, 3>& outcomeCalibration() const { return m_outcomes; }
  // The method's over share, and the market's, against the over side's result.
  const Calibration& overCalibration() const { return m_over; }
  const Calibration& marketOverCalibration() const { return m_marketOver; }
  // The grid's chance that both teams score against whether they did; empty
  // bins unless the markets are scored.
  const Calibration& bothScoreCalibration() const { return m_bothScore; }
  // Each value bet, in the order placed: handicap, total.
  const std::vector<PlacedBet>& bets(Market market) const {
    return market == Market::Handicap ? m_handicapBets : m_totalBets;
  }

 private:
  std::vector<std::string> m_groupColumns;
  std::optional<MarketScoring> m_scoring;
  std::optional<KellyStaking> m_staking;
  GroupTally m_all;
  std::map<std::vector<std::string>, GroupTally> m_groups;
  std::map<std::string, long long> m_skipReasons;
  std::array<Calibration, 3> m_outcomes{};
  Calibration m_over{}, m_marketOver{}, m_bothScore{};
  std::vector<PlacedBet> m_handicapBets, m_totalBets;
};

// A mean, or nothing for no cases.
std::optional<double> MeanOf(double sum, long long count);

// Checks every match of `inputs` with `model`, one after the other, scores
// its grid too with `scoring`, and stakes its bets by `staking`.
BacktestTally RunBacktest(const std::vector<BacktestInput>& inputs, const MatchModel& model, double edge,
                          const std::vector<std::string>& groupColumns,
                          const std::optional<MarketScoring>& scoring = {},
                          const std::optional<KellyStaking>& staking = {});

#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/market/markets.h"
#include "engine/market/model_grid.h"

// How well a method's score grid forecast what the final score settles:
// proper scores of the markets PriceMarkets reads off that grid, one match
// at a time. They say how good the method's grid is as a forecast, with no
// market price involved, so two methods can be compared on the same matches.
//
// A two-way question (both teams score, odd total, a double chance, over at
// a line) is scored on its first side: Brier (p − o)², 0 to 1, and log loss
// −ln of the probability of the side that came true. The 1X2 is scored as
// the x12 figures score it (Brier summed over the three outcomes, 0 to 2)
// and by its ranked probability score: the mean of the squared misses of
// the cumulative home and home-or-draw probabilities, 0 to 1, which holds
// a draw forecast nearer to a home win than an away win is. A double chance
// is the three questions 1X, 12 and X2 of one match, averaged into one score
// per match. The correct score and the winning margin (the goal difference,
// −15 to 15) have only a log loss. The lines are scored as the market
// settles them: a total, a handicap, a team's total and the draw no bet
// (the handicap 0 of the home team) at each line by Brier of the first
// side's expected share of the stake won (a push returns half, a quarter
// line averages its two halves) against the share it did win.
//
// The grid's mass sits a hair below 1, and its probabilities are used as
// they are. A side the grid gives no mass that came true would have an
// infinite log loss; that match is left out of that log loss (and counted
// by `unpriced`) rather than turning the whole mean into infinity.

// What a backtest scores, when it scores the markets: the markets chosen by
// name and the lines of the totals, the handicaps (the home team's) and
// each team's totals.
struct MarketScoring {
  MarketSelection selection;
  std::vector<double> totalLines, handicapLines, teamTotalLines;
};

// One match's score of one question: its Brier score and its log loss, the
// latter empty where the side that came true had no mass.
struct QuestionScore {
  double brier = 0;
  std::optional<double> logLoss;
};

struct MatchScores {
  QuestionScore match;  // 1X2
  double rps = 0;
  QuestionScore bothScore, oddEven, doubleChance;
  double bothScoreChance = 0;  // the grid's, for the calibration chart
  bool bothScored = false;
  std::optional<double> correctScoreLogLoss;
  double drawNoBetBrier = 0;  // of the home side
  std::optional<double> winningMarginLogLoss;
  // One per line asked for, in that order: over, home, and each team's over.
  std::vector<double> totalBriers, handicapBriers, homeTotalBriers, awayTotalBriers;
};

// The scores of the grid against a final score of `home` and `away` goals.
// Cannot fail; a score beyond the grid's 15 goals a side has no mass and so
// no correct-score log loss, nor a winning-margin one beyond 15 goals.
//   grid 1-0 0.5, 1-1 0.25, 0-1 0.25; final 1-1:
//     match brier 0.875, log loss ln 4, rps ((0.5-0)² + (0.75-1)²) / 2 = 0.15625
//     both score brier (0.25-1)² = 0.5625, log loss ln 4
//     total 1.5 brier (0.25-1)² = 0.5625
//     draw no bet (0.5 + 0.25/2 - 0.5)² = 0.015625, winning margin log loss ln 4
MatchScores ScoreMatch(const ScoreGrid& grid, const MarketScoring& scoring, int home, int away);

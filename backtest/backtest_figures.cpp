/*
 * Builds the ordered list of figures a backtest reports, each a path and a function that reads its
 * value from a GroupTally. BacktestFigures starts with the fixed figures, then appends the
 * bankroll's and the markets' when the tally has those settings. No value is worked out while the
 * list is built, so one list serves the total and every group alike. The functions capture copies,
 * not references to the tally, so the list can outlive it.
 */
#include "backtest/backtest_figures.h"

#include <fmt/format.h>

namespace {

// A count is present even at 0, unlike a mean, which MeanOf leaves empty for no cases.
std::optional<double> Count(long long count) { return static_cast<double>(count); }

std::vector<Figure> CheckFigures() {
  // Each mean is divided by its own count: the errors under ah and ou by the matches quoted in
  // that market, roi by the bets placed. Profits of 0.9 and -1 make a roi of -0.1 / 2 = -0.05.
  // Figures that share a first name must stay next to each other here.
  return {
      {{"rows"}, true, [](const GroupTally& g) { return Count(g.rows); }},
      {{"skipped"}, true, [](const GroupTally& g) { return Count(g.skipped); }},
      {{"matches"}, true, [](const GroupTally& g) { return Count(g.matches); }},
      {{"x12", "brier"}, false, [](const GroupTally& g) { return MeanOf(g.brierSum, g.matches); }},
      {{"x12", "log_loss"}, false, [](const GroupTally& g) { return MeanOf(g.logLossSum, g.matches); }},
      {{"ah", "matches"}, true, [](const GroupTally& g) { return Count(g.handicap.matches); }},
      {{"ah", "mae"}, false, [](const GroupTally& g) { return MeanOf(g.handicap.absErrorSum, g.handicap.matches); }},
      {{"ah", "line_agreement"}, false,
       [](const GroupTally& g) { return MeanOf(static_cast<double>(g.handicap.agreements), g.handicap.matches); }},
      {{"ah", "bets"}, true, [](const GroupTally& g) { return Count(g.handicap.bets); }},
      {{"ah", "roi"}, false, [](const GroupTally& g) { return MeanOf(g.handicap.profit, g.handicap.bets); }},
      {{"ou", "matches"}, true, [](const GroupTally& g) { return Count(g.total.matches); }},
      {{"ou", "mae"}, false, [](const GroupTally& g) { return MeanOf(g.total.absErrorSum, g.total.matches); }},
      {{"ou", "bets"}, true, [](const GroupTally& g) { return Count(g.total.bets); }},
      {{"ou", "roi"}, false, [](const GroupTally& g) { return MeanOf(g.total.profit, g.total.bets); }},
  };
}

using ScoreOf = const ScoreSum& (*)(const MarketScoreTally&);

// A log loss under "markets" and, beside it, how many matches it leaves
// out: a side that came true with no mass has no finite log loss, and a
// mean without them would look better than the method is.
void AddLogLoss(std::vector<Figure>& figures, const char* market, ScoreOf score) {
  figures.push_back({{"markets", market, "log_loss"}, false, [score](const GroupTally& g) {
                       return MeanOf(score(g.markets).logLossSum, score(g.markets).logLossCount);
                     }});
  // The matches that AddScore found no log loss for: of 10 scored with 8 log losses, the mean
  // above is over 8 and this is 2.
  figures.push_back({{"markets", market, "unpriced"}, true, [score](const GroupTally& g) {
                       return Count(g.markets.matches - score(g.markets).logLossCount);
                     }});
}

// A two-way question's Brier and log loss under "markets".
void AddQuestion(std::vector<Figure>& figures, const char* market, ScoreOf score) {
  // The Brier is divided by all the matches scored, since AddScore adds it even when the log loss
  // is missing. The match result comes through here too, with its Brier summed over three
  // outcomes.
  figures.push_back({{"markets", market, "brier"}, false, [score](const GroupTally& g) {
                       return MeanOf(score(g.markets).brierSum, g.markets.matches);
                     }});
  AddLogLoss(figures, market, score);
}

using LineSumsOf = const std::vector<double>& (*)(const MarketScoreTally&);

// The name of a line in a figure's path: its value, shortest, and 0 for −0,
// a handicap that is the same bet.
std::string LineName(double line) { return fmt::format("{}", line == 0 ? 0.0 : line); }

// A Brier per line under `path`: "totals.2.25.brier".
void AddLines(std::vector<Figure>& figures, const std::vector<std::string>& path, const std::vector<double>& lines,
              LineSumsOf sums) {
  // Index i ties a line to its sum: the tally keeps its sums in the order the lines were scored,
  // so the list passed here must be the one the matches were scored with.
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> name = path;
    name.push_back(LineName(lines[i]));
    name.push_back("brier");
    // A group with no match scored has no sums yet.
    figures.push_back({name, false, [i, sums](const GroupTally& g) -> std::optional<double> {
                         // Without this test a group made only of skipped rows would be read past
                         // the end of an empty vector.
                         if (i >= sums(g.markets).size()) return std::nullopt;
                         return MeanOf(sums(g.markets)[i], g.markets.matches);
                       }});
  }
}

// The figures of the markets a grid answers with one question or one list
// of scores, for those asked for, in the order of MarketKinds.
void AddGridFigures(std::vector<Figure>& figures, const MarketSelection& asked) {
  // The tally adds up these questions whatever was asked for; the selection decides here only
  // which of them are listed.
  if (asked.has(MarketKind::Match)) {
    AddQuestion(figures, "match", [](const MarketScoreTally& t) -> const ScoreSum& { return t.match; });
    figures.push_back({{"markets", "match", "rps"}, false,
                       [](const GroupTally& g) { return MeanOf(g.markets.rpsSum, g.markets.matches); }});
  }
  if (asked.has(MarketKind::DoubleChance)) {
    AddQuestion(figures, "double_chance", [](const MarketScoreTally& t) -> const ScoreSum& { return t.doubleChance; });
  }
  if (asked.has(MarketKind::DrawNoBet)) {
    figures.push_back({{"markets", "draw_no_bet", "brier"}, false,
                       [](const GroupTally& g) { return MeanOf(g.markets.drawNoBetBrierSum, g.markets.matches); }});
  }
  if (asked.has(MarketKind::BothScore)) {
    AddQuestion(figures, "both_score", [](const MarketScoreTally& t) -> const ScoreSum& { return t.bothScore; });
  }
  if (asked.has(MarketKind::OddEven)) {
    AddQuestion(figures, "odd_even", [](const MarketScoreTally& t) -> const ScoreSum& { return t.oddEven; });
  }
  if (asked.has(MarketKind::CorrectScore)) {
    // No Brier here: the tally is given a constant 0 for it, and a mean of that would read as a
    // perfect forecast.
    AddLogLoss(figures, "correct_score", [](const MarketScoreTally& t) -> const ScoreSum& { return t.correctScore; });
  }
  if (asked.has(MarketKind::WinningMargin)) {
    AddLogLoss(figures, "winning_margin", [](const MarketScoreTally& t) -> const ScoreSum& { return t.winningMargin; });
  }
}

// A Brier per line of the line markets asked for.
void AddLineFigures(std::vector<Figure>& figures, const MarketScoring& scoring) {
  const MarketSelection& asked = scoring.selection;
  if (asked.has(MarketKind::Totals)) {
    AddLines(figures, {"markets", "totals"}, scoring.totalLines,
             [](const MarketScoreTally& t) -> const std::vector<double>& { return t.totalBrierSums; });
  }
  if (asked.has(MarketKind::Handicaps)) {
    AddLines(figures, {"markets", "handicaps"}, scoring.handicapLines,
             [](const MarketScoreTally& t) -> const std::vector<double>& { return t.handicapBrierSums; });
  }
  // Team totals come last, so this return skips nothing else; a market added below it would vanish
  // whenever they are not asked for.
  if (!asked.has(MarketKind::TeamTotals)) return;
  // Both teams share one list of lines, and all of the home side's figures precede the away
  // side's, which keeps each nested object in one piece.
  AddLines(figures, {"markets", "team_totals", "home"}, scoring.teamTotalLines,
           [](const MarketScoreTally& t) -> const std::vector<double>& { return t.homeTotalBrierSums; });
  AddLines(figures, {"markets", "team_totals", "away"}, scoring.teamTotalLines,
           [](const MarketScoreTally& t) -> const std::vector<double>& { return t.awayTotalBrierSums; });
}

void AddMarketFigures(std::vector<Figure>& figures, const MarketScoring& scoring) {
  figures.push_back({{"markets", "matches"}, true, [](const GroupTally& g) { return Count(g.markets.matches); }});
  AddGridFigures(figures, scoring.selection);
  AddLineFigures(figures, scoring);
}

// Each group's own bankroll, walked through its own bets.
void AddBankroll(std::vector<Figure>& figures, const KellyStaking& staking) {
  // The walk sorts and settles the group's bets afresh for each of the three figures. It yields a
  // number even without bets: the starting bankroll, a drawdown of 0 and 0 bets.
  figures.push_back({{"bankroll", "final"}, false, [staking](const GroupTally& g) {
                       return std::optional(WalkBankroll(g.stakedBets, staking).final);
                     }});
  figures.push_back({{"bankroll", "max_drawdown"}, false, [staking](const GroupTally& g) {
                       return std::optional(WalkBankroll(g.stakedBets, staking).maxDrawdown);
                     }});
  figures.push_back({{"bankroll", "bets"}, true, [staking](const GroupTally& g) {
                       return Count(WalkBankroll(g.stakedBets, staking).bets);
                     }});
}

}  // namespace

std::string Figure::name() const { return fmt::format("{}", fmt::join(path, ".")); }

std::vector<Figure> BacktestFigures(const BacktestTally& tally) {
  std::vector<Figure> figures = CheckFigures();
  // Without staking the tally keeps no staked bets, so there is nothing to walk.
  if (tally.staking()) AddBankroll(figures, *tally.staking());
  if (tally.scoring()) AddMarketFigures(figures, *tally.scoring());
  return figures;
}

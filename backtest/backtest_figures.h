#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "backtest/backtest_tally.h"

// How every format writes a figure that overflowed (see BacktestFigures).
inline constexpr const char* OverflowText = "overflow";

// The figures a backtest reports for a group of matches, in one list that the
// JSON, the text table, the CSV and the HTML report all follow. A name's
// path is the nesting of the JSON, and its parts joined by dots the figure's
// name in the text and CSV: {"x12", "brier"} is {"x12": {"brier": ...}},
// named "x12.brier". (A total's line holds a dot of its own, so the name
// cannot be split back into the path.) The figures of one object are listed
// one after another, so that a writer can open each object once.
struct Figure {
  std::vector<std::string> path;
  bool count;  // a whole number rather than a mean or a ratio
  std::function<std::optional<double>(const GroupTally&)> value;

  std::string name() const;
};

// rows, skipped, matches, x12.brier, x12.log_loss, ah.matches, ah.mae,
// ah.line_agreement, ah.bets, ah.roi, ou.matches, ou.mae, ou.bets, ou.roi.
// When the tally stakes by Kelly, then bankroll.final, bankroll.max_drawdown
// and bankroll.bets: the group's own bankroll walked through its own bets
// (bankroll.h), from the start it was given.
// When the tally scored the markets, then under "markets": matches, and for
// each market asked for that has a score, in this order,
// match.brier, match.log_loss, match.unpriced, match.rps,
// double_chance.brier, double_chance.log_loss, double_chance.unpriced,
// draw_no_bet.brier, both_score.brier, both_score.log_loss,
// both_score.unpriced, odd_even.brier, odd_even.log_loss, odd_even.unpriced,
// correct_score.log_loss, correct_score.unpriced, winning_margin.log_loss,
// winning_margin.unpriced, then a Brier per line: totals.LINE.brier
// ("totals.2.25.brier"), handicaps.LINE.brier ("handicaps.-0.25.brier", a
// line of −0 named 0), team_totals.home.LINE.brier and
// team_totals.away.LINE.brier. Each `unpriced` counts the matches left out
// of the log loss before it: what came true had no mass.
// A mean over no cases has no value (null in JSON). A mean whose sum grew
// past the largest double (value bets at prices near 1e308) has no number
// that could be written: every format writes it as OverflowText, a string
// in JSON, the same word in text and CSV.
std::vector<Figure> BacktestFigures(const BacktestTally& tally);

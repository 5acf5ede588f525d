#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backtest/backtest_tally.h"
#include "frontend/backtest/backtest_options.h"
#include "frontend/backtest/backtest_rows.h"
#include "frontend/common/option_table.h"
#include "frontend/common/value_writer.h"
#include "frontend/ratings/walk_forward.h"
#include "frontend/ratings/walk_prices.h"

// rara-cli backtest --model ratings (and Python's backtest(model="ratings")):
// the walk forward over a whole file, each match priced from the file's
// own earlier results (walk_forward.h), checked by the backtest's figures,
// and beside it the same figures for the market's margin-free prices of the
// same matches. Unlike the odds-only backtest this needs every row before
// the first is priced, so the rows are read whole first.

// Where the walk's own cells stand beside the backtest's: the date, the two
// teams, and the league the fit is split by when the file has one.
struct WalkLayout {
  BacktestLayout backtest;
  std::size_t date = 0, home = 0, away = 0;
  std::optional<std::size_t> league;
};

// The backtest's columns and the walk's; nothing, with `problem` set, when
// one is missing:
//   no date column -> "no column 'date' (the columns are: ...)"
std::optional<WalkLayout> FindWalkLayout(const CsvRecord& header, const BacktestOptions& options,
                                         std::string& problem);

// One row as the walk reads it: the match for the backtest, the match for
// the fit, or why the row is neither. Never throws.
//   date "2019-02-30"      -> skipped "column 'date': '2019-02-30' is not a date (YYYY-MM-DD)"
//   home and away "Ajax"   -> skipped "column 'away_team': 'Ajax' plays itself"
struct WalkRow {
  BacktestInput input;
  WalkMatch match;
  std::optional<std::string> skipped;
};
WalkRow ReadWalkRow(const CsvRecord& record, const WalkLayout& layout, const BacktestOptions& options);

// The figures of a walk: the ratings' and the market's on the same matches,
// over every match, over the settled ones (neither side in its first weeks)
// and over the newcomers' (a side priced from the prior).
struct WalkTallies {
  BacktestTally ratings, market;
  BacktestTally settledRatings, settledMarket;
  BacktestTally newcomerRatings, newcomerMarket;
};

// Walks `rows` forward and checks every match twice: with the walk's
// prices, and with the market model's margin-free prices of its odds (the
// --margin method, Dixon–Coles at the default ρ). A match either cannot
// price is skipped by both, so both figures are over the same matches. The
// 1X2's grid is always scored (its ranked probability score is the walk's
// headline figure), beside whatever --markets asks for. Throws
// FitCancelled once `stop`, asked between fits and between matches, says so.
WalkTallies RunWalkBacktest(const std::vector<WalkRow>& rows, const BacktestOptions& options,
                            const FitStop& stop = {});

// {"model": "ratings", "xi", "first_weeks": {"matches", "days"},
//  "ratings": {backtest figures}, "market": {...},
//  "settled": {"ratings", "market"}, "newcomers": {"ratings", "market"}}
void WriteWalk(ValueWriter& out, const WalkTallies& tallies, const BacktestOptions& options);

// As rara-cli prints it: json as above; text one titled table per set of
// matches and method; csv one table with the set and the method as its
// first two columns.
void WriteWalkFigures(const WalkTallies& tallies, const BacktestOptions& options, std::ostream& out);

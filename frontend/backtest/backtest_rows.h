#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "backtest/match_evaluation.h"
#include "backtest/match_model.h"
#include "frontend/backtest/backtest_options.h"
#include "frontend/common/csv_reader.h"
#include "frontend/batch/model_rows.h"

// How the backtest reads its rows, for rara-cli backtest over a file and the
// Python module over a frame: where each cell stands, and what one row
// makes.

// Where each cell the backtest reads stands in a row.
struct BacktestLayout {
  CsvRecord header;  // for the names of the columns in messages
  std::size_t width = 0;
  std::vector<std::size_t> odds, goals, by;
  std::optional<QuotePositions> handicap, total;  // the markets' quotes, when named
  std::optional<std::size_t> date;  // with Kelly stakes: the column 'date'
};

// The columns the options name (odds, results, the markets' quotes and the
// grouping columns), each found by name as a batch finds its columns;
// nothing, with `problem` set, when one is missing or named twice. Kelly
// stakes need the column 'date' too: a bankroll stakes the bets of one date
// together, and without dates no one can tell which bets were placed side
// by side, so the walk would grow the bankroll on winnings not yet paid.
//   header home,draw,away; results home_goals,away_goals
//     -> "no column 'home_goals' (the columns are: home, draw, away)"
//   --stake kelly, no date column
//     -> "no column 'date', which Kelly stakes need: the bets of a date are staked
//         from the bankroll before it (the columns are: ...)"
std::optional<BacktestLayout> FindLayout(const CsvRecord& header, const BacktestOptions& options,
                                         std::string& problem);

// The row as the backtest reads it (a row of the header's width), or why it
// is no match of the backtest; EvaluateRecord's first step. The prices are
// read in `format`.
//   goals "x", "1"  -> "column 'home_goals': 'x' is not a number of goals"
//   date "2019-02-30" -> "column 'date': '2019-02-30' is not a date (YYYY-MM-DD)"
std::variant<BacktestInput, std::string> InputOfRecord(const CsvRecord& record, const BacktestLayout& layout,
                                                       OddsFormat format);

// Prices one data row and checks it. Never throws: a row of another width
// than the header's, or one that cannot be checked, is skipped with the
// reason.
MatchEvaluation EvaluateRecord(const CsvRecord& record, const BacktestLayout& layout, const BacktestOptions& options,
                               const MatchModel& model);

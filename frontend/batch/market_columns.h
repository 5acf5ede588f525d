#pragma once

#include <optional>

#include "frontend/common/csv_reader.h"
#include "frontend/match/market_options.h"

// The markets of a batch row as CSV cells, after the row's error cell. Each
// cell is a fair price in the shortest text that reads back to it, empty
// for a side that cannot win and for a row that was not priced. The columns,
// per market asked for, in the order of MarketKinds:
//   match_home_price, match_draw_price, match_away_price
//   double_chance_home_draw_price, ..._home_away_price, ..._draw_away_price
//   draw_no_bet_home_price, draw_no_bet_away_price
//   both_score_yes_price, both_score_no_price
//   odd_even_odd_price, odd_even_even_price
//   correct_score_<n>, correct_score_<n>_price for n = 1..--correct-scores:
//     the n-th likeliest score ("1-0") and its price
//   winning_margin_<d>_price for d = -15..15, home goals minus away goals
//   totals_<line>_over_price, totals_<line>_under_price per total line
//   handicaps_<line>_home_price, handicaps_<line>_away_price per handicap
//   team_totals_home_<line>_over_price, ..._under_price, then the same for away
// with <line> the line's value ("2.25", "-0.75").
CsvRecord MarketColumnNames(const MarketOptions& asked);

// The cells under those names.
CsvRecord MarketCells(const MatchMarkets& markets);

// The same cells as values, for a writer that keeps them so rather than as
// text (the Python module's frame), one call per column in the order of
// MarketColumnNames. A price cell's text is the shortest that reads back to
// the price, so the price is also the double its cell reads back to.
class MarketCellSink {
 public:
  virtual ~MarketCellSink() = default;
  // A price column: the price, or nothing where the cell is empty.
  virtual void price(const std::optional<double>& price) = 0;
  // A correct_score_<n> column: the score, or null where the cell is empty.
  virtual void score(const ScorePrice* score) = 0;
};

void WalkMarketCells(const MatchMarkets& markets, MarketCellSink& cells);

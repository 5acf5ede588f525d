#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/market/market_conversion.h"
#include "frontend/common/cells.h"
#include "frontend/common/csv_reader.h"
#include "frontend/match/model_options.h"

// Where each row keeps its two-way quotes, and the one reader of a quote
// from a row's cells, for the batch's market model and the backtest alike.

// The columns of one quote in the header line; the line comes from a column
// or, without one, is the same text for every row (an option's, checked
// with the options).
struct QuotePositions {
  std::optional<std::size_t> line;
  std::string sharedLine;  // the line's text when `line` is empty
  std::size_t home = 0, away = 0;
  std::string names[3];  // line, home, away as messages name them: "column 'ah_line'"
};

struct QuoteLayout {
  std::optional<QuotePositions> total, handicap;
  OddsFormat oddsFormat = OddsFormat::Decimal;  // how the prices are written
};

// The positions of a quote from its columns in `header`: LINE,FIRST,SECOND,
// or FIRST,SECOND with `sharedLine` the line of every row.
QuotePositions QuotePositionsOf(const CsvRecord& header, const std::vector<std::size_t>& columns,
                                const std::string& sharedLine);

// Finds the columns --ou-columns and --ah-columns name, as the odds columns
// are found; sets `problem` for a missing column or one named twice.
std::optional<QuoteLayout> FindQuoteColumns(const CsvRecord& header, const ModelOptions& options,
                                            std::string& problem);

// One quote of a row, read from the cells' texts by the one cell rule
// (frontend/common/cells.h): nothing without positions, or when every cell of the
// quote is empty (with a shared line: both prices); any other cell that
// will not do throws CellRefusal naming its column. The prices are read in
// `format` (frontend/common/odds_format.h).
//   total, cells "", ""              -> no quote
//   handicap, cells "-0.75", "1.9", "" -> "column 'ah_away' is empty where the rest of its quote is not"
//   total at shared line "2.5", cells " +1.95", "1.9 " -> 2.5, 1.95 and 1.9
std::optional<TwoWayQuote> QuoteOfRow(const CsvRecord& record, const std::optional<QuotePositions>& positions,
                                      Market market, OddsFormat format = OddsFormat::Decimal);

// The market model's quotes of one row, each by QuoteOfRow.
MarketQuotes QuotesOfRow(const CsvRecord& record, const QuoteLayout& layout);

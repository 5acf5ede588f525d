#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/market/market_conversion.h"
#include "frontend/cells.h"
#include "frontend/csv_reader.h"
#include "frontend/model_options.h"

// Where each row of a batch keeps its two-way quotes, for the market model.

// The columns of one quote in the header line; the line comes from a column
// or, without one, is the same for every row.
struct QuotePositions {
  std::optional<std::size_t> line;
  double fixedLine = 0;
  std::size_t home = 0, away = 0;
  std::string names[3];  // line, home, away as messages name them: "column 'ah_line'"
};

struct QuoteLayout {
  std::optional<QuotePositions> total, handicap;
  OddsFormat oddsFormat = OddsFormat::Decimal;  // how the prices are written
};

// Finds the columns --ou-columns and --ah-columns name, as the odds columns
// are found; sets `problem` for a missing column or one named twice.
std::optional<QuoteLayout> FindQuoteColumns(const CsvRecord& header, const ModelOptions& options,
                                            std::string& problem);

// The quotes of one row, read by the one cell rule (frontend/cells.h). A
// quote whose cells are all empty is left out, so the row is fitted without
// it; any other cell that will not do throws CellRefusal naming its column.
//   ou 2.5 with cells "", "" -> no total quote
//   ah cells "-0.75", "1.9", "" -> "column 'ah_away' is empty where the rest of its quote is not"
//   ou cells " +1.95", "1.9 " -> 1.95 and 1.9
MarketQuotes QuotesOfRow(const CsvRecord& record, const QuoteLayout& layout);

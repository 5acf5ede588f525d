#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "cli/csv_reader.h"
#include "cli/model_options.h"
#include "engine/market/market_conversion.h"

// Where each row of a batch keeps its two-way quotes, for the market model.

// The columns of one quote in the header line; the line comes from a column
// or, without one, is the same for every row.
struct QuotePositions {
  std::optional<std::size_t> line;
  double fixedLine = 0;
  std::size_t home = 0, away = 0;
};

struct QuoteLayout {
  std::optional<QuotePositions> total, handicap;
};

// Finds the columns --ou-columns and --ah-columns name, as the odds columns
// are found; sets `problem` for a missing column or one named twice.
std::optional<QuoteLayout> FindQuoteColumns(const CsvRecord& header, const ModelOptions& options,
                                            std::string& problem);

// The quotes of one row. A quote whose price cells are all empty is left
// out, so the row is fitted without it; any other cell that is not a number
// (or a line that is not a whole, half or quarter one) throws ConversionError
// naming it.
//   ou 2.5 with cells "", "" -> no total quote
//   ah cells "-0.75", "1.9", "" -> NotANumber: '' is not a valid floating point value
MarketQuotes QuotesOfRow(const CsvRecord& record, const QuoteLayout& layout);

/*
 * Finds the quote columns of the market model in a header and reads each row's quotes through
 * them. FindQuoteColumns makes a QuoteLayout once, with an empty entry for a quote not asked for;
 * QuotesOfRow then uses it per row and passes the texts to QuoteOfTexts, which does the parsing.
 * Message names are made with the positions, so reading a row needs no header.
 */
#include "frontend/batch/model_rows.h"

#include <fmt/format.h>

#include "frontend/common/table_columns.h"
#include "frontend/common/printable.h"

namespace {

// Collects the positions in the order line, home, away, leaving the line out when it is shared.
// QuotePositionsOf tells the two cases apart by the count alone.
std::optional<QuotePositions> Positions(const CsvRecord& header, const QuoteColumns& columns, std::string& problem) {
  std::vector<std::size_t> found;
  if (columns.line) {
    const auto line = RequiredColumn(header, *columns.line, problem);
    if (!line) return std::nullopt;
    found.push_back(*line);
  }
  for (const std::string* name : {&columns.home, &columns.away}) {
    const auto column = RequiredColumn(header, *name, problem);
    if (!column) return std::nullopt;
    found.push_back(*column);
  }
  return QuotePositionsOf(header, found, columns.sharedLine);
}

}  // namespace

QuotePositions QuotePositionsOf(const CsvRecord& header, const std::vector<std::size_t>& columns,
                                const std::string& sharedLine) {
  QuotePositions positions;
  const bool ownLine = columns.size() == 3;
  const std::size_t first = ownLine ? 1 : 0;
  if (ownLine) positions.line = columns[0];
  positions.sharedLine = sharedLine;
  positions.home = columns[first];
  positions.away = columns[first + 1];
  // The shared line is checked with the options, so no row's message names it.
  positions.names[0] = ownLine ? ColumnName(header, columns[0]) : "the line";
  positions.names[1] = ColumnName(header, positions.home);
  positions.names[2] = ColumnName(header, positions.away);
  return positions;
}

std::optional<QuoteLayout> FindQuoteColumns(const CsvRecord& header, const ModelOptions& options,
                                            std::string& problem) {
  QuoteLayout layout;
  layout.oddsFormat = options.oddsFormat;
  if (options.totalColumns) {
    layout.total = Positions(header, *options.totalColumns, problem);
    if (!layout.total) return std::nullopt;
  }
  if (options.handicapColumns) {
    layout.handicap = Positions(header, *options.handicapColumns, problem);
    if (!layout.handicap) return std::nullopt;
  }
  return layout;
}

// Indexes the record unchecked, so the caller must first make sure that the row is as wide as the
// header.
std::optional<TwoWayQuote> QuoteOfRow(const CsvRecord& record, const std::optional<QuotePositions>& positions,
                                      Market market, OddsFormat format) {
  if (!positions) return std::nullopt;
  const std::string& home = record[positions->home];
  const std::string& away = record[positions->away];
  // A row without prices has no quote, whatever line every row shares.
  if (!positions->line && home.empty() && away.empty()) return std::nullopt;
  // The texts are views into the record and the positions, not copies. With a line column, a
  // filled line beside two empty prices goes on to QuoteOfTexts, which refuses it.
  const std::string_view line = positions->line ? std::string_view(record[*positions->line]) : positions->sharedLine;
  const std::string_view texts[3] = {line, home, away};
  return QuoteOfTexts(texts, positions->names, market, format);
}

MarketQuotes QuotesOfRow(const CsvRecord& record, const QuoteLayout& layout) {
  // Braces evaluate left to right, so when both quotes are bad the total's refusal is the one
  // thrown.
  return {QuoteOfRow(record, layout.total, Market::Total, layout.oddsFormat),
          QuoteOfRow(record, layout.handicap, Market::Handicap, layout.oddsFormat)};
}

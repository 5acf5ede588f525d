/*
 * Finds a batch's quote columns once in the header, then reads each row's quotes by position.
 * FindQuoteColumns turns the column names into indexes, and QuotesOfRow uses the resulting layout
 * on records that need at least the header's number of cells.
 */
#include "cli/model_rows.h"

#include "cli/batch_rows.h"
#include "engine/number_text.h"

namespace {

std::optional<QuotePositions> Positions(const CsvRecord& header, const QuoteColumns& columns, std::string& problem) {
  QuotePositions positions;
  positions.fixedLine = columns.fixedLine;
  if (columns.line) {
    positions.line = RequiredColumn(header, *columns.line, problem);
    if (!positions.line) return std::nullopt;
  }
  const auto home = RequiredColumn(header, columns.home, problem);
  if (!home) return std::nullopt;
  const auto away = RequiredColumn(header, columns.away, problem);
  if (!away) return std::nullopt;
  positions.home = *home;
  positions.away = *away;
  return positions;
}

std::optional<TwoWayQuote> QuoteOf(const CsvRecord& record, const std::optional<QuotePositions>& positions) {
  if (!positions) return std::nullopt;
  const std::string& home = record[positions->home];
  const std::string& away = record[positions->away];
  // A fixed line is turned into text so that both kinds of line take the same way through
  // QuoteFromTexts.
  const std::string line = positions->line ? record[*positions->line] : FloatText(positions->fixedLine);
  // With a fixed line two empty prices leave the quote out; with a line column its cell must be
  // empty as well, or QuoteFromTexts gets the empty prices.
  if (home.empty() && away.empty() && (!positions->line || line.empty())) return std::nullopt;
  return QuoteFromTexts(line, home, away);
}

}  // namespace

std::optional<QuoteLayout> FindQuoteColumns(const CsvRecord& header, const ModelOptions& options,
                                            std::string& problem) {
  QuoteLayout layout;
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

MarketQuotes QuotesOfRow(const CsvRecord& record, const QuoteLayout& layout) {
  return {QuoteOf(record, layout.total), QuoteOf(record, layout.handicap)};
}

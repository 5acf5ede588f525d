/*
 * Reads two-way quotes from CSV rows in two steps. FindQuoteColumns turns the column names of the
 * options into positions once per header and reports failure through `problem`; QuotesOfRow then
 * reads a record by those positions alone. The layout from the first step fits only records with
 * the same column order.
 */
#include "frontend/model_rows.h"

#include <fmt/format.h>

#include "engine/number_text.h"
#include "frontend/batch_rows.h"
#include "frontend/printable.h"

namespace {

// Stops at the first column that cannot be found, leaving `problem` as RequiredColumn set it.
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
  const auto column = [&](std::size_t at) { return fmt::format("column '{}'", Printable(header[at], 40)); };
  // The names stand in the order line, home, away, the same as the texts in QuoteOf, so that a
  // message names the right cell.
  positions.names[0] = positions.line ? column(*positions.line) : "the line";
  positions.names[1] = column(*home);
  positions.names[2] = column(*away);
  return positions;
}

// No positions means the market was not asked for. With a fixed line the two empty prices are
// tested here, because the line's text is never empty and the quote would otherwise look half
// filled.
std::optional<TwoWayQuote> QuoteOf(const CsvRecord& record, const std::optional<QuotePositions>& positions,
                                   LineKind kind, OddsFormat format) {
  if (!positions) return std::nullopt;
  const std::string& home = record[positions->home];
  const std::string& away = record[positions->away];
  if (!positions->line) {
    // The line every row shares, checked with the options; a row without
    // prices has no quote.
    if (home.empty() && away.empty()) return std::nullopt;
    // Kept in a named string because texts holds only views into it.
    const std::string line = FloatText(positions->fixedLine);
    const std::string_view texts[3] = {line, home, away};
    return QuoteOfTexts(texts, positions->names, kind, format);
  }
  const std::string_view texts[3] = {record[*positions->line], home, away};
  return QuoteOfTexts(texts, positions->names, kind, format);
}

}  // namespace

std::optional<QuoteLayout> FindQuoteColumns(const CsvRecord& header, const ModelOptions& options,
                                            std::string& problem) {
  QuoteLayout layout;
  layout.oddsFormat = options.oddsFormat;
  if (options.totalColumns) {
    layout.total = Positions(header, *options.totalColumns, problem);
    // An empty market in a returned layout means its option was not given; a failed lookup gives
    // up the whole layout.
    if (!layout.total) return std::nullopt;
  }
  if (options.handicapColumns) {
    layout.handicap = Positions(header, *options.handicapColumns, problem);
    if (!layout.handicap) return std::nullopt;
  }
  return layout;
}

MarketQuotes QuotesOfRow(const CsvRecord& record, const QuoteLayout& layout) {
  return {QuoteOf(record, layout.total, LineKind::Total, layout.oddsFormat),
          QuoteOf(record, layout.handicap, LineKind::Handicap, layout.oddsFormat)};
}

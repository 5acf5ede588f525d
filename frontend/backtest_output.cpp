/*
 * Prints the figures of one backtest tally as JSON, CSV or aligned text. BacktestFigures gives the
 * list of figures, and header and rows both walk that list in order, which keeps values under
 * their names. The function passed as ValueText decides whether numbers are rounded for reading or
 * exact. ReadableTable makes the cells of the text table, and WriteText only lays them out.
 */
#include "frontend/backtest_output.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "backtest/backtest_figures.h"
#include "frontend/csv_reader.h"

namespace {

using ValueText = std::string (*)(const Figure&, const std::optional<double>&);

// For reading: counts whole, the rest to four decimals, "-" for no value.
std::string ReadableValue(const Figure& figure, const std::optional<double>& value) {
  // 0.51234 becomes "0.5123". The finite test has to come before the cast, because converting an
  // infinity or NaN to long long is undefined.
  if (!value) return "-";
  if (!std::isfinite(*value)) return OverflowText;
  return figure.count ? fmt::format("{}", static_cast<long long>(*value)) : fmt::format("{:.4f}", *value);
}

// For machines: the shortest text that reads back to the same double.
std::string ExactValue(const Figure& figure, const std::optional<double>& value) {
  if (!value) return "";
  if (!std::isfinite(*value)) return OverflowText;
  return figure.count ? fmt::format("{}", static_cast<long long>(*value)) : fmt::format("{}", *value);
}

std::vector<std::string> FigureRow(std::vector<std::string> cells, const std::vector<Figure>& figures,
                                   const GroupTally& group, ValueText text) {
  for (const Figure& figure : figures) cells.push_back(text(figure, figure.value(group)));
  return cells;
}

std::vector<std::string> FigureHeader(std::vector<std::string> cells, const std::vector<Figure>& figures) {
  for (const Figure& figure : figures) cells.push_back(figure.name());
  return cells;
}

void WriteText(const BacktestTally& tally, std::ostream& out) {
  const FigureTable table = ReadableTable(tally);
  // A column is as wide as its longest cell, header included. Rows are indexed by the header's
  // columns, so each row needs as many cells as the header.
  std::vector<std::size_t> widths(table.header.size());
  for (std::size_t i = 0; i < widths.size(); ++i) {
    widths[i] = table.header[i].size();
    for (const auto& row : table.rows) widths[i] = std::max(widths[i], row[i].size());
  }
  auto writeLine = [&](const std::vector<std::string>& cells) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) line += "  ";
      // Group cells are padded on the right and figures on the left: at width 8, "all" starts its
      // column and "0.5123" gets two spaces before it.
      line += i < table.keyColumns ? fmt::format("{:<{}}", cells[i], widths[i]) : fmt::format("{:>{}}", cells[i], widths[i]);
    }
    // On a line of spaces alone the search gives npos, and adding 1 wraps it to 0, so the whole
    // line is cleared.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << '\n';
  };
  writeLine(table.header);
  for (const auto& row : table.rows) writeLine(row);
}

void WriteCsv(const BacktestTally& tally, std::ostream& out) {
  const std::vector<Figure> figures = BacktestFigures(tally);
  out << CsvLine(FigureHeader(tally.groupColumns(), figures)) << '\n';
  for (const auto& [key, group] : tally.groups()) out << CsvLine(FigureRow(key, figures, group, ExactValue)) << '\n';
  out << CsvLine(FigureRow(std::vector<std::string>(tally.groupColumns().size()), figures, tally.all(), ExactValue))
      << '\n';
}

}  // namespace

FigureTable ReadableTable(const BacktestTally& tally) {
  FigureTable table;
  std::vector<std::string> keyNames = tally.groupColumns();
  // Without grouping one column is still made, because the last row needs a cell for "all";
  // allKey[0] below depends on it.
  if (keyNames.empty()) keyNames = {"group"};
  table.keyColumns = keyNames.size();
  const std::vector<Figure> figures = BacktestFigures(tally);
  table.header = FigureHeader(keyNames, figures);
  for (const auto& [key, group] : tally.groups()) table.rows.push_back(FigureRow(key, figures, group, ReadableValue));
  std::vector<std::string> allKey(table.keyColumns);
  allKey[0] = "all";
  table.rows.push_back(FigureRow(allKey, figures, tally.all(), ReadableValue));
  return table;
}

void WriteFigures(const BacktestTally& tally, OutputFormat format, std::ostream& out) {
  switch (format) {
    // With `replace`, bytes that are not UTF-8 come out as U+FFFD; the default handler would throw
    // on them.
    case OutputFormat::Json: out << BacktestJson(tally).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n'; return;
    case OutputFormat::Csv: WriteCsv(tally, out); return;
    default: WriteText(tally, out); return;
  }
}

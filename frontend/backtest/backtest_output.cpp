#include "frontend/backtest/backtest_output.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "backtest/backtest_figures.h"
#include "frontend/common/csv_reader.h"
#include "frontend/common/printable.h"

namespace {

using ValueText = std::string (*)(const Figure&, const std::optional<double>&);

// For reading: counts whole, the rest to four decimals (a bankroll grown
// past 1e9 with an exponent), "-" for no value.
std::string ReadableValue(const Figure& figure, const std::optional<double>& value) {
  if (!value) return "-";
  if (!std::isfinite(*value)) return OverflowText;
  return figure.count ? fmt::format("{}", static_cast<long long>(*value)) : FigureText(*value, 4);
}

// For machines: the shortest text that reads back to the same double.
std::string ExactValue(const Figure& figure, const std::optional<double>& value) {
  if (!value) return "";
  if (!std::isfinite(*value)) return OverflowText;
  return figure.count ? fmt::format("{}", static_cast<long long>(*value)) : fmt::format("{}", *value);
}

void WriteFigureValue(ValueWriter& out, const Figure& figure, const std::optional<double>& value) {
  if (!value) return out.null();
  if (!std::isfinite(*value)) return out.text(OverflowText);
  if (figure.count) return out.whole(static_cast<long long>(*value));
  out.number(*value);
}

// A group's figures in the object the caller holds open. Each figure stays
// in the objects its path shares with the figure before it, and opens the
// rest of its own.
void WriteGroupFigures(ValueWriter& out, const std::vector<Figure>& figures, const GroupTally& group) {
  const std::vector<std::string>* previous = nullptr;
  std::size_t open = 0;  // objects open below the group's: the previous path but its last name
  for (const Figure& figure : figures) {
    const std::vector<std::string>& path = figure.path;
    std::size_t shared = 0;
    while (shared < open && shared + 1 < path.size() && path[shared] == (*previous)[shared]) ++shared;
    for (; open > shared; --open) out.end();
    for (; open + 1 < path.size(); ++open) {
      out.key(path[open]);
      out.beginObject();
    }
    out.key(path.back());
    WriteFigureValue(out, figure, figure.value(group));
    previous = &path;
  }
  for (; open > 0; --open) out.end();
}

std::vector<std::string> FigureRow(std::vector<std::string> cells, const std::vector<Figure>& figures,
                                   const GroupTally& group, ValueText text) {
  for (const Figure& figure : figures) cells.push_back(text(figure, figure.value(group)));
  return cells;
}

// A group's key cell as the table shows it: control bytes escaped as in
// messages (a key is text from the file, and must not move the cursor), and
// quoted, with its quotes doubled, when it could be taken for something
// else: empty (a blank cell), "all" (the row of all matches), or opening
// with a quote itself.
//   "E0" -> E0    "" -> ""    "all" -> "all"    "\"x\"" -> """x"""    "a\x1B" -> a\x1B
std::string ShownKey(const std::string& key) {
  const std::string shown = Printable(key, std::numeric_limits<std::size_t>::max());
  if (!shown.empty() && shown != "all" && !shown.starts_with('"')) return shown;
  std::string quoted = "\"";
  for (const char c : shown) quoted += c == '"' ? "\"\"" : std::string(1, c);
  return quoted + "\"";
}

std::vector<std::string> ShownKeys(const std::vector<std::string>& key) {
  std::vector<std::string> shown;
  for (const std::string& cell : key) shown.push_back(ShownKey(cell));
  return shown;
}

// A group's key in the CSV, as the file has it, but an empty cell written
// "" (quoted) so that a group of blank keys reads apart from the row of all
// matches, whose cells are empty without quotes.
std::string CsvKey(const std::vector<std::string>& key) {
  std::string line;
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (i > 0) line += ',';
    line += key[i].empty() ? "\"\"" : CsvLine({key[i]});
  }
  return line;
}

std::vector<std::string> FigureHeader(std::vector<std::string> cells, const std::vector<Figure>& figures) {
  for (const Figure& figure : figures) cells.push_back(figure.name());
  return cells;
}

// The widest table printed a line per group. The figures without
// --markets, grouped by two short columns, take 157 characters and stay
// that way; with --markets they take from about 230 to over 1000, a line
// no terminal holds, and are turned.
constexpr std::size_t WidestTable = 160;

using Cells = std::vector<std::vector<std::string>>;

// `cells` as lines of columns two spaces apart, the first `leftColumns`
// aligned left and the others right, without blanks at the end.
std::vector<std::string> AlignedLines(const Cells& cells, std::size_t leftColumns) {
  std::vector<std::size_t> widths(cells.front().size());
  for (const auto& row : cells) {
    for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
  }
  std::vector<std::string> lines;
  for (const auto& row : cells) {
    std::string line;
    for (std::size_t i = 0; i < row.size(); ++i) {
      if (i > 0) line += "  ";
      line += i < leftColumns ? fmt::format("{:<{}}", row[i], widths[i]) : fmt::format("{:>{}}", row[i], widths[i]);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    lines.push_back(std::move(line));
  }
  return lines;
}

// The table turned a quarter: a line per key column and per figure, and a
// column per group with the row of all matches last.
Cells Turned(const FigureTable& table) {
  Cells turned;
  for (std::size_t c = 0; c < table.header.size(); ++c) {
    std::vector<std::string> line = {table.header[c]};
    for (const auto& row : table.rows) line.push_back(row[c]);
    turned.push_back(std::move(line));
  }
  return turned;
}

// A line per group while that fits WidestTable, else the table turned.
void WriteText(const BacktestTally& tally, std::ostream& out) {
  const FigureTable table = ReadableTable(tally);
  Cells wide = {table.header};
  wide.insert(wide.end(), table.rows.begin(), table.rows.end());
  std::vector<std::string> lines = AlignedLines(wide, table.keyColumns);
  if (lines.front().size() > WidestTable) lines = AlignedLines(Turned(table), 1);
  for (const std::string& line : lines) out << line << '\n';
}

void WriteCsv(const BacktestTally& tally, std::ostream& out) {
  const std::vector<Figure> figures = BacktestFigures(tally);
  out << CsvLine(FigureHeader(tally.groupColumns(), figures)) << '\n';
  for (const auto& [key, group] : tally.groups()) {
    out << CsvKey(key) << ',' << CsvLine(FigureRow({}, figures, group, ExactValue)) << '\n';
  }
  out << CsvLine(FigureRow(std::vector<std::string>(tally.groupColumns().size()), figures, tally.all(), ExactValue))
      << '\n';
}

}  // namespace

FigureTable ReadableTable(const BacktestTally& tally) {
  FigureTable table;
  std::vector<std::string> keyNames;
  for (const std::string& name : tally.groupColumns()) {
    keyNames.push_back(Printable(name, std::numeric_limits<std::size_t>::max()));
  }
  if (keyNames.empty()) keyNames = {"group"};
  table.keyColumns = keyNames.size();
  const std::vector<Figure> figures = BacktestFigures(tally);
  table.header = FigureHeader(keyNames, figures);
  for (const auto& [key, group] : tally.groups()) {
    table.rows.push_back(FigureRow(ShownKeys(key), figures, group, ReadableValue));
  }
  std::vector<std::string> allKey(table.keyColumns);
  allKey[0] = "all";
  table.rows.push_back(FigureRow(allKey, figures, tally.all(), ReadableValue));
  return table;
}

void WriteBacktest(ValueWriter& out, const BacktestTally& tally) {
  const std::vector<Figure> figures = BacktestFigures(tally);
  const auto json = out.object();
  {
    const auto all = out.object("all");
    WriteGroupFigures(out, figures, tally.all());
  }
  const auto groups = out.array("groups");
  for (const auto& [key, group] : tally.groups()) {
    const auto entry = out.object();
    if (!key.empty()) {
      const auto keys = out.object("key");
      for (std::size_t i = 0; i < key.size(); ++i) out.field(tally.groupColumns()[i], key[i]);
    }
    WriteGroupFigures(out, figures, group);
  }
}

void WriteFigures(const BacktestTally& tally, OutputFormat format, std::ostream& out) {
  switch (format) {
    case OutputFormat::Json:
      out << JsonText([&](ValueWriter& json) { WriteBacktest(json, tally); }, JsonLayout::Indented) << '\n';
      return;
    case OutputFormat::Csv: WriteCsv(tally, out); return;
    default: WriteText(tally, out); return;
  }
}

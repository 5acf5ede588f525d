/*
 * Turns a finished match run into one line of CSV or JSON. For CSV, names and cells are built by
 * separate functions that must keep the same order: input fields, results, then the markets.
 * Results a run did not reach still take up their empty cells, so later cells stay under their
 * names. The JSON line names its fields and needs no such padding.
 */
#include "frontend/batch/batch_output.h"

#include <tuple>

#include <fmt/format.h>

#include "engine/number_text.h"
#include "frontend/batch/batch_rows.h"
#include "frontend/match/json_output.h"
#include "frontend/batch/market_columns.h"

namespace {

// Probabilities and expectations in the shortest text that reads back to the
// same double.
std::string Number(double value) { return fmt::format("{}", value); }

void AddMargin(CsvRecord& cells, const ConversionReport& report) {
  // Without a margin, four empty cells hold the place of return_rate and the three probabilities;
  // otherwise the expectations would slide under those names.
  if (!report.margin) return cells.resize(cells.size() + 4);
  const ImpliedProbs& p = report.margin->probs;
  for (double value : {report.margin->returnRate, p.home, p.draw, p.away}) cells.push_back(Number(value));
}

void AddExpectations(CsvRecord& cells, const ConversionReport& report) {
  if (!report.expectations) return cells.resize(cells.size() + 2);
  cells.push_back(Number(report.expectations->home));
  cells.push_back(Number(report.expectations->away));
}

// The reported rows of a market; the scaled prices as the report line
// printed them.
void AddReportedRows(CsvRecord& cells, const ConversionReport& report, Market market) {
  const std::vector<RankedRow>& rows = report.rows(market);
  for (int n = 0; n < ReportedRows; ++n) {
    // A market with fewer rows than ReportedRows is filled up with blocks of four empty cells, and
    // rows past that number are left out. With two rows of three, the third block is blank.
    if (n >= static_cast<int>(rows.size())) {
      cells.resize(cells.size() + 4);
      continue;
    }
    const RankedRow& row = rows[n];
    cells.push_back(row.label);
    cells.push_back(Number(row.value));
    cells.push_back(row.scaledHome ? FloatText(*row.scaledHome) : std::string());
    cells.push_back(row.scaledAway ? FloatText(*row.scaledAway) : std::string());
  }
}

}  // namespace

CsvRecord ResultColumnNames() {
  CsvRecord names = {"return_rate", "p_home", "p_draw", "p_away", "exp_home", "exp_away"};
  // "ah" before "ou" has to match the order of Markets, which ResultCells walks. The four names
  // per row likewise follow the pushes in AddReportedRows, giving ah1_line, ah1_value, ah1_home,
  // ah1_away and so on.
  for (const auto& [market, home, away] : {std::tuple{"ah", "home", "away"}, std::tuple{"ou", "over", "under"}}) {
    for (int n = 1; n <= ReportedRows; ++n) {
      for (const char* column : {"line", "value", home, away}) names.push_back(fmt::format("{}{}_{}", market, n, column));
    }
  }
  names.emplace_back("error");
  return names;
}

CsvRecord ResultCells(const MatchRun& run) {
  CsvRecord cells;
  AddMargin(cells, run.report);
  AddExpectations(cells, run.report);
  for (Market market : Markets) AddReportedRows(cells, run.report, market);
  cells.push_back(run.error.value_or(std::string()));
  return cells;
}

// The markets' names depend on `markets` here, but their cells on run.markets in CsvResultLine, so
// the two must be set together for the columns to line up.
std::string CsvHeaderLine(const CsvRecord& header, const std::optional<MarketOptions>& markets) {
  CsvRecord line = header;
  for (std::string& name : ResultColumnNames()) line.push_back(std::move(name));
  if (markets) {
    for (std::string& name : MarketColumnNames(*markets)) line.push_back(std::move(name));
  }
  return CsvLine(line) + '\n';
}

std::string CsvResultLine(const CsvRecord& record, std::size_t width, const MatchRun& run) {
  CsvRecord line = record;
  // Resizing pads a short row and cuts a long one; the cut cells are taken from `record` again
  // below. With width 3 and five cells, the line is the first three, the results, then the last
  // two.
  line.resize(width);
  for (std::string& cell : ResultCells(run)) line.push_back(std::move(cell));
  if (run.markets) {
    for (std::string& cell : MarketCells(*run.markets)) line.push_back(std::move(cell));
  }
  const CsvRecord beyond = CellsBeyondHeader(record, width);
  line.insert(line.end(), beyond.begin(), beyond.end());
  return CsvLine(line) + '\n';
}

void WriteRowSource(ValueWriter& out, const CsvRecord& header, const CsvRecord& record, long long rowNumber) {
  out.field("row", rowNumber);
  {
    const auto columns = out.object("columns");
    // Stops at the shorter of the two: a short row has just the columns it filled, with no empty
    // fields added, and surplus cells go to "extra_cells".
    for (std::size_t i = 0; i < record.size() && i < header.size(); ++i) out.field(header[i], record[i]);
  }
  const CsvRecord beyond = CellsBeyondHeader(record, header.size());
  if (beyond.empty()) return;
  const auto extra = out.array("extra_cells");
  for (const std::string& cell : beyond) out.value(cell);
}

std::string JsonResultLine(const CsvRecord& header, const CsvRecord& record, long long rowNumber,
                           const MatchRun& run, bool withFit) {
  // Input that is not UTF-8 must not stop the batch: JsonText writes such
  // bytes as U+FFFD.
  const auto write = [&](ValueWriter& out) {
    const auto line = out.object();
    WriteRowSource(out, header, record, rowNumber);
    WriteMatchFields(out, run, withFit);
  };
  return JsonText(write, JsonLayout::OneLine) + '\n';
}

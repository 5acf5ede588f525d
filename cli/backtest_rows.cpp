/*
 * Connects CSV records to the match evaluation. FindLayout runs once on the header and turns the
 * column names of the options into positions; EvaluateRecord then uses that layout for each row,
 * picks out the fields and has the match evaluated. A row that cannot be evaluated comes back as a
 * skipped result with its reason, so one bad row does not end the run.
 */
#include "cli/backtest_rows.h"

#include <exception>
#include <utility>

#include <fmt/format.h>

#include "cli/batch_rows.h"

namespace {

// The columns `names`, each found once; nothing, with `problem` set, else.
std::optional<std::vector<std::size_t>> ColumnsNamed(const CsvRecord& header, const std::vector<std::string>& names,
                                                     std::string& problem) {
  // `problem` must be empty on entry, since any text in it after a lookup counts as a failure. The
  // positions come back in the order of `names`, which the fixed indexes in InputOf depend on.
  std::vector<std::size_t> columns;
  for (const std::string& name : names) {
    const auto column = ColumnNamed(header, name, problem);
    if (!problem.empty()) return std::nullopt;
    if (!column) {
      problem = fmt::format("no column '{}' (the columns are: {})", Printable(name), ColumnList(header));
      return std::nullopt;
    }
    columns.push_back(*column);
  }
  return columns;
}

// The values of the grouping columns; a short row has empty ones.
std::vector<std::string> KeyOf(const CsvRecord& record, const BacktestLayout& layout) {
  std::vector<std::string> key;
  // The bounds test is needed because Skipped also builds keys for rows that are shorter than the
  // header.
  for (std::size_t column : layout.by) key.push_back(column < record.size() ? record[column] : "");
  return key;
}

// The row as the backtest reads it; only for a row of the header's width.
BacktestInput InputOf(const CsvRecord& record, const BacktestLayout& layout, const std::string& ouLine) {
  // Indexes the record without bounds tests: the positions come from the header, and
  // EvaluateRecord has already refused rows of another width.
  BacktestInput input;
  input.key = KeyOf(record, layout);
  for (int i = 0; i < 3; ++i) input.odds[i] = record[layout.odds[i]];
  for (int i = 0; i < 2; ++i) input.goals[i] = record[layout.goals[i]];
  if (!layout.handicap.empty()) {
    input.handicap = {record[layout.handicap[0]], record[layout.handicap[1]], record[layout.handicap[2]]};
  }
  // With two price columns the line is the same for the whole file: positions 7 and 8 and a line
  // of "2.5" give "2.5", field 7, field 8. With three, each row brings its own line. An empty list
  // leaves the market unset.
  if (layout.total.size() == 2) input.total = {ouLine, record[layout.total[0]], record[layout.total[1]]};
  if (layout.total.size() == 3) input.total = {record[layout.total[0]], record[layout.total[1]], record[layout.total[2]]};
  return input;
}

// The key is filled in even here, so a skipped row can still be told apart by group.
MatchEvaluation Skipped(const CsvRecord& record, const BacktestLayout& layout, std::string reason) {
  MatchEvaluation skipped;
  skipped.key = KeyOf(record, layout);
  skipped.skipped = std::move(reason);
  return skipped;
}

}  // namespace

std::optional<BacktestLayout> FindLayout(const CsvRecord& header, const BacktestOptions& options,
                                         std::string& problem) {
  BacktestLayout layout;
  layout.width = header.size();
  // A market or grouping that was not asked for has no names, so its list of positions stays
  // empty; InputOf reads that as an absent market.
  const std::pair<std::vector<std::size_t>*, std::vector<std::string>> wanted[] = {
      {&layout.odds, {options.columns.begin(), options.columns.end()}},
      {&layout.goals, {options.results.begin(), options.results.end()}},
      {&layout.handicap, options.ahColumns},
      {&layout.total, options.ouColumns},
      {&layout.by, options.by},
  };
  for (const auto& [columns, names] : wanted) {
    const auto found = ColumnsNamed(header, names, problem);
    if (!found) return std::nullopt;
    *columns = *found;
  }
  return layout;
}

MatchEvaluation EvaluateRecord(const CsvRecord& record, const BacktestLayout& layout, const BacktestOptions& options,
                               const MatchModel& model) {
  // Longer rows are refused as well as shorter ones, since a stray separator would shift the
  // fields under the wrong names.
  if (record.size() != layout.width) {
    return Skipped(record, layout,
                   fmt::format("the row has {} fields where the header has {}", record.size(), layout.width));
  }
  try {
    return EvaluateMatch(InputOf(record, layout, options.ouLine), model, options.edge);
  } catch (const std::exception& error) {
    // Only running out of memory gets here.
    return Skipped(record, layout, error.what());
  }
}


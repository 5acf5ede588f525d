#include "frontend/backtest/backtest_rows.h"

#include <exception>
#include <utility>
#include <variant>

#include <fmt/format.h>

#include "frontend/batch/batch_rows.h"
#include "frontend/common/cells.h"
#include "frontend/common/printable.h"
#include "frontend/common/table_columns.h"

namespace {

// The columns `names`, each found once; nothing, with `problem` set, else.
std::optional<std::vector<std::size_t>> ColumnsNamed(const CsvRecord& header, const std::vector<std::string>& names,
                                                     std::string& problem) {
  std::vector<std::size_t> columns;
  for (const std::string& name : names) {
    const auto column = RequiredColumn(header, name, problem);
    if (!column) return std::nullopt;
    columns.push_back(*column);
  }
  return columns;
}

// The values of the grouping columns; a short row has empty ones.
std::vector<std::string> KeyOf(const CsvRecord& record, const BacktestLayout& layout) {
  std::vector<std::string> key;
  for (std::size_t column : layout.by) key.push_back(column < record.size() ? record[column] : "");
  return key;
}

// The row as the backtest reads it, or why it is no match of the backtest;
// only for a row of the header's width. Every number is read by the one
// cell rule; the odds go to the method as the texts they are.
//   goals "", "1"   -> no goals (the evaluation skips it: "no result")
//   goals "1.0", " 2" -> 1 and 2
//   goals "x", "1"  -> "column 'home_goals': 'x' is not a number of goals"
std::variant<BacktestInput, std::string> InputOf(const CsvRecord& record, const BacktestLayout& layout,
                                                  OddsFormat format) {
  BacktestInput input;
  input.key = KeyOf(record, layout);
  if (layout.date) {
    const std::optional<int> day = DayOfDate(record[*layout.date]);
    if (!day) {
      return fmt::format("{}: '{}' is not a date (YYYY-MM-DD)", ColumnName(layout.header, *layout.date),
                         Printable(record[*layout.date], 40));
    }
    input.day = *day;
  }
  for (int i = 0; i < 3; ++i) {
    try {
      input.odds[i] = DecimalPriceText(record[layout.odds[i]], format);
    } catch (const CellRefusal& refusal) {
      return fmt::format("{}: {}", ColumnName(layout.header, layout.odds[i]), refusal.what());
    }
  }
  try {
    std::array<int, 2> goals{};
    for (int i = 0; i < 2; ++i) {
      const std::string& cell = record[layout.goals[i]];
      if (cell.empty()) return input;  // no result: the evaluation says so
      try {
        goals[i] = GoalsOfText(cell);
      } catch (const CellRefusal& refusal) {
        return fmt::format("{}: {}", ColumnName(layout.header, layout.goals[i]), refusal.what());
      }
    }
    input.goals = goals;
    input.handicap = QuoteOfRow(record, layout.handicap, Market::Handicap, format);
    input.total = QuoteOfRow(record, layout.total, Market::Total, format);
  } catch (const CellRefusal& refusal) {
    return std::string(refusal.what());
  }
  return input;
}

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
  layout.header = header;
  layout.width = header.size();
  std::vector<std::size_t> handicap, total;
  const std::pair<std::vector<std::size_t>*, std::vector<std::string>> wanted[] = {
      {&layout.odds, {options.columns.begin(), options.columns.end()}},
      {&layout.goals, {options.results.begin(), options.results.end()}},
      {&handicap, options.ahColumns},
      {&total, options.ouColumns},
      {&layout.by, options.by},
  };
  for (const auto& [columns, names] : wanted) {
    const auto found = ColumnsNamed(header, names, problem);
    if (!found) return std::nullopt;
    *columns = *found;
  }
  if (options.staking) {
    layout.date = ColumnNamed(header, "date", problem);
    if (!problem.empty()) return std::nullopt;
    if (!layout.date) {
      problem = fmt::format(
          "no column 'date', which Kelly stakes need: the bets of a date are staked from the bankroll before it "
          "(the columns are: {})",
          ColumnList(header));
      return std::nullopt;
    }
  }
  if (!handicap.empty()) layout.handicap = QuotePositionsOf(header, handicap, options.ouLine);
  if (!total.empty()) layout.total = QuotePositionsOf(header, total, options.ouLine);
  return layout;
}

std::variant<BacktestInput, std::string> InputOfRecord(const CsvRecord& record, const BacktestLayout& layout,
                                                       OddsFormat format) {
  return InputOf(record, layout, format);
}

MatchEvaluation EvaluateRecord(const CsvRecord& record, const BacktestLayout& layout, const BacktestOptions& options,
                               const MatchModel& model) {
  if (record.size() != layout.width) {
    return Skipped(record, layout,
                   fmt::format("the row has {} fields where the header has {}", record.size(), layout.width));
  }
  try {
    auto input = InputOf(record, layout, options.oddsFormat);
    if (auto* reason = std::get_if<std::string>(&input)) return Skipped(record, layout, std::move(*reason));
    const MarketScoring* scoring = options.scoring ? &*options.scoring : nullptr;
    return EvaluateMatch(std::get<BacktestInput>(input), model, options.edge, scoring, options.staking.has_value());
  } catch (const std::exception& error) {
    // Only running out of memory gets here.
    return Skipped(record, layout, error.what());
  }
}


#include "cli/backtest.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "backtest/backtest_tally.h"
#include "cli/backtest_output.h"
#include "cli/backtest_report.h"
#include "cli/batch_rows.h"
#include "cli/csv_reader.h"
#include "cli/row_pipeline.h"
#include "frontend/cells.h"

namespace {

constexpr std::size_t RowsInFlightPerJob = 64;
constexpr std::size_t ReasonsShown = 5;

// Where each cell the backtest reads stands in a row.
struct BacktestLayout {
  CsvRecord header;  // for the names of the columns in messages
  std::size_t width = 0;
  std::vector<std::size_t> odds, goals, handicap, total, by;
};

// The columns `names`, each found once; nothing, with `problem` set, else.
std::optional<std::vector<std::size_t>> ColumnsNamed(const CsvRecord& header, const std::vector<std::string>& names,
                                                     std::string& problem) {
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

std::optional<BacktestLayout> FindLayout(const CsvRecord& header, const BacktestOptions& options,
                                         std::string& problem) {
  BacktestLayout layout;
  layout.header = header;
  layout.width = header.size();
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

// The values of the grouping columns; a short row has empty ones.
std::vector<std::string> KeyOf(const CsvRecord& record, const BacktestLayout& layout) {
  std::vector<std::string> key;
  for (std::size_t column : layout.by) key.push_back(column < record.size() ? record[column] : "");
  return key;
}

std::string ColumnName(const CsvRecord& header, std::size_t column) {
  return fmt::format("column '{}'", Printable(header[column], 40));
}

// A market's quote from its cells by the one cell rule; the total's line is
// the --ou-line every row shares when no column holds it.
std::optional<MarketQuote> QuoteOf(const CsvRecord& record, const CsvRecord& header,
                                   const std::vector<std::size_t>& columns, const std::string& sharedLine,
                                   LineKind kind) {
  if (columns.empty()) return std::nullopt;
  const bool ownLine = columns.size() == 3;
  const std::size_t first = ownLine ? 1 : 0;
  const std::string_view prices[2] = {record[columns[first]], record[columns[first + 1]]};
  if (!ownLine && prices[0].empty() && prices[1].empty()) return std::nullopt;
  const std::string_view texts[3] = {ownLine ? std::string_view(record[columns[0]]) : sharedLine, prices[0], prices[1]};
  const std::string names[3] = {ownLine ? ColumnName(header, columns[0]) : "--ou-line",
                                ColumnName(header, columns[first]), ColumnName(header, columns[first + 1])};
  const std::optional<TwoWayQuote> quote = QuoteOfTexts(texts, names, kind);
  if (!quote) return std::nullopt;
  return MarketQuote{quote->line, quote->home, quote->away};
}

// The row as the backtest reads it, or why it is no match of the backtest;
// only for a row of the header's width. Every number is read by the one
// cell rule; the odds go to the method as the texts they are.
//   goals "", "1"   -> no goals (the evaluation skips it: "no result")
//   goals "1.0", " 2" -> 1 and 2
//   goals "x", "1"  -> "column 'home_goals': 'x' is not a number of goals"
std::variant<BacktestInput, std::string> InputOf(const CsvRecord& record, const BacktestLayout& layout,
                                                  const std::string& ouLine) {
  BacktestInput input;
  input.key = KeyOf(record, layout);
  for (int i = 0; i < 3; ++i) input.odds[i] = record[layout.odds[i]];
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
    input.handicap = QuoteOf(record, layout.header, layout.handicap, ouLine, LineKind::Handicap);
    input.total = QuoteOf(record, layout.header, layout.total, ouLine, LineKind::Total);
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

// Never throws: a row that cannot be checked is skipped with the reason.
MatchEvaluation EvaluateRecord(const CsvRecord& record, const BacktestLayout& layout, const BacktestOptions& options,
                               const MatchModel& model) {
  if (record.size() != layout.width) {
    return Skipped(record, layout,
                   fmt::format("the row has {} fields where the header has {}", record.size(), layout.width));
  }
  try {
    auto input = InputOf(record, layout, options.ouLine);
    if (auto* reason = std::get_if<std::string>(&input)) return Skipped(record, layout, std::move(*reason));
    return EvaluateMatch(std::get<BacktestInput>(input), model, options.edge);
  } catch (const std::exception& error) {
    // Only running out of memory gets here.
    return Skipped(record, layout, error.what());
  }
}

// Prices every row, in parallel, and adds them up in input order.
BacktestTally CheckAll(CsvReader& reader, const BacktestLayout& layout, const BacktestOptions& options) {
  const std::unique_ptr<MatchModel> model = MakeModel(options.model);
  BacktestTally tally(options.by);
  RowPipelineOf<MatchEvaluation> pipeline(
      options.jobs, RowsInFlightPerJob * static_cast<std::size_t>(options.jobs),
      [&](const CsvRecord& record) { return EvaluateRecord(record, layout, options, *model); });
  for (bool more = true;;) {
    std::vector<CsvRecord> records;
    for (CsvRecord record; more && records.size() < pipeline.room() && (more = reader.next(record));) {
      records.push_back(std::move(record));
    }
    pipeline.push(std::move(records));
    if (pipeline.empty()) break;
    for (const auto& [record, match] : pipeline.popConverted()) tally.add(match);
  }
  return tally;
}

// "49 of 37434 rows skipped:" and the most frequent reasons with their counts.
void ReportSkipped(const BacktestTally& tally, std::ostream& err) {
  if (tally.all().skipped == 0) return;
  fmt::print(err, "rara-cli: {} of {} rows skipped:\n", tally.all().skipped, tally.all().rows);
  std::vector<std::pair<long long, std::string>> reasons;
  for (const auto& [reason, count] : tally.skipReasons()) reasons.emplace_back(count, reason);
  std::stable_sort(reasons.begin(), reasons.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < reasons.size() && i < ReasonsShown; ++i) {
    fmt::print(err, "  {:>8}  {}\n", reasons[i].first, Printable(reasons[i].second));
  }
  if (reasons.size() > ReasonsShown) fmt::print(err, "  and {} other reasons\n", reasons.size() - ReasonsShown);
}

std::optional<BacktestLayout> ReadLayout(CsvReader& reader, const BacktestOptions& options,
                                         const std::string& inputName, std::ostream& err) {
  CsvRecord header;
  if (!reader.next(header)) {
    fmt::print(err, "rara-cli: error: {}: no header line\n", inputName);
    return std::nullopt;
  }
  std::string problem;
  auto layout = FindLayout(header, options, problem);
  if (!layout) fmt::print(err, "rara-cli: error: {}: {}\n", inputName, problem);
  return layout;
}

ExitStatus Complain(const std::string& message) {
  fmt::print(stderr, "rara-cli: error: {}\n", message);
  return ExitStatus::Usage;
}

using InputFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

InputFile OpenInput(const std::string& path) {
  if (path == "-") return {stdin, [](std::FILE*) { return 0; }};
  return {std::fopen(path.c_str(), "rb"), std::fclose};
}

}  // namespace

std::optional<BacktestTally> CheckInput(const BacktestOptions& options, std::FILE* in, const std::string& inputName,
                                        std::ostream& err) {
  const std::string shownName = Printable(inputName);
  try {
    CsvReader reader(in);
    const auto layout = ReadLayout(reader, options, shownName, err);
    if (!layout) return std::nullopt;
    BacktestTally tally = CheckAll(reader, *layout, options);
    ReportSkipped(tally, err);
    return tally;
  } catch (const CsvRecordTooLong& error) {
    fmt::print(err, "rara-cli: error: {}: row {} is longer than {} MiB (a quote left open?)\n", shownName,
               error.recordIndex, CsvReader::MaxRecordBytes >> 20);
  } catch (const std::runtime_error& error) {
    fmt::print(err, "rara-cli: error: {}: {}\n", shownName, error.what());
  }
  return std::nullopt;
}

ExitStatus WriteResults(const BacktestTally& tally, const BacktestOptions& options, const std::string& inputName,
                        std::ostream& out, std::ostream& err) {
  WriteFigures(tally, options.format, out);
  out.flush();
  if (!out) {
    const std::string output = options.output.empty() ? "standard output" : Printable(options.output);
    fmt::print(err, "rara-cli: error: cannot write {}: {}\n", output, std::strerror(errno));
    return ExitStatus::Usage;
  }
  if (options.report.empty()) return ExitStatus::Success;
  std::string problem;
  if (!WriteReport(tally, ReportContext{Printable(inputName), options}, options.report, problem)) {
    fmt::print(err, "rara-cli: error: cannot write {}: {}\n", Printable(options.report), problem);
    return ExitStatus::Usage;
  }
  return ExitStatus::Success;
}

namespace {

ExitStatus Backtest(int argc, const char* const* argv) {
  BacktestOptions options;
  std::string message;
  switch (ParseBacktestOptions(argc, argv, options, message)) {
    case ParseResult::Exit:
      std::cout << message;
      return ExitStatus::Success;
    case ParseResult::UsageError:
      fmt::print(stderr, "rara-cli: error: {}\nrara-cli: see rara-cli backtest --help\n", message);
      return ExitStatus::Usage;
    case ParseResult::Run:
      break;
  }
  const InputFile in = OpenInput(options.input);
  if (!in) return Complain(fmt::format("cannot read {}: {}", Printable(options.input), std::strerror(errno)));
  const std::string inputName = options.input == "-" ? "standard input" : options.input;
  const std::optional<BacktestTally> tally = CheckInput(options, in.get(), inputName, std::cerr);
  if (!tally) return ExitStatus::Usage;
  // Opened only now, so that an output named like the input is written
  // after the input has been read, not emptied before.
  std::ofstream file;
  if (!options.output.empty()) {
    file.open(options.output, std::ios::binary);
    if (!file) return Complain(fmt::format("cannot write {}: {}", Printable(options.output), std::strerror(errno)));
  }
  return WriteResults(*tally, options, inputName, options.output.empty() ? std::cout : file, std::cerr);
}

}  // namespace

ExitStatus BacktestCommand(int argc, const char* const* argv) {
  try {
    return Backtest(argc, argv);
  } catch (const std::exception& error) {
    // Only running out of memory or a broken stream gets here.
    fmt::print(stderr, "rara-cli: error: {}\n", error.what());
    return ExitStatus::Failure;
  }
}

#include "cli/backtest.h"

#include <cerrno>
#include <cstring>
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
#include "cli/command_end.h"
#include "cli/csv_reader.h"
#include "cli/input_file.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "cli/record_reading.h"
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

// What the terminal program adds to a run that the Python module does not
// want: signals that stop it, and a progress bar beside the output.
struct RunWatch {
  const Interruption* interruption = nullptr;
  bool progress = false;
  int outputDescriptor = -1;
};

// Prices every row, in parallel, and adds them up in input order. A signal
// stops it between bunches of rows and a record too long is thrown once the
// rows before it are added; `stop` says what stopped it.
BacktestTally CheckAll(CsvReader& reader, std::FILE* in, const BacktestLayout& layout,
                       const BacktestOptions& options, const RunWatch& watch, ReadingStop& stop) {
  const std::unique_ptr<MatchModel> model = MakeModel(options.model);
  BacktestTally tally(options.by);
  ProgressBar progress(InputSize(in), watch.progress && options.progress, fileno(in), watch.outputDescriptor);
  RowPipelineOf<MatchEvaluation> pipeline(
      options.jobs, RowsInFlightPerJob * static_cast<std::size_t>(options.jobs),
      [&](const CsvRecord& record) { return EvaluateRecord(record, layout, options, *model); });
  for (bool more = true;;) {
    std::vector<CsvRecord> records =
        ReadRecords(reader, pipeline.room(), pipeline.empty(), more, watch.interruption, stop);
    if (stop.signal != 0) break;
    pipeline.push(std::move(records));
    if (pipeline.empty()) break;
    for (const auto& [record, match] : pipeline.popConverted()) tally.add(match);
    // The header is one of the records parsed.
    progress.update(tally.all().rows, reader.recordsParsed() - 1, reader.bytesRead());
  }
  if (stop.tooLong && !stop.signal) throw *stop.tooLong;
  return tally;
}

// "49 of 37434 rows skipped:" and the most frequent reasons with their counts.
void ReportSkipped(const BacktestTally& tally, std::ostream& err) {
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
                                         const std::string& inputName, const Interruption* interruption,
                                         std::ostream& err) {
  CsvRecord header;
  if (!reader.next(header)) {
    // A signal that comes as the input ends may end the read as the end of
    // the input, not as a read cut short; it still stops the run.
    if (interruption && interruption->signal() != 0) throw CsvReadInterrupted();
    fmt::print(err, "rara-cli: error: {}: no header line\n", inputName);
    return std::nullopt;
  }
  std::string problem;
  auto layout = FindLayout(header, options, problem);
  if (!layout) fmt::print(err, "rara-cli: error: {}: {}\n", inputName, problem);
  return layout;
}

// The figures of the whole input, or the status of a run that gives none,
// its message said.
struct CheckedInput {
  std::optional<BacktestTally> tally;
  ExitStatus status = ExitStatus::Success;
};

// Nothing is written before the whole input is read, so a stopped run
// leaves nothing behind.
CheckedInput Interrupted(int signal, long long rows, std::ostream& err) {
  fmt::print(err, "rara-cli: error: interrupted after checking {} rows; nothing written\n", rows);
  return {std::nullopt, InterruptedBy(signal)};
}

CheckedInput Refused(std::ostream& err, const std::string& message) {
  fmt::print(err, "rara-cli: error: {}\n", message);
  return {std::nullopt, ExitStatus::Usage};
}

CheckedInput ReadAndCheck(const BacktestOptions& options, std::FILE* in, const std::string& inputName,
                          std::ostream& err, const RunWatch& watch) {
  const std::string shownName = Printable(inputName);
  try {
    CsvReader reader(in);
    const auto layout = ReadLayout(reader, options, shownName, watch.interruption, err);
    if (!layout) return {std::nullopt, ExitStatus::Usage};
    ReadingStop stop;
    BacktestTally tally = CheckAll(reader, in, *layout, options, watch, stop);
    if (stop.signal != 0) return Interrupted(stop.signal, tally.all().rows, err);
    // The row holding the rest of the file is no row the file meant.
    if (reader.endedInQuotes()) return Refused(err, QuoteLeftOpenMessage(shownName, tally.all().rows));
    return {std::move(tally), ExitStatus::Success};
  } catch (const CsvReadInterrupted&) {
    // The wait for the header line, cut short by Ctrl+C.
    const int signal = watch.interruption ? watch.interruption->signal() : 0;
    if (signal != 0) return Interrupted(signal, 0, err);
    return Refused(err, fmt::format("{}: cannot read: interrupted", shownName));
  } catch (const CsvRecordTooLong& error) {
    return Refused(err, fmt::format("{}: {} is longer than {} MiB (a quote left open?)", shownName,
                                    RecordName(error.recordIndex), CsvReader::MaxRecordBytes >> 20));
  } catch (const std::runtime_error& error) {
    return Refused(err, fmt::format("{}: {}", shownName, error.what()));
  }
}

}  // namespace

std::optional<BacktestTally> CheckInput(const BacktestOptions& options, std::FILE* in, const std::string& inputName,
                                        std::ostream& err) {
  return ReadAndCheck(options, in, inputName, err, RunWatch{}).tally;
}

namespace {

// An output that would take the place of the input, or two outputs in one
// place: either would leave a file that holds neither what it held nor what
// was asked for.
std::optional<std::string> OutputClash(std::FILE* in, const BacktestOptions& options) {
  if (IsSameFile(in, options.output)) {
    return fmt::format("{} is the input; write the output to another file", Printable(options.output));
  }
  if (options.report.empty()) return std::nullopt;
  if (IsSameFile(in, options.report)) {
    return fmt::format("{} is the input; write the report to another file", Printable(options.report));
  }
  if (IsSameOutput(options.output, options.report)) {
    if (options.report == "-") {
      return "the report and the figures would both go to standard output; write one to a file";
    }
    return fmt::format("{} is also the output; write the report to another file", Printable(options.report));
  }
  return std::nullopt;
}

// The figures and the report are put in place only once both are whole:
// a run that fails before leaves the files that were there as they were.
ExitStatus WriteResults(const BacktestTally& tally, const BacktestOptions& options, const std::string& inputName,
                        OutputFile& output, OutputFile* report, const Interruption& interruption) {
  // The charts take a while; a signal meanwhile still writes nothing.
  const std::string html =
      report ? ReportHtml(tally, ReportContext{Printable(inputName), options}, RenderCharts(tally)) : "";
  if (interruption.signal() != 0) return Interrupted(interruption.signal(), tally.all().rows, std::cerr).status;
  WriteFigures(tally, options.format, output.stream());
  output.flush();
  if (report) {
    report->stream() << html;
    report->finish();
  }
  output.finish();
  return ExitStatus::Success;
}

// Skipped rows are rows the figures leave out, so the run is no full success.
ExitStatus Verdict(const BacktestTally& tally, bool quiet) {
  if (tally.all().skipped == 0) return ExitStatus::Success;
  if (!quiet) ReportSkipped(tally, std::cerr);
  return ExitStatus::Failure;
}

// Both outputs are opened before anything is read, so an output that
// cannot be written costs no work.
ExitStatus Backtest(const BacktestOptions& options, const Interruption& interruption) {
  const InputFile in = OpenInput(options.input);
  if (!in) return Complain(fmt::format("cannot read {}: {}", Printable(options.input), std::strerror(errno)));
  if (const auto clash = OutputClash(in.get(), options)) return Complain(*clash);
  OutputFile output(options.output, interruption);
  std::optional<OutputFile> report;
  if (!options.report.empty()) report.emplace(options.report, interruption);
  const std::string inputName = options.input == "-" ? "standard input" : options.input;
  const RunWatch watch{&interruption, true, output.descriptor()};
  const CheckedInput checked = ReadAndCheck(options, in.get(), inputName, std::cerr, watch);
  if (!checked.tally) return checked.status;
  const ExitStatus written =
      WriteResults(*checked.tally, options, inputName, output, report ? &*report : nullptr, interruption);
  if (written != ExitStatus::Success) return written;
  return Verdict(*checked.tally, options.quiet);
}

}  // namespace

ExitStatus BacktestCommand(int argc, const char* const* argv) {
  BacktestOptions options;
  std::string message;
  switch (ParseBacktestOptions(argc, argv, options, message)) {
    case ParseResult::Exit:
      return PrintMessage(message);
    case ParseResult::UsageError:
      fmt::print(stderr, "rara-cli: error: {}\nrara-cli: see rara-cli backtest --help\n", message);
      return ExitStatus::Usage;
    case ParseResult::Run:
      break;
  }
  // From here a signal only stops the run, which then writes nothing.
  const Interruption interruption;
  return RunCaught(interruption, [&] { return Backtest(options, interruption); });
}

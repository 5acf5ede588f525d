#include "cli/backtest.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "backtest/backtest_tally.h"
#include "cli/backtest_report.h"
#include "cli/command_end.h"
#include "cli/input_file.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/progress.h"
#include "cli/record_reading.h"
#include "cli/walk_backtest.h"
#include "frontend/backtest/backtest_output.h"
#include "frontend/backtest/backtest_rows.h"
#include "frontend/backtest/backtest_run.h"
#include "frontend/common/csv_reader.h"
#include "frontend/common/printable.h"
#include "frontend/common/row_failures.h"

namespace {

// What the terminal adds to a run: signals that stop it, and a progress bar
// beside the output.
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
  ProgressBar progress(InputSize(in), watch.progress && options.progress, fileno(in), watch.outputDescriptor);
  CsvRowSource source(reader, watch.interruption);
  BacktestLoop loop(source, options, ModelEvaluation(layout, options), [&](long long rowsDone) {
    // The header is one of the records parsed.
    progress.update(rowsDone, reader.recordsParsed() - 1, reader.bytesRead());
  });
  loop.run();
  stop = source.stop();
  if (stop.tooLong && !stop.signal) throw *stop.tooLong;
  return loop.takeTally();
}

// "49 of 37434 rows skipped:" and the most frequent reasons with their counts.
void ReportSkipped(const BacktestTally& tally, std::ostream& err) {
  const GroupTally& all = tally.all();
  err << "rara-cli: " << FailureSummary(all.skipped, all.rows, tally.skipReasons(), "skipped", "reasons");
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
      report ? BacktestReportHtml(tally, ReportContext{Printable(inputName), options}) : "";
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
  if (options.walk) return WalkBacktest(options, in.get(), inputName, output, interruption);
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
      fmt::print(std::cerr, "rara-cli: error: {}\nrara-cli: see rara-cli backtest --help\n", message);
      return ExitStatus::Usage;
    case ParseResult::Run:
      break;
  }
  // From here a signal only stops the run, which then writes nothing.
  const Interruption interruption;
  return RunCaught(interruption, [&] { return Backtest(options, interruption); });
}

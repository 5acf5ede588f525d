#include "cli/backtest.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "backtest/backtest_tally.h"
#include "cli/backtest_output.h"
#include "cli/backtest_report.h"
#include "cli/backtest_rows.h"
#include "cli/batch_rows.h"
#include "cli/csv_reader.h"
#include "cli/row_pipeline.h"

namespace {

constexpr std::size_t RowsInFlightPerJob = 64;
constexpr std::size_t ReasonsShown = 5;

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

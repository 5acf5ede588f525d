/*
 * Reads a CSV input to its end, passes all its rows to the walk in one call and writes the figures
 * once the walk has returned them. The header and the rows are read from the same reader, so the
 * header must be taken first. Where reading stops early, the signal is looked at before the input
 * is judged, so an interrupted input is not reported as a malformed one.
 */
#include "cli/walk_backtest.h"

#include <algorithm>
#include <iostream>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "cli/record_reading.h"
#include "frontend/common/csv_reader.h"
#include "frontend/common/printable.h"
#include "frontend/backtest/ratings_backtest.h"

namespace {

constexpr std::size_t ReasonsShown = 5;

ExitStatus Refused(const std::string& message) {
  fmt::print(std::cerr, "rara-cli: error: {}\n", message);
  return ExitStatus::Usage;
}

ExitStatus Interrupted(int signal, std::size_t rows) {
  fmt::print(std::cerr, "rara-cli: error: interrupted after reading {} rows; nothing written\n", rows);
  return InterruptedBy(signal);
}

// Every row of the input after the header, read as the walk reads them; a
// signal stops the reading between rows.
std::vector<WalkRow> ReadRows(CsvReader& reader, const WalkLayout& layout, const BacktestOptions& options,
                              const Interruption& interruption) {
  std::vector<WalkRow> rows;
  // The signal is tested first, so no further record is asked for once one has arrived. A signal
  // and the end of the input end the loop alike; the caller has to look at the signal before it
  // takes the rows as complete.
  for (CsvRecord record; interruption.signal() == 0 && reader.next(record);) {
    rows.push_back(ReadWalkRow(record, layout, options));
  }
  return rows;
}

// "49 of 37434 rows skipped:" and the most frequent reasons with their counts.
void ReportSkipped(const BacktestTally& tally) {
  fmt::print(std::cerr, "rara-cli: {} of {} rows skipped:\n", tally.all().skipped, tally.all().rows);
  std::vector<std::pair<long long, std::string>> reasons;
  for (const auto& [reason, count] : tally.skipReasons()) reasons.emplace_back(count, reason);
  // Largest count first; the sort is stable, so equal counts keep the order of skipReasons(): 3,
  // 7, 3 becomes 7, 3, 3.
  std::stable_sort(reasons.begin(), reasons.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (std::size_t i = 0; i < reasons.size() && i < ReasonsShown; ++i) {
    fmt::print(std::cerr, "  {:>8}  {}\n", reasons[i].first, Printable(reasons[i].second));
  }
  // The sizes are unsigned, so the subtraction needs this test: 8 reasons leave 3, but 4 would
  // wrap round to a huge number.
  if (reasons.size() > ReasonsShown) fmt::print(std::cerr, "  and {} other reasons\n", reasons.size() - ReasonsShown);
}

// The walk's figures, or nothing when a signal stopped it: the walk and
// its fits ask between their steps, so Ctrl+C is heard within one step.
std::optional<WalkTallies> Walk(const std::vector<WalkRow>& rows, const BacktestOptions& options,
                                const Interruption& interruption) {
  try {
    WalkTallies tallies = RunWalkBacktest(rows, options, [&interruption] { return interruption.signal() != 0; });
    // A signal that came after the walk last asked still counts: the finished tallies are dropped.
    if (interruption.signal() == 0) return tallies;
  } catch (const FitCancelled&) {
    // Only the signal says stop; the caller tells of it.
  }
  return std::nullopt;
}

ExitStatus WalkRead(const BacktestOptions& options, CsvReader& reader, const std::string& shownName,
                    OutputFile& output, const Interruption& interruption) {
  CsvRecord header;
  if (!reader.next(header)) {
    if (interruption.signal() != 0) return Interrupted(interruption.signal(), 0);
    return Refused(fmt::format("{}: no header line", shownName));
  }
  std::string problem;
  // The layout is settled before any row is read, so an unsuitable header is refused without
  // reading the rest.
  const std::optional<WalkLayout> layout = FindWalkLayout(header, options, problem);
  if (!layout) return Refused(fmt::format("{}: {}", shownName, problem));
  const std::vector<WalkRow> rows = ReadRows(reader, *layout, options, interruption);
  if (interruption.signal() != 0) return Interrupted(interruption.signal(), rows.size());
  if (reader.endedInQuotes()) return Refused(QuoteLeftOpenMessage(shownName, static_cast<long long>(rows.size())));
  const std::optional<WalkTallies> tallies = Walk(rows, options, interruption);
  if (!tallies) return Interrupted(interruption.signal(), rows.size());
  WriteWalkFigures(*tallies, options, output.stream());
  output.finish();
  // The figures are already written here, so skipped rows change only the exit status; --quiet
  // drops the list of reasons, not the Failure.
  if (tallies->ratings.all().skipped == 0) return ExitStatus::Success;
  if (!options.quiet) ReportSkipped(tallies->ratings);
  return ExitStatus::Failure;
}

}  // namespace

ExitStatus WalkBacktest(const BacktestOptions& options, std::FILE* in, const std::string& inputName,
                        OutputFile& output, const Interruption& interruption) {
  // Made before the try so that the handlers can name the input too.
  const std::string shownName = Printable(inputName);
  try {
    CsvReader reader(in);
    return WalkRead(options, reader, shownName, output, interruption);
  } catch (const CsvReadInterrupted&) {
    // Without a recorded signal this is an ordinary read failure, since there is no signal number
    // to build a status from.
    if (interruption.signal() != 0) return Interrupted(interruption.signal(), 0);
    return Refused(fmt::format("{}: cannot read: interrupted", shownName));
  } catch (const CsvRecordTooLong& error) {
    // The shift by 20 turns bytes into whole MiB: 3145728 would show as 3.
    return Refused(fmt::format("{}: {} is longer than {} MiB (a quote left open?)", shownName,
                               RecordName(error.recordIndex), CsvReader::MaxRecordBytes >> 20));
  } catch (const std::runtime_error& error) {
    return Refused(fmt::format("{}: {}", shownName, error.what()));
  }
}

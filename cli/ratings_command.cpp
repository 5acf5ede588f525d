/*
 * Fits ratings to a file of results, then writes either the fit itself or, when fixtures are
 * given, each fixture row priced from it. RatingsCommand parses the arguments and runs Ratings,
 * which opens and checks the inputs, opens the output, fits, writes and finally puts the output in
 * place with finish(). Faults in the input become a message and a Usage status where they are met,
 * while a WriteError passes up to RunCaught. A signal is tested after the fit and again before
 * finish(), so that an interrupted run does not replace the output file.
 */
#include "cli/ratings_command.h"

#include <cerrno>
#include <cstring>
#include <iostream>
#include <optional>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "cli/command_end.h"
#include "cli/input_file.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/record_reading.h"
#include "frontend/batch/batch_rows.h"
#include "frontend/common/csv_reader.h"
#include "frontend/common/printable.h"
#include "frontend/ratings/ratings_fixtures.h"
#include "frontend/ratings/ratings_output.h"

namespace {

std::string NameOf(const std::string& path) { return Printable(path == "-" ? "standard input" : path); }

// The fit of the results file, or the message why there is none; nothing
// and no message when a signal stopped the fit, which asks between its
// steps so that Ctrl+C is heard within one.
std::optional<RatingsResult> FitOf(const RatingsRequest& request, std::FILE* in, const Interruption& interruption,
                                   std::string& problem) {
  // A copy, because the request is const and the fit needs a stop test of its own added.
  RatingsOptions options = request.fit;
  options.stop = [&interruption] { return interruption.signal() != 0; };
  try {
    CsvReader reader(in);
    const std::vector<ResultRow> results = ReadResults(reader, options.byColumn, options.until);
    RatingsResult fit = FitResults(results, options);
    RequireSomeFit(fit);
    return fit;
  } catch (const FitCancelled&) {
    // Only the signal says stop; the caller tells of it.
  } catch (const CsvRecordTooLong& error) {
    // The index counts from 0 with the header line as 0, so the header is record 1 here; the shift
    // turns bytes into MiB.
    problem = fmt::format("{}: record {} is longer than {} MiB (a quote left open?)", NameOf(request.input),
                          error.recordIndex + 1, CsvReader::MaxRecordBytes >> 20);
  } catch (const std::runtime_error& error) {
    problem = fmt::format("{}: {}", NameOf(request.input), error.what());
  }
  return std::nullopt;
}

// Ratings returns this without calling finish(), so OutputFile's destructor removes the temporary
// file and the path keeps what it held.
ExitStatus Interrupted(int signal) {
  fmt::print(std::cerr, "rara-cli: error: interrupted; nothing written\n");
  return InterruptedBy(signal);
}

// A group that stopped short of its optimum is a wrong answer, and a group
// not fitted or a side set aside a partial one: shown, but not passed as a
// success.
ExitStatus Convergence(const RatingsResult& fit) {
  // Each group adds to one count at most: one with sides not fitted is left out of the unconverged
  // even when it did not converge either. The comparisons add 0 or 1.
  int unconverged = 0, notFitted = 0;
  for (const RatingsGroup& g : fit.groups) {
    notFitted += !g.notFitted.empty();
    unconverged += g.notFitted.empty() && !g.converged;
  }
  if (unconverged > 0)
    fmt::print(std::cerr, "rara-cli: {} of {} groups did not converge\n", unconverged, fit.groups.size());
  if (notFitted > 0)
    fmt::print(std::cerr, "rara-cli: {} of {} groups not fitted; their sides are priced from the prior\n", notFitted,
               fit.groups.size());
  if (!fit.setAside.empty())
    fmt::print(std::cerr, "rara-cli: {} set aside (never scored, never conceded or weighing 0); priced from the prior\n",
               SidesText(static_cast<int>(fit.setAside.size())));
  if (fit.weightless > 0)
    fmt::print(std::cerr, "rara-cli: {} of {} matches weigh 0 (exp(-xi * days) underflows)\n", fit.weightless,
               fit.matches);
  return unconverged == 0 && !Partial(fit) ? ExitStatus::Success : ExitStatus::Failure;
}

// Text is what every format other than Json and Csv falls back to.
void WriteFit(const RatingsResult& fit, OutputFormat format, std::ostream& out) {
  if (format == OutputFormat::Json) {
    out << JsonText([&](ValueWriter& json) { WriteRatings(json, fit); }, JsonLayout::Indented) << '\n';
  } else if (format == OutputFormat::Csv) {
    WriteRatingsCsv(fit, out);
  } else {
    WriteRatingsText(fit, out);
  }
}

// The fixtures' header line and where their columns are; nothing, the
// message said, when it will not do.
std::optional<FixtureLayout> FixtureHeader(CsvReader& reader, const RatingsRequest& request, const std::string& name,
                                           CsvRecord& header) {
  if (!reader.next(header)) {
    Complain(fmt::format("{}: no header line", name));
    return std::nullopt;
  }
  // Checked before the first row, since the header goes into every JSON line; a CSV output skips
  // this test.
  if (request.format == OutputFormat::Jsonl) {
    if (const auto problem = JsonLinesNameProblem(header)) {
      Complain(fmt::format("{}: {}", name, *problem));
      return std::nullopt;
    }
  }
  return FixtureColumns(header, request.fit.byColumn);
}

// Rows read so far, the failed ones included; the row being written is already counted.
struct FixtureCount {
  long long rows = 0, failed = 0;
};

void WriteFixtureRows(CsvReader& reader, const CsvRecord& header, const FixtureLayout& layout,
                      const RatingsResult& fit, const RatingsRequest& request, std::ostream& out,
                      FixtureCount& count) {
  // Any format but Csv is written as JSON Lines, which has no header line of its own.
  const bool csv = request.format == OutputFormat::Csv;
  if (csv) out << FixtureCsvHeader(header, request.markets);
  for (CsvRecord record; reader.next(record);) {
    const PricedFixture fixture = PriceFixtureRecord(record, layout, fit, request.markets);
    // Counted before the row is written, so that JSON lines are numbered from 1.
    ++count.rows;
    // A row that cannot be priced is still written, with its error, and the loop goes on.
    count.failed += fixture.error.has_value();
    out << (csv ? FixtureCsvLine(record, layout.width, fixture, request.markets)
                : FixtureJsonLine(header, record, count.rows, fixture));
  }
}

// Every fixture row priced and written; the rows not priced are counted. A
// quote never closed, or a record too long, is refused as a batch refuses
// it: Usage, with the rows before it written.
ExitStatus WriteFixtures(const RatingsResult& fit, const RatingsRequest& request, std::FILE* in, std::ostream& out) {
  const std::string name = NameOf(*request.fixtures);
  FixtureCount count;
  try {
    CsvReader reader(in);
    CsvRecord header;
    const std::optional<FixtureLayout> layout = FixtureHeader(reader, request, name, header);
    // FixtureHeader has already said why.
    if (!layout) return ExitStatus::Usage;
    WriteFixtureRows(reader, header, *layout, fit, request, out, count);
    // The reader knows of an open quote only at the end of the input, so this comes after the
    // rows. The last record is the one that holds it, and its index equals the count: after 7 rows
    // the message names row 7, after none the header line.
    if (reader.endedInQuotes()) return Complain(QuoteLeftOpenMessage(name, count.rows));
  } catch (const CsvRecordTooLong& error) {
    return Complain(fmt::format("{}: {} is longer than {} MiB (a quote left open?); stopped there", name,
                                RecordName(error.recordIndex), CsvReader::MaxRecordBytes >> 20));
  } catch (const std::runtime_error& error) {
    return Complain(fmt::format("{}: {}", name, error.what()));
  }
  if (count.failed == 0) return ExitStatus::Success;
  fmt::print(std::cerr, "rara-cli: {} of {} fixtures not priced (see the error column)\n", count.failed, count.rows);
  return ExitStatus::Failure;
}

// Compares the open inputs with the output's path, so it has to run before the output is opened.
// `fixtures` is null when the request names none, and testing it first keeps the empty
// request.fixtures from being dereferenced. Results and fixtures may be one regular file, as each
// is opened by itself, but standard input can be read only once.
std::optional<std::string> Clash(std::FILE* results, std::FILE* fixtures, const RatingsRequest& request) {
  if (IsSameFile(results, request.output) || (fixtures && IsSameFile(fixtures, request.output)))
    return fmt::format("{} is an input; write the output to another file", Printable(request.output));
  if (fixtures && request.input == "-" && *request.fixtures == "-")
    return std::string("the results and the fixtures cannot both be standard input");
  return std::nullopt;
}

// Both start out null. `fixtures` stays so when the request names none, and Ratings chooses by
// that between pricing fixtures and writing the fit.
struct RatingsInputs {
  InputFile results{nullptr, std::fclose}, fixtures{nullptr, std::fclose};
};

// Opens the inputs and checks them against the output: Success, or the
// message said and Usage.
ExitStatus OpenInputs(const RatingsRequest& request, RatingsInputs& inputs) {
  inputs.results = OpenInput(request.input);
  if (!inputs.results) return Complain(fmt::format("cannot read {}: {}", Printable(request.input), std::strerror(errno)));
  if (request.fixtures) {
    inputs.fixtures = OpenInput(*request.fixtures);
    if (!inputs.fixtures)
      return Complain(fmt::format("cannot read {}: {}", Printable(*request.fixtures), std::strerror(errno)));
  }
  if (const auto clash = Clash(inputs.results.get(), inputs.fixtures.get(), request)) return Complain(*clash);
  return ExitStatus::Success;
}

ExitStatus Ratings(const RatingsRequest& request, const Interruption& interruption) {
  RatingsInputs inputs;
  if (OpenInputs(request, inputs) != ExitStatus::Success) return ExitStatus::Usage;
  std::FILE* fixtures = inputs.fixtures.get();
  // Opened ahead of the fit, so that an output that cannot be written ends the run before the long
  // work and not after it.
  OutputFile output(request.output, interruption);
  std::string problem;
  const std::optional<RatingsResult> fit = FitOf(request, inputs.results.get(), interruption, problem);
  // Comes before the test of `fit`: a cancelled fit returns nothing and leaves `problem` empty,
  // which would otherwise be reported as an error without text.
  if (interruption.signal() != 0) return Interrupted(interruption.signal());
  if (!fit) return Complain(problem);
  // WriteFit returns nothing, so the comma supplies the Success that the other branch gets from
  // WriteFixtures.
  const ExitStatus status = fixtures ? WriteFixtures(*fit, request, fixtures, output.stream())
                                     : (WriteFit(*fit, request.format, output.stream()), ExitStatus::Success);
  // A header that is refused leaves the output unused; finish() is then skipped and an existing
  // file keeps its content.
  if (status == ExitStatus::Usage) {
    // As a batch's: the rows before a fault inside the fixtures stay written.
    if (output.used()) output.finish();
    return status;
  }
  // The last chance to drop the output: the loop over the fixtures does not look at the signal
  // itself, and finish() renames the file.
  if (interruption.signal() != 0) return Interrupted(interruption.signal());
  output.finish();
  // Called even when fixtures failed, for its messages; a Failure from the fixtures stands
  // whatever it returns.
  const ExitStatus converged = Convergence(*fit);
  return status == ExitStatus::Success ? converged : status;
}

}  // namespace

ExitStatus RatingsCommand(int argc, const char* const* argv) {
  RatingsRequest request;
  std::string message;
  switch (ParseRatingsOptions(argc, argv, request, message)) {
    case ParseResult::Exit:
      return PrintMessage(message);
    case ParseResult::UsageError:
      fmt::print(std::cerr, "rara-cli: error: {}\nrara-cli: see rara-cli ratings --help\n", message);
      return ExitStatus::Usage;
    case ParseResult::Run:
      break;
  }
  // Made after parsing, so help and usage errors return before it exists. It has to outlive
  // Ratings, whose output and stop test hold references to it.
  const Interruption interruption;
  return RunCaught(interruption, [&] { return Ratings(request, interruption); });
}

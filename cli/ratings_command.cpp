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
#include "frontend/common/csv_reader.h"
#include "frontend/common/printable.h"
#include "frontend/ratings/ratings_fixtures.h"
#include "frontend/ratings/ratings_output.h"

namespace {

std::string NameOf(const std::string& path) { return Printable(path == "-" ? "standard input" : path); }

// The fit of the results file, or the message why there is none.
std::optional<RatingsResult> FitOf(const RatingsRequest& request, std::FILE* in, std::string& problem) {
  try {
    CsvReader reader(in);
    const std::vector<ResultRow> results = ReadResults(reader, request.fit.byColumn);
    return FitResults(results, request.fit);
  } catch (const CsvRecordTooLong& error) {
    problem = fmt::format("{}: record {} is longer than {} MiB (a quote left open?)", NameOf(request.input),
                          error.recordIndex + 1, CsvReader::MaxRecordBytes >> 20);
  } catch (const std::runtime_error& error) {
    problem = fmt::format("{}: {}", NameOf(request.input), error.what());
  }
  return std::nullopt;
}

// A group that stopped short of its optimum is a wrong answer, shown but
// not passed as a success.
ExitStatus Convergence(const RatingsResult& fit) {
  int unconverged = 0;
  for (const RatingsGroup& g : fit.groups) unconverged += !g.converged;
  if (unconverged == 0) return ExitStatus::Success;
  fmt::print(stderr, "rara-cli: {} of {} groups did not converge (a team that never scored or never conceded?)\n",
             unconverged, fit.groups.size());
  return ExitStatus::Failure;
}

void WriteFit(const RatingsResult& fit, OutputFormat format, std::ostream& out) {
  if (format == OutputFormat::Json) {
    out << JsonText([&](ValueWriter& json) { WriteRatings(json, fit); }, JsonLayout::Indented) << '\n';
  } else if (format == OutputFormat::Csv) {
    WriteRatingsCsv(fit, out);
  } else {
    WriteRatingsText(fit, out);
  }
}

// Every fixture row priced and written; the rows not priced are counted.
ExitStatus WriteFixtures(const RatingsResult& fit, const RatingsRequest& request, std::FILE* in, std::ostream& out) {
  const std::string name = NameOf(*request.fixtures);
  long long rows = 0, failed = 0;
  try {
    CsvReader reader(in);
    CsvRecord header, record;
    if (!reader.next(header)) return Complain(fmt::format("{}: no header line", name));
    const FixtureLayout layout = FixtureColumns(header, request.fit.byColumn);
    const bool csv = request.format == OutputFormat::Csv;
    if (csv) out << FixtureCsvHeader(header, request.markets);
    while (reader.next(record)) {
      const PricedFixture fixture = PriceFixtureRecord(record, layout, fit, request.markets);
      ++rows;
      failed += fixture.error.has_value();
      out << (csv ? FixtureCsvLine(record, layout.width, fixture, request.markets)
                  : FixtureJsonLine(header, record, rows, fixture));
    }
  } catch (const std::runtime_error& error) {
    return Complain(fmt::format("{}: {}", name, error.what()));
  }
  if (failed == 0) return ExitStatus::Success;
  fmt::print(stderr, "rara-cli: {} of {} fixtures not priced (see the error column)\n", failed, rows);
  return ExitStatus::Failure;
}

std::optional<std::string> Clash(std::FILE* results, std::FILE* fixtures, const RatingsRequest& request) {
  if (IsSameFile(results, request.output) || (fixtures && IsSameFile(fixtures, request.output)))
    return fmt::format("{} is an input; write the output to another file", Printable(request.output));
  if (fixtures && request.input == "-" && *request.fixtures == "-")
    return std::string("the results and the fixtures cannot both be standard input");
  return std::nullopt;
}

ExitStatus Ratings(const RatingsRequest& request, const Interruption& interruption) {
  const InputFile in = OpenInput(request.input);
  if (!in) return Complain(fmt::format("cannot read {}: {}", Printable(request.input), std::strerror(errno)));
  InputFile fixtures(nullptr, std::fclose);
  if (request.fixtures) {
    fixtures = OpenInput(*request.fixtures);
    if (!fixtures) return Complain(fmt::format("cannot read {}: {}", Printable(*request.fixtures), std::strerror(errno)));
  }
  if (const auto clash = Clash(in.get(), fixtures.get(), request)) return Complain(*clash);
  OutputFile output(request.output, interruption);
  std::string problem;
  const std::optional<RatingsResult> fit = FitOf(request, in.get(), problem);
  if (!fit) return Complain(problem);
  const ExitStatus status =
      fixtures ? WriteFixtures(*fit, request, fixtures.get(), output.stream()) : (WriteFit(*fit, request.format, output.stream()), ExitStatus::Success);
  if (status == ExitStatus::Usage) return status;
  if (interruption.signal() != 0) {
    fmt::print(stderr, "rara-cli: error: interrupted; nothing written\n");
    return InterruptedBy(interruption.signal());
  }
  output.flush();
  output.finish();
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
      fmt::print(stderr, "rara-cli: error: {}\nrara-cli: see rara-cli ratings --help\n", message);
      return ExitStatus::Usage;
    case ParseResult::Run:
      break;
  }
  const Interruption interruption;
  return RunCaught(interruption, [&] { return Ratings(request, interruption); });
}

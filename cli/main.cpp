// rara-cli: the conversion of the rara window from the command line, for one
// match or for every row of a CSV file.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "cli/backtest.h"
#include "cli/batch.h"
#include "cli/command_end.h"
#include "cli/exit_status.h"
#include "cli/input_file.h"
#include "cli/interruption.h"
#include "cli/odds_command.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/ratings_command.h"
#include "frontend/match/json_output.h"
#include "frontend/match/match_run.h"
#include "frontend/common/printable.h"
#include "frontend/match/text_output.h"

namespace {

// One match. A signal during the run (it takes milliseconds) stops it
// before anything is written.
ExitStatus RunOne(const Options& options, OutputFile& output, const Interruption& interruption) {
  const MatchRun run = RunOneMatch(options);
  if (interruption.signal() != 0) {
    fmt::print(std::cerr, "rara-cli: error: interrupted\n");
    return InterruptedBy(interruption.signal());
  }
  std::ostream& out = output.stream();
  if (options.format == OutputFormat::Json) {
    out << JsonText([&](ValueWriter& json) { WriteMatch(json, run, options.detail); }, JsonLayout::Indented) << '\n';
  } else {
    WriteText(run, options.detail, out, options.priceFormat);
  }
  output.flush();
  if (run.completed()) return ExitStatus::Success;
  fmt::print(std::cerr, "rara-cli: error: {}\n", Printable(*run.error));
  return ExitStatus::Failure;
}

// The output takes the place of an -o file only once the run has written
// to it: a run that stops before its first row (or a one-match run that
// printed nothing) leaves the file as it was.
ExitStatus Run(const Options& options, const Interruption& interruption) {
  InputFile in(nullptr, std::fclose);
  if (options.batch) {
    in = OpenInput(*options.batch);
    if (!in) return Complain(fmt::format("cannot read {}: {}", Printable(*options.batch), std::strerror(errno)));
    if (!options.output.empty() && IsSameFile(in.get(), options.output)) {
      return Complain(fmt::format("{} is the input; write the output to another file", Printable(options.output)));
    }
  }
  OutputFile output(options.output, interruption);
  const ExitStatus status = options.batch
      ? RunBatch(options, in.get(), *options.batch == "-" ? "standard input" : *options.batch, output, std::cerr,
                 interruption)
      : RunOne(options, output, interruption);
  if (output.used()) output.finish();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  IgnoreClosedPipes();
  if (argc > 1 && std::strcmp(argv[1], "backtest") == 0) return static_cast<int>(BacktestCommand(argc - 1, argv + 1));
  if (argc > 1 && std::strcmp(argv[1], "ratings") == 0) return static_cast<int>(RatingsCommand(argc - 1, argv + 1));
  if (argc > 1 && std::strcmp(argv[1], "odds") == 0) return static_cast<int>(OddsCommand(argc - 1, argv + 1));
  Options options;
  std::string message;
  switch (ParseOptions(argc, argv, options, message)) {
    case ParseResult::Exit:
      return static_cast<int>(PrintMessage(message));
    case ParseResult::UsageError:
      fmt::print(std::cerr, "rara-cli: error: {}\nrara-cli: see rara-cli --help\n", message);
      return static_cast<int>(ExitStatus::Usage);
    case ParseResult::Run:
      break;
  }
  // From here a signal only stops the run, which leaves no temporary file
  // behind and no half-written row.
  const Interruption interruption;
  return static_cast<int>(RunCaught(interruption, [&] { return Run(options, interruption); }));
}

// rara-cli: the conversion of the rara window from the command line, for one
// match or for every row of a CSV file.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "cli/backtest.h"
#include "cli/batch.h"
#include "cli/descriptor_buffer.h"
#include "cli/exit_status.h"
#include "cli/interruption.h"
#include "cli/json_output.h"
#include "cli/match_run.h"
#include "cli/options.h"
#include "cli/output_file.h"
#include "cli/printable.h"
#include "cli/text_output.h"

namespace {

ExitStatus Complain(const std::string& message) {
  fmt::print(stderr, "rara-cli: error: {}\n", message);
  return ExitStatus::Usage;
}

// The help or the version, written like any output: a full disk or a closed
// standard output is an error, not a success.
ExitStatus PrintMessage(const std::string& message) {
  DescriptorBuffer buffer(STDOUT_FILENO);
  std::ostream(&buffer) << message << std::flush;
  if (buffer.error() != 0) return Complain(WriteError("standard output", buffer.error()).what());
  return ExitStatus::Success;
}

// One match. A signal during the run (it takes milliseconds) stops it
// before anything is written.
ExitStatus RunOne(const Options& options, OutputFile& output, const Interruption& interruption) {
  const MatchRun run = RunOneMatch(options);
  if (interruption.signal() != 0) {
    fmt::print(stderr, "rara-cli: error: interrupted\n");
    return InterruptedBy(interruption.signal());
  }
  std::ostream& out = output.stream();
  if (options.format == OutputFormat::Json) {
    out << MatchJsonText(run, options.detail) << '\n';
  } else {
    WriteText(run, options.detail, out);
  }
  output.flush();
  if (run.completed()) return ExitStatus::Success;
  fmt::print(stderr, "rara-cli: error: {}\n", Printable(*run.error));
  return ExitStatus::Failure;
}

using InputFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The batch input; "-" is standard input, which is not ours to close.
InputFile OpenInput(const std::string& path) {
  if (path == "-") return {stdin, [](std::FILE*) { return 0; }};
  return {std::fopen(path.c_str(), "rb"), std::fclose};
}

// The output would take the place of the file its rows come from.
bool IsSameFile(std::FILE* in, const std::string& path) {
  struct stat input {}, output {};
  return path != "-" && fstat(fileno(in), &input) == 0 && stat(path.c_str(), &output) == 0 &&
         input.st_dev == output.st_dev && input.st_ino == output.st_ino;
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
  if (argc > 1 && std::strcmp(argv[1], "backtest") == 0) return static_cast<int>(BacktestCommand(argc - 1, argv + 1));
  Options options;
  std::string message;
  switch (ParseOptions(argc, argv, options, message)) {
    case ParseResult::Exit:
      return static_cast<int>(PrintMessage(message));
    case ParseResult::UsageError:
      fmt::print(stderr, "rara-cli: error: {}\nrara-cli: see rara-cli --help\n", message);
      return static_cast<int>(ExitStatus::Usage);
    case ParseResult::Run:
      break;
  }
  // From here a signal only stops the run, which leaves no temporary file
  // behind and no half-written row.
  const Interruption interruption;
  try {
    return static_cast<int>(Run(options, interruption));
  } catch (const WriteError& error) {
    if (interruption.signal() != 0) {
      // A write to a pipe that nobody reads, cut short by Ctrl+C.
      fmt::print(stderr, "rara-cli: error: interrupted while writing\n");
      return static_cast<int>(InterruptedBy(interruption.signal()));
    }
    return static_cast<int>(Complain(error.what()));
  } catch (const std::exception& error) {
    // Only running out of memory gets here.
    fmt::print(stderr, "rara-cli: error: {}\n", error.what());
    return static_cast<int>(ExitStatus::Failure);
  }
}

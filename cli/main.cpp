// rara-cli: the conversion of the rara window from the command line, for one
// match or for every row of a CSV file.

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

#include <fmt/format.h>
#include <fmt/ostream.h>

#include "cli/batch.h"
#include "cli/exit_status.h"
#include "cli/json_output.h"
#include "cli/match_run.h"
#include "cli/options.h"
#include "cli/text_output.h"

namespace {

ExitStatus Complain(const std::string& message) {
  fmt::print(stderr, "rara-cli: error: {}\n", message);
  return ExitStatus::Usage;
}

ExitStatus RunOne(const Options& options, std::ostream& out) {
  const MatchRun run = RunMatch({options.odds[0], options.odds[1], options.odds[2], options.precision, options.water});
  if (options.format == OutputFormat::Json) {
    out << MatchJsonText(run, options.detail) << '\n';
  } else {
    WriteText(run, options.detail, out);
  }
  out.flush();
  if (run.completed()) return ExitStatus::Success;
  fmt::print(stderr, "rara-cli: error: {}\n", *run.error);
  return ExitStatus::Failure;
}

using InputFile = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The batch input; "-" is standard input, which is not ours to close.
InputFile OpenInput(const std::string& path) {
  if (path == "-") return {stdin, [](std::FILE*) { return 0; }};
  return {std::fopen(path.c_str(), "rb"), std::fclose};
}

// Opening the output truncates it, so writing over the input would lose it.
bool IsSameFile(std::FILE* in, const std::string& path) {
  struct stat input {}, output {};
  return fstat(fileno(in), &input) == 0 && stat(path.c_str(), &output) == 0 && input.st_dev == output.st_dev &&
         input.st_ino == output.st_ino;
}

ExitStatus Run(const Options& options) {
  InputFile in(nullptr, std::fclose);
  if (options.batch) {
    in = OpenInput(*options.batch);
    if (!in) return Complain(fmt::format("cannot read {}: {}", *options.batch, std::strerror(errno)));
    if (!options.output.empty() && IsSameFile(in.get(), options.output)) {
      return Complain(fmt::format("{} is the input; write the output to another file", options.output));
    }
  }
  std::ofstream file;
  if (!options.output.empty()) {
    file.open(options.output, std::ios::binary);
    if (!file) return Complain(fmt::format("cannot write {}: {}", options.output, std::strerror(errno)));
  }
  std::ostream& out = options.output.empty() ? std::cout : file;
  if (!options.batch) return RunOne(options, out);
  const std::string inputName = *options.batch == "-" ? "standard input" : *options.batch;
  return RunBatch(options, in.get(), inputName, out, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string message;
  switch (ParseOptions(argc, argv, options, message)) {
    case ParseResult::Exit:
      std::cout << message;
      return static_cast<int>(ExitStatus::Success);
    case ParseResult::UsageError:
      fmt::print(stderr, "rara-cli: error: {}\nrara-cli: see rara-cli --help\n", message);
      return static_cast<int>(ExitStatus::Usage);
    case ParseResult::Run:
      break;
  }
  try {
    return static_cast<int>(Run(options));
  } catch (const std::exception& error) {
    // Only running out of memory or a broken stream gets here.
    fmt::print(stderr, "rara-cli: error: {}\n", error.what());
    return static_cast<int>(ExitStatus::Failure);
  }
}

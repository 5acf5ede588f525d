// rara-cli: the conversion of the rara window from the command line, for one
// match or for every row of a CSV file.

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
    out << MatchJson(run, options.detail).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
        << '\n';
  } else {
    WriteText(run, options.detail, out);
  }
  out.flush();
  if (run.completed()) return ExitStatus::Success;
  fmt::print(stderr, "rara-cli: error: {}\n", *run.error);
  return ExitStatus::Failure;
}

ExitStatus RunMany(const Options& options, std::ostream& out) {
  const std::string& path = *options.batch;
  if (path == "-") return RunBatch(options, stdin, "standard input", out, std::cerr);
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!in) return Complain(fmt::format("cannot read {}: {}", path, std::strerror(errno)));
  return RunBatch(options, in.get(), path, out, std::cerr);
}

ExitStatus Run(const Options& options) {
  std::ofstream file;
  if (!options.output.empty()) {
    file.open(options.output, std::ios::binary);
    if (!file) return Complain(fmt::format("cannot write {}: {}", options.output, std::strerror(errno)));
  }
  std::ostream& out = options.output.empty() ? std::cout : file;
  return options.batch ? RunMany(options, out) : RunOne(options, out);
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

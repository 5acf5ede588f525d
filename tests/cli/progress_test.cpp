// The progress bar of a batch: on the terminal standard error is, only when
// its line is its own there, and without escape codes for a dumb terminal.

#include <gtest/gtest.h>

#include "tests/cli/cli_process.h"

namespace {

struct ProgressCase {
  std::string name;
  std::vector<std::string> extraArgs;
  bool outOnTerminal;
  std::vector<std::string> environment;
  bool bar, escapes, summary;
};

TEST(Progress, DrawsOnlyWhereItsLineIsItsOwn) {
  const std::vector<std::string> xterm = {"TERM=xterm"}, dumb = {"TERM=dumb"};
  const ProgressCase cases[] = {
      {"standard error a terminal", {}, false, xterm, true, true, true},
      {"standard output that same terminal", {}, true, xterm, false, false, true},
      {"--no-progress", {"--no-progress"}, false, xterm, false, false, true},
      {"--quiet", {"--quiet"}, false, xterm, false, false, false},
      {"-q", {"-q"}, false, xterm, false, false, false},
      {"a dumb terminal", {}, false, dumb, true, false, true},
  };
  for (const ProgressCase& c : cases) {
    SCOPED_TRACE(c.name);
    CliSetup setup;
    setup.input = "home,draw,away\n1.22,5.35,12.29\nx,3,3\n";
    setup.errOnTerminal = true;
    setup.outOnTerminal = c.outOnTerminal;
    setup.environment = c.environment;
    std::vector<std::string> args = {"--batch", "-"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const CliResult result = RunCli(args, setup);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err.find("rows/s") != std::string::npos, c.bar) << result.err;
    EXPECT_EQ(result.err.find('\x1b') != std::string::npos, c.escapes) << result.err;
    EXPECT_EQ(result.err.find("rara-cli: 1 of 2 rows failed:") != std::string::npos, c.summary) << result.err;
    const std::string& output = c.outOnTerminal ? result.err : result.out;
    EXPECT_NE(output.find("home,draw,away,return_rate"), std::string::npos) << output;
  }
}

}  // namespace

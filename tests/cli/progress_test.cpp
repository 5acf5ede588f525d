// The progress bar of a batch and of a backtest: on the terminal standard
// error is, only when its line is its own there (the output the run writes
// and the input it reads are elsewhere), and without escape codes for a dumb
// terminal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "tests/cli/cli_process.h"
#include "tests/cli/test_files.h"

namespace {

// A command whose input has one row that goes through and one that does not.
struct ProgressCommand {
  std::string name;
  std::vector<std::string> args;  // the input's path comes next
  std::string input, summary, outputStart;
};

struct ProgressCase {
  std::string name;
  std::vector<std::string> args;  // after the command's; "IN" and "OUT" stand for files
  bool inOnTerminal, outOnTerminal;
  std::vector<std::string> environment;
  bool bar, escapes, summary;
};

std::vector<std::string> Placed(std::vector<std::string> args, const std::string& in, const std::string& out) {
  for (std::string& arg : args) {
    if (arg == "IN") arg = in;
    if (arg == "OUT") arg = out;
  }
  return args;
}

TEST(Progress, DrawsOnlyWhereItsLineIsItsOwn) {
  const ProgressCommand commands[] = {
      {"batch", {"--batch"}, "home,draw,away\n1.22,5.35,12.29\nx,3,3\n", "rara-cli: 1 of 2 rows failed:",
       "home,draw,away,return_rate"},
      {"backtest", {"backtest"}, "home,draw,away,home_goals,away_goals\n2,4,4,1,0\n2,4,4,,0\n",
       "rara-cli: 1 of 2 rows skipped:", "group  rows  skipped"},
  };
  const std::vector<std::string> xterm = {"TERM=xterm"}, dumb = {"TERM=dumb"};
  const ProgressCase cases[] = {
      {"standard error a terminal", {"-"}, false, false, xterm, true, true, true},
      {"standard output that same terminal", {"-"}, false, true, xterm, false, false, true},
      {"--no-progress", {"-", "--no-progress"}, false, false, xterm, false, false, true},
      {"--quiet", {"-", "--quiet"}, false, false, xterm, false, false, false},
      {"-q", {"-", "-q"}, false, false, xterm, false, false, false},
      {"a dumb terminal", {"-"}, false, false, dumb, true, false, true},
      // A shell leaves its terminal on standard input and output; a run that
      // reads and writes files has the line to itself all the same.
      {"-o a file, standard output the terminal", {"-", "-o", "OUT"}, false, true, xterm, true, true, true},
      {"a file read, standard input the terminal", {"IN"}, true, false, xterm, true, true, true},
      {"files both ways, the terminal all round", {"IN", "-o", "OUT"}, true, true, xterm, true, true, true},
      {"a file read, standard output the terminal", {"IN"}, true, true, xterm, false, false, true},
  };
  const Folder folder("rara_progress");
  const std::string in = folder / "in.csv", out = folder / "out.txt";
  for (const ProgressCommand& command : commands) {
    WriteFile(in, command.input);
    for (const ProgressCase& c : cases) {
      SCOPED_TRACE(command.name + ": " + c.name);
      std::remove(out.c_str());
      CliSetup setup;
      setup.input = command.input;
      setup.errOnTerminal = true;
      setup.inOnTerminal = c.inOnTerminal;
      setup.outOnTerminal = c.outOnTerminal;
      setup.environment = c.environment;
      std::vector<std::string> args = command.args;
      const std::vector<std::string> rest = Placed(c.args, in, out);
      args.insert(args.end(), rest.begin(), rest.end());
      const CliResult result = RunCli(args, setup);
      EXPECT_EQ(result.status, 1);
      EXPECT_EQ(result.err.find("rows/s") != std::string::npos, c.bar) << result.err;
      EXPECT_EQ(result.err.find('\x1b') != std::string::npos, c.escapes) << result.err;
      EXPECT_EQ(result.err.find(command.summary) != std::string::npos, c.summary) << result.err;
      const bool toFile = std::find(c.args.begin(), c.args.end(), "OUT") != c.args.end();
      const std::string output = toFile ? ReadFile(out) : c.outOnTerminal ? result.err : result.out;
      EXPECT_NE(output.find(command.outputStart), std::string::npos) << output;
    }
  }
}

}  // namespace

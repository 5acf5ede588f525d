// rara-cli backtest and the files around it: an output never takes the
// input's place or the other output's, an earlier output stays as it was
// until a run has whole figures to put there, and an input it cannot read
// or use ends the run with a message, not with figures of the wrong rows.

#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "tests/cli/cli_process.h"
#include "tests/cli/test_files.h"

namespace {

namespace fs = std::filesystem;

// Two matches, both with odds and a result: nothing to skip.
const std::string Good =
    "home,draw,away,home_goals,away_goals\n"
    "2,4,4,1,0\n"
    "1.5,4.2,6.5,0,0\n";

struct Clash {
  std::string name;
  std::vector<std::string> args;  // after "backtest IN"; "IN" and "FOLDER/" stand for the paths
  std::string message;            // after "rara-cli: error: ", with the same stand-ins
};

std::string Placed(std::string text, const Folder& folder) {
  for (std::size_t at; (at = text.find("FOLDER/")) != std::string::npos;) text.replace(at, 7, folder / "");
  for (std::size_t at; (at = text.find("IN")) != std::string::npos;) text.replace(at, 2, folder / "in.csv");
  return text;
}

// Refused before anything is read or written: the input keeps its rows and
// no file appears beside it.
TEST(BacktestFiles, AnOutputInTheInputsOrTheOtherOutputsPlaceIsRefused) {
  const Folder folder("rara_backtest_clash");
  const std::string in = folder / "in.csv";
  WriteFile(in, Good);
  fs::create_symlink(in, folder / "link.csv");
  WriteFile(folder / "earlier.html", "earlier\n");
  fs::create_symlink(folder / "earlier.html", folder / "earlier_link.html");
  const Clash cases[] = {
      {"-o the input", {"-o", "IN"}, "IN is the input; write the output to another file"},
      {"--output through a link", {"--output", "FOLDER/link.csv"},
       "FOLDER/link.csv is the input; write the output to another file"},
      {"-o by another path", {"-o", "FOLDER/../" + folder.path().filename().string() + "/in.csv"},
       "FOLDER/../" + folder.path().filename().string() + "/in.csv is the input; write the output to another file"},
      {"--report the input", {"--report", "IN"}, "IN is the input; write the report to another file"},
      {"--report through a link", {"--report", "FOLDER/link.csv"},
       "FOLDER/link.csv is the input; write the report to another file"},
      {"one new file for both", {"-o", "FOLDER/out.html", "--report", "FOLDER/out.html"},
       "FOLDER/out.html is also the output; write the report to another file"},
      {"one new file by two names", {"-o", "FOLDER/out.html", "--report", "FOLDER/./out.html"},
       "FOLDER/./out.html is also the output; write the report to another file"},
      {"one file through a link", {"-o", "FOLDER/earlier.html", "--report", "FOLDER/earlier_link.html"},
       "FOLDER/earlier_link.html is also the output; write the report to another file"},
      {"both on standard output", {"--report", "-"},
       "the report and the figures would both go to standard output; write one to a file"},
  };
  for (const Clash& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"backtest", in};
    for (const std::string& arg : c.args) args.push_back(Placed(arg, folder));
    const CliResult result = RunCli(args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rara-cli: error: " + Placed(c.message, folder) + "\n");
    EXPECT_EQ(ReadFile(in), Good);
    EXPECT_EQ(ReadFile(folder / "earlier.html"), "earlier\n");
    EXPECT_EQ(folder.names(),
              std::vector<std::string>({"earlier.html", "earlier_link.html", "in.csv", "link.csv"}));
  }
}

// Bare names, as typed in a shell: the figures and the report must not
// both be written to one new file, where one of them would be lost.
TEST(BacktestFiles, OneNewFileByTwoBareNamesIsRefused) {
  const Folder folder("rara_backtest_bare");
  const CurrentFolder inFolder(folder.path());
  WriteFile("in.csv", Good);
  fs::create_symlink("f.out", "dangling.out");
  const struct {
    std::string output, report;
  } rows[] = {
      {"f.out", "./f.out"},
      {"./f.out", "f.out"},
      {"f.out", "dangling.out"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.output + " | " + row.report);
    const CliResult result = RunCli({"backtest", "in.csv", "-o", row.output, "--report", row.report});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "rara-cli: error: " + row.report + " is also the output; write the report to another file\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>({"dangling.out", "in.csv"}));
  }
}

// The input through standard input is still the input.
TEST(BacktestFiles, StandardInputFromTheOutputFileIsRefused) {
  const Folder folder("rara_backtest_stdin");
  const std::string in = folder / "in.csv";
  WriteFile(in, Good);
  CliSetup setup;
  setup.inPath = in;
  const CliResult result = RunCli({"backtest", "-", "-o", in}, setup);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "rara-cli: error: " + in + " is the input; write the output to another file\n");
  EXPECT_EQ(ReadFile(in), Good);
}

// The figures and the page are written beside their paths and renamed over
// them: a second name linked to the earlier file keeps the earlier content,
// where a file emptied and written again would show the new.
TEST(BacktestFiles, OutputsReplaceTheirFilesWhole) {
  const Folder folder("rara_backtest_replace");
  const std::string in = folder / "in.csv", out = folder / "out.csv", report = folder / "report.html";
  WriteFile(in, Good);
  for (const std::string& path : {out, report}) {
    WriteFile(path, "earlier\n");
    fs::create_hard_link(path, path + ".old");
  }
  const CliResult result = RunCli({"backtest", in, "--format", "csv", "-o", out, "--report", report});
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(ReadFile(out), RunCli({"backtest", in, "--format", "csv"}).out);
  EXPECT_TRUE(ReadFile(report).starts_with("<!DOCTYPE html>"));
  EXPECT_EQ(ReadFile(out + ".old"), "earlier\n");
  EXPECT_EQ(ReadFile(report + ".old"), "earlier\n");
  EXPECT_EQ(folder.names(),
            std::vector<std::string>({"in.csv", "out.csv", "out.csv.old", "report.html", "report.html.old"}));
}

struct FailedRun {
  std::string name;
  std::string input;
  std::vector<std::string> args;  // after "backtest - -o OUT"; "REPORT" stands for the report's path
  std::string message;
};

// A run that fails leaves both earlier files as they were, and no
// temporary file beside them.
TEST(BacktestFiles, AFailedRunLeavesEarlierFilesAsTheyWere) {
  const Folder folder("rara_backtest_failed");
  const std::string out = folder / "out.csv", report = folder / "report.html";
  const FailedRun cases[] = {
      {"no header line", "", {"--report", "REPORT"}, "standard input: no header line"},
      {"a quote never closed", Good + "2,4,4,\"1,0\n2,4,4,1,1\n", {"--report", "REPORT"},
       "standard input: row 3 opens a quote that is never closed; its last field holds the rest of the input"},
      {"a report that cannot be written", Good, {"--report", "/nonexistent/report.html"},
       "cannot write /nonexistent/report.html: No such file or directory"},
  };
  for (const FailedRun& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(out, "earlier figures\n");
    WriteFile(report, "earlier page\n");
    std::vector<std::string> args = {"backtest", "-", "-o", out};
    for (const std::string& arg : c.args) args.push_back(arg == "REPORT" ? report : arg);
    const CliResult result = RunCli(args, c.input);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "rara-cli: error: " + c.message + "\n");
    EXPECT_EQ(ReadFile(out), "earlier figures\n");
    EXPECT_EQ(ReadFile(report), "earlier page\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>({"out.csv", "report.html"}));
  }
}

// Inputs that are not files to read, or that the user may not read.
TEST(BacktestFiles, AnInputItCannotReadExitsWithTwo) {
  const Folder folder("rara_backtest_unreadable");
  const std::string locked = folder / "locked.csv";
  WriteFile(locked, Good);
  chmod(locked.c_str(), 0);
  // Root may read any file; run as nobody there, so the mode counts.
  const passwd* nobody = getpwnam("nobody");
  ASSERT_TRUE(geteuid() != 0 || nobody) << "no user 'nobody' to run as";
  chmod(folder.path().c_str(), 0755);
  const struct {
    std::string name, path, message;
  } cases[] = {
      {"a folder", folder.path().string(), folder.path().string() + ": Is a directory"},
      {"a file that is not there", folder / "missing.csv",
       "cannot read " + (folder / "missing.csv") + ": No such file or directory"},
      {"a file we may not read", locked, "cannot read " + locked + ": Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CliSetup setup;
    setup.user = geteuid() == 0 ? nobody->pw_uid : 0;
    const CliResult result = RunCli({"backtest", c.path}, setup);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rara-cli: error: " + c.message + "\n");
  }
}

// A quote that never closes takes the rest of the file into one field of
// one row: the figures would count the wrong rows, so there are none.
TEST(BacktestFiles, AQuoteNeverClosedGivesNoFigures) {
  const struct {
    std::string name, input, message;
  } cases[] = {
      {"in the last row", Good + "2,4,4,1,\"0\n", "row 3 opens a quote"},
      {"with rows after it", Good + "2,4,4,\"1,0\n2,4,4,1,1\n1.5,4.2,6.5,0,0\n", "row 3 opens a quote"},
      {"in the first row", "home,draw,away,home_goals,away_goals\n\"2,4,4,1,0\n" + Good, "row 1 opens a quote"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CliResult result = RunCli({"backtest", "-"}, c.input);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rara-cli: error: standard input: " + c.message +
                              " that is never closed; its last field holds the rest of the input\n");
  }
}

// Skipped rows are left out of the figures, so a run with any is no full
// success; the figures are written all the same.
TEST(BacktestFiles, SkippedRowsExitWithOne) {
  const std::string header = "home,draw,away,home_goals,away_goals\n";
  const struct {
    std::string name, rows;
    std::vector<std::string> extraArgs;
    int status;
    std::string err;
  } cases[] = {
      {"every row checked", "2,4,4,1,0\n", {}, 0, ""},
      {"one of two skipped", "2,4,4,1,0\n,4,4,1,0\n", {}, 1, "rara-cli: 1 of 2 rows skipped:\n         1  no odds\n"},
      {"every row skipped", "2,4,4,,0\n2,4,4\n", {}, 1,
       "rara-cli: 2 of 2 rows skipped:\n"
       "         1  no result\n"
       "         1  the row has 3 fields where the header has 5\n"},
      {"skipped, --quiet", "2,4,4,,0\n", {"--quiet"}, 1, ""},
      {"skipped, -q", "2,4,4,,0\n", {"-q"}, 1, ""},
      {"skipped, --no-progress", "2,4,4,,0\n", {"--no-progress"}, 1,
       "rara-cli: 1 of 1 rows skipped:\n         1  no result\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"backtest", "-", "--format", "csv"};
    args.insert(args.end(), c.extraArgs.begin(), c.extraArgs.end());
    const CliResult result = RunCli(args, header + c.rows);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.err, c.err);
    const std::vector<std::string> lines = Lines(result.out);
    ASSERT_EQ(lines.size(), 2u) << result.out;
    const long long rows = static_cast<long long>(Lines(c.rows).size());
    EXPECT_TRUE(lines[1].starts_with(std::to_string(rows) + ",")) << lines[1];
  }
}

// The help is output like any other: a full disk is an error.
TEST(BacktestFiles, HelpThatCannotBeWrittenExitsWithTwo) {
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    CliSetup setup;
    setup.outPath = "/dev/full";
    const CliResult full = RunCli({"backtest", help}, setup);
    EXPECT_EQ(full.status, 2);
    EXPECT_EQ(full.err, "rara-cli: error: cannot write standard output: No space left on device\n");
    const CliResult shown = RunCli({"backtest", help});
    EXPECT_EQ(shown.status, 0);
    EXPECT_NE(shown.out.find("--no-progress"), std::string::npos) << shown.out;
  }
}

}  // namespace

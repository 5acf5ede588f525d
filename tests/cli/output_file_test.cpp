// -o FILE: the file holds what it held before or one whole output, never an
// emptied file or the rows of two runs mixed.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "tests/cli/cli_process.h"
#include "tests/cli/test_files.h"

namespace {

namespace fs = std::filesystem;

const std::string Good = "home,draw,away\n1.22,5.35,12.29\n";

struct EarlyFailure {
  std::string name;
  std::vector<std::string> args;
  std::string input;
  int status;
};

// A run that fails before it writes anything leaves an earlier output as it
// was, and no temporary file beside it.
TEST(OutputFile, RunThatWritesNothingLeavesTheFileAsItWas) {
  const Folder folder("rara_output");
  const std::string out = folder / "res.csv", noHome = folder / "no_home.csv";
  WriteFile(noHome, "a,b,c\n1,2,3\n");
  const std::vector<EarlyFailure> cases = {
      {"no home column", {"--batch", noHome}, "", 2},
      {"no header line", {"--batch", "-"}, "", 2},
      {"refused option value", {"--batch", "-", "-j", "0"}, Good, 2},
      {"one match that prints nothing", {"abc", "2", "3"}, "", 1},
  };
  for (const EarlyFailure& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(RunCli({"--batch", "-", "-o", out}, Good).status, 0);
    const std::string before = ReadFile(out);
    ASSERT_NE(before, "");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", out});
    EXPECT_EQ(RunCli(args, c.input).status, c.status);
    EXPECT_EQ(ReadFile(out), before);
    EXPECT_EQ(folder.names(), std::vector<std::string>({"no_home.csv", "res.csv"}));
  }
}

// The new output takes the old one's place with the old one's mode, and
// through a link the file linked to is replaced, not the link.
TEST(OutputFile, ReplacesTheFileKeepingItsModeAndLinks) {
  const Folder folder("rara_output");
  const std::string target = folder / "res.csv", link = folder / "link.csv";
  WriteFile(target, "earlier\n");
  chmod(target.c_str(), 0640);
  fs::create_symlink(target, link);
  const CliResult result = RunCli({"--batch", "-", "-o", link}, Good);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(ReadFile(target), RunCli({"--batch", "-"}, Good).out);
  EXPECT_TRUE(fs::is_symlink(link));
  struct stat info {};
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(folder.names(), std::vector<std::string>({"link.csv", "res.csv"}));
}

// A link to a file not made yet: the run makes that file and keeps the
// link; one into a folder that is missing fails and leaves the link.
TEST(OutputFile, ThroughADanglingLinkMakesTheFileItNames) {
  const Folder folder("rara_output_dangling");
  const std::string target = folder / "res.csv", link = folder / "link.csv", lost = folder / "lost.csv";
  fs::create_symlink("res.csv", link);
  fs::create_symlink(folder / "missing/res.csv", lost);
  EXPECT_EQ(RunCli({"--batch", "-", "-o", link}, Good).status, 0);
  EXPECT_EQ(ReadFile(target), RunCli({"--batch", "-"}, Good).out);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(fs::read_symlink(link), "res.csv");

  const CliResult failed = RunCli({"--batch", "-", "-o", lost}, Good);
  EXPECT_EQ(failed.status, 2);
  EXPECT_EQ(failed.err, "rara-cli: error: cannot write " + lost + ": No such file or directory\n");
  EXPECT_TRUE(fs::is_symlink(lost));
  EXPECT_EQ(folder.names(), std::vector<std::string>({"link.csv", "lost.csv", "res.csv"}));
}

std::string Rows(int count, int first) {
  std::string rows;
  for (int i = 0; i < count; ++i) rows += std::to_string(first + i) + ",1.22,5.35,12.29\n";
  return rows;
}

// Two batches writing one file at once, the first with more rows: each
// writes a whole output of its own, and the file ends up as one of them.
TEST(OutputFile, ConcurrentRunsEachLeaveAWholeFile) {
  const Folder folder("rara_output");
  const std::string out = folder / "res.csv";
  const std::string longer = "id,home,draw,away\n" + Rows(300, 0), shorter = "id,home,draw,away\n" + Rows(100, 1000);
  BackgroundCli first({"--batch", "-", "-o", out}, true), second({"--batch", "-", "-o", out}, true);
  // Both have opened their output before either writes.
  for (int wait = 0; wait < 200 && !(first.catches(SIGINT) && second.catches(SIGINT)); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  first.writeInput(longer);
  ASSERT_EQ(first.wait().status, 0);
  second.writeInput(shorter);
  ASSERT_EQ(second.wait().status, 0);
  EXPECT_EQ(ReadFile(out), RunCli({"--batch", "-"}, shorter).out);
  EXPECT_EQ(folder.names(), std::vector<std::string>({"res.csv"}));
}

}  // namespace

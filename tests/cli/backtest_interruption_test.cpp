// Ctrl+C or SIGTERM during rara-cli backtest: the figures of part of the
// input would pass for the whole, so a stopped backtest writes nothing,
// leaves earlier files as they were and says how far it got.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include "tests/cli/cli_process.h"
#include "tests/cli/test_files.h"

namespace {

// Row i of a match with real odds and a score; each takes a fraction of a
// millisecond to price, so a long file is still being read when the signal
// comes.
std::string MatchRow(long long i) {
  const double home = 0.15 + (i % 55) * 0.01, draw = 0.22 + (i % 7) * 0.01, away = 1 - home - draw;
  char row[96];
  std::snprintf(row, sizeof row, "%.2f,%.2f,%.2f,%lld,%lld\n", 1 / (home * 1.06), 1 / (draw * 1.06),
                1 / (away * 1.06), i % 4, i % 3);
  return row;
}

void WaitUntilItCatches(const BackgroundCli& cli, int signal) {
  for (int wait = 0; wait < 500 && !cli.catches(signal); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(cli.catches(signal));
}

// The rows the message says were checked, or -1 when it says something else.
// (Read by hand: GCC 12's std::regex raises a false maybe-uninitialized
// warning in the sanitizer build.)
long long RowsChecked(const std::string& err) {
  const std::string start = "rara-cli: error: interrupted after checking ", end = " rows; nothing written\n";
  if (!err.starts_with(start) || !err.ends_with(end) || err.size() <= start.size() + end.size()) return -1;
  const std::string digits = err.substr(start.size(), err.size() - start.size() - end.size());
  if (digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(digits);
}

TEST(BacktestInterruption, StoppedInTheMiddleWritesNothing) {
  const long long rows = 100'000;
  const Folder folder("rara_backtest_signal");
  const std::string in = folder / "in.csv", out = folder / "out.csv", report = folder / "report.html";
  {
    std::ofstream file(in, std::ios::binary);
    file << "home,draw,away,home_goals,away_goals\n";
    for (long long i = 0; i < rows; ++i) file << MatchRow(i);
  }
  for (const auto& [signal, status] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    SCOPED_TRACE(signal);
    WriteFile(out, "earlier figures\n");
    BackgroundCli cli({"backtest", in, "-o", out, "--report", report, "-j", "2"});
    WaitUntilItCatches(cli, signal);
    // Under way: reading and pricing rows.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    cli.signal(signal);
    const CliResult result = cli.wait();
    EXPECT_EQ(result.status, status);
    EXPECT_EQ(result.out, "");
    const long long checked = RowsChecked(result.err);
    EXPECT_GE(checked, 0) << result.err;
    EXPECT_LT(checked, rows) << result.err;
    EXPECT_EQ(ReadFile(out), "earlier figures\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>({"in.csv", "out.csv"}));
  }
}

// Ctrl+C while the backtest waits for input that has not come: the read is
// cut short, not waited on.
TEST(BacktestInterruption, StoppedWhileWaitingForInput) {
  const struct {
    std::string name, input;
  } cases[] = {
      {"no header yet", ""},
      {"a header and no rows yet", "home,draw,away,home_goals,away_goals\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BackgroundCli cli({"backtest", "-"}, true);
    cli.writeInput(c.input);
    WaitUntilItCatches(cli, SIGINT);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cli.signal(SIGINT);
    const CliResult result = cli.wait();
    EXPECT_EQ(result.status, 130);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "rara-cli: error: interrupted after checking 0 rows; nothing written\n");
  }
}

}  // namespace

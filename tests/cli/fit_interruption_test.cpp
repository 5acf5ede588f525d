// Ctrl+C during the walk forward of backtest --model ratings, a long run of
// fits: the walk asks between the steps of its fits, so the signal is heard
// within one step, not once the work is done, and nothing is written. (The
// fit of ratings asks the same way; ratings_fit_stop_test holds that.)

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "tests/cli/cli_process.h"
#include "tests/cli/test_files.h"

namespace {

using Clock = std::chrono::steady_clock;

// Generous, as the machine is shared; a small part of it is usual.
constexpr auto Bound = std::chrono::seconds(2);

// The date of day `day` of a year of 12 months of 28 days from 2000.
std::string DateOf(int day) { return fmt::format("{}-{:02}-{:02}", 2000 + day / 336, 1 + day / 28 % 12, 1 + day % 28); }

// Round `round` of the circle method over `teams` (even) sides: the pairs
// {first, second}.
std::vector<std::pair<int, int>> Round(int teams, int round) {
  std::vector<std::pair<int, int>> pairs;
  const auto at = [&](int k) { return k == 0 ? 0 : 1 + (k - 1 + round) % (teams - 1); };
  for (int k = 0; k < teams / 2; ++k) pairs.emplace_back(at(k), at(teams - 1 - k));
  return pairs;
}

// A league of twenty sides over sixty seasons, a round a week: the walk
// refits it on each of its days over all its earlier results, some ten
// seconds of work even in an optimised build.
std::string LongWalk() {
  std::string csv = "date,home_team,away_team,home_goals,away_goals,home,draw,away\n";
  for (int season = 0; season < 60; ++season) {
    for (int round = 0; round < 38; ++round) {
      for (auto [home, away] : Round(20, round % 19)) {
        if (round >= 19) std::swap(home, away);
        csv += fmt::format("{},T{},T{},{},{},2.2,3.4,3.3\n", DateOf(season * 336 + round * 7), home, away,
                           (home * 7 + away * 3 + round + season) % 5 / (1 + home / 10),
                           (away * 5 + home + 2 * round) % 4 / (1 + away / 12));
      }
    }
  }
  return csv;
}

void WaitUntilItCatches(const BackgroundCli& cli, int signal) {
  for (int wait = 0; wait < 500 && !cli.catches(signal); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(cli.catches(signal));
}

TEST(FitInterruption, CtrlCStopsTheWalkWithinASecondOrSo) {
  const Folder folder("rara_fit_signal");
  const std::string walk = folder / "walk.csv", out = folder / "out.txt";
  WriteFile(walk, LongWalk());
  const struct {
    std::string name;
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {"the walk forward", {"backtest", walk, "--model", "ratings", "-o", out, "-j", "2"},
       "rara-cli: error: interrupted after reading 22800 rows; nothing written\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(out, "earlier\n");
    BackgroundCli cli(c.args);
    WaitUntilItCatches(cli, SIGINT);
    // Well into the fitting: the input is read in a small part of this,
    // even on a busy machine, and the fitting takes several times as long.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    const auto sent = Clock::now();
    cli.signal(SIGINT);
    const CliResult result = cli.wait();
    EXPECT_LT(Clock::now() - sent, Bound);
    EXPECT_EQ(result.status, 130);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFile(out), "earlier\n");
    EXPECT_EQ(folder.names(), std::vector<std::string>({"out.txt", "walk.csv"}));
  }
}

}  // namespace

// The walk forward's stop: passed to every fit on every thread, and the
// walk given up with FitCancelled, thrown on the caller's thread once the
// workers have ended.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/ratings/walk_forward.h"

namespace {

// `groups` leagues of four sides, each playing a round every week for a
// season: enough fits that a stop comes in the middle of them.
std::vector<WalkMatch> Leagues(int groups) {
  const std::string sides[] = {"A", "B", "C", "D"};
  std::vector<WalkMatch> matches;
  for (int g = 0; g < groups; ++g) {
    for (int week = 0; week < 30; ++week) {
      const int home = week % 4, away = (week + 1 + week / 4 % 3) % 4;
      const std::array<int, 2> goals = {(week + g) % 3, (week * 2 + g) % 2 + (week % 5 == 0)};
      matches.push_back({18000 + 7 * week, sides[home], sides[away], goals, "league " + std::to_string(g)});
    }
  }
  return matches;
}

TEST(WalkStop, StopsEveryThreadAndThrowsOnTheCallers) {
  const std::vector<WalkMatch> matches = Leagues(6);
  for (int jobs : {1, 2}) {
    SCOPED_TRACE(jobs);
    std::atomic<int> asked = 0;
    WalkSettings settings{0.002, ScoreModel::DixonColes, [&] { return ++asked > 20; }};
    EXPECT_THROW(WalkForward(matches, settings, jobs), FitCancelled);
    // Each thread asks once more after the stop, at most, before it ends.
    EXPECT_LE(asked.load(), 20 + 1 + jobs);
  }
}

TEST(WalkStop, AStopThatNeverSaysStopChangesNoPrice) {
  const std::vector<WalkMatch> matches = Leagues(2);
  const std::vector<WalkPrice> plain = WalkForward(matches, {0.002}, 2);
  std::atomic<int> asked = 0;
  const std::vector<WalkPrice> watched =
      WalkForward(matches, {0.002, ScoreModel::DixonColes, [&] { return ++asked < 0; }}, 2);
  EXPECT_GT(asked.load(), 0);
  ASSERT_EQ(watched.size(), plain.size());
  for (std::size_t i = 0; i < plain.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(watched[i].error, plain[i].error);
    ASSERT_EQ(watched[i].expectations.has_value(), plain[i].expectations.has_value());
    if (plain[i].expectations) {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(watched[i].expectations->home),
                std::bit_cast<std::uint64_t>(plain[i].expectations->home));
    }
  }
}

}  // namespace

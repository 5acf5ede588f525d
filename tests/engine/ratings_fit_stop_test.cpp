// The fit's stop: asked before every Newton step, and the fit given up with
// FitCancelled the first time it says so, so that a caller's Ctrl+C waits
// at most one step.

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "engine/ratings/ratings_fit.h"

namespace {

// Six teams, each pair met at each ground, the scores a fixed pattern with
// every low score among them.
std::vector<ResultMatch> League() {
  std::vector<ResultMatch> matches;
  for (int h = 0; h < 6; ++h) {
    for (int a = 0; a < 6; ++a) {
      if (h != a) matches.push_back({h, a, (h * 7 + a * 3) % 5 / (1 + h / 3), (a * 5 + h) % 4});
    }
  }
  return matches;
}

TEST(RatingsFitStop, IsAskedBeforeEveryStep) {
  const std::vector<ResultMatch> matches = League();
  // Poisson: one Newton run, with no second run that holds ρ in its region.
  const RatingsFit plain = FitRatings(matches, 6, ScoreModel::Poisson);
  ASSERT_TRUE(plain.converged);
  ASSERT_GE(plain.iterations, 2);
  int asked = 0;
  const RatingsFit watched = FitRatings(matches, 6, ScoreModel::Poisson, nullptr, [&] { return ++asked < 0; });
  // Once before each step taken, and once more before the check that ends it.
  EXPECT_EQ(asked, plain.iterations + 1);
  // A stop that never says stop changes nothing, to the bit.
  EXPECT_EQ(std::bit_cast<std::uint64_t>(watched.logLikelihood), std::bit_cast<std::uint64_t>(plain.logLikelihood));
}

TEST(RatingsFitStop, ThrowsFitCancelledTheFirstTimeItSaysStop) {
  const std::vector<ResultMatch> matches = League();
  for (int stopAt : {1, 2}) {
    SCOPED_TRACE(stopAt);
    int asked = 0;
    EXPECT_THROW(FitRatings(matches, 6, ScoreModel::Poisson, nullptr, [&] { return ++asked == stopAt; }),
                 FitCancelled);
    EXPECT_EQ(asked, stopAt);
  }
}

}  // namespace

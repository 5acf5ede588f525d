#include <gtest/gtest.h>

#include <random>

#include "engine/expectation_fit.h"
#include "tests/engine/test_support.h"
#include "tests/reference/literal_reference.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr int RandomOdds = 1000;  // the same checks, fewer rows, under the sanitizers
#else
constexpr int RandomOdds = 10000;
#endif

// Keeps nothing; its presence alone makes the fit score each level's best
// cell exactly, where without it the screen may settle a level by itself.
class LevelWatcher : public FitObserver {
 public:
  void OnLevel(const FitLevel&) override {}
};

// Seeded random 1X2 odds with a margin of 0 to 15 %, from heavy favourites to
// draw-heavy matches, fitted by the engine and by the plain reference search
// over the plain extended-precision sums: many rows at precision 3, fewer at
// 7, whose fine levels are where the screen's bound is tightest. Every tenth
// row also goes through the portable kernel (each kernel is held to the
// literal sums cell by cell in grid_sums_test) and with an observer.
void ExpectPlainSearchResults(int precision, int rows, uint64_t seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> share(0.02, 1.0), margin(1.0, 1.15);
  for (int i = 0; i < rows; ++i) {
    const double h = share(random), d = share(random) * 0.6, a = share(random);
    const double m = margin(random), total = h + d + a;
    const ImpliedProbs probs = ProbsOf(total / (h * m), total / (d * m), total / (a * m));
    const GoalExpectations expected = ReferenceFitCentre(probs, precision, ColumnOutcomes);
    LevelWatcher watcher;
    const struct {
      GridKernel kernel;
      FitObserver* observer;
    } ways[] = {{GridKernel::Auto, nullptr}, {GridKernel::Auto, &watcher}, {GridKernel::Portable, nullptr}};
    for (const auto& way : ways) {
      if ((way.kernel != GridKernel::Auto || way.observer) && i % 10 != 0) continue;
      const GoalExpectations got = FitCentre(probs, precision, way.observer, way.kernel);
      SCOPED_TRACE(testing::Message() << "row " << i << " probs " << Hex(probs.home) << " "
                                      << Hex(probs.draw) << " " << Hex(probs.away));
      ASSERT_EQ(Hex(got.home), Hex(expected.home));
      ASSERT_EQ(Hex(got.away), Hex(expected.away));
    }
  }
}

TEST(FastFit, MatchesThePlainSearchBitForBit) { ExpectPlainSearchResults(3, RandomOdds, 1215); }

TEST(FastFit, MatchesThePlainSearchAtPrecisionSeven) { ExpectPlainSearchResults(7, RandomOdds / 20, 1216); }

// The plain search with every probability evaluated afresh agrees too, at
// the highest precision, on the odds of the worked examples.
TEST(FastFit, MatchesTheLiteralSearchAtPrecisionSeven) {
  const double odds[][3] = {{1.22, 5.35, 12.29}, {1.14, 8, 15}, {3, 1.2, 3}, {1.001, 1000, 1000}};
  for (const auto& o : odds) {
    SCOPED_TRACE(testing::Message() << o[0] << " " << o[1] << " " << o[2]);
    const ImpliedProbs probs = ProbsOf(o[0], o[1], o[2]);
    const GoalExpectations expected = ReferenceFitCentre(probs, 7, LiteralOutcomes);
    const GoalExpectations got = FitCentre(probs, 7);
    EXPECT_EQ(Hex(got.home), Hex(expected.home));
    EXPECT_EQ(Hex(got.away), Hex(expected.away));
  }
}

}  // namespace

/*
 * Checks the search that turns match probabilities into two goal expectations by scoring ever
 * finer grids around a moving centre. LevelRecorder is handed to the fit as its observer and keeps
 * each reported level; the tests then compare its trace, its first repeats or its raw levels with
 * worked values. The remaining tests pin CellError, the distance by which the cells of a grid are
 * ranked.
 */
#include "engine/expectation_fit.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/test_support.h"

namespace {

// Ten significant digits hide rounding noise in the last bits, so the traces stay readable. The
// final expectations are therefore compared through Hex as well.
std::string CentreText(double home, double away) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.10g, %.10g)", home, away);
  return buffer;
}

// Writes the search as "(3, 1); 1→(1.5, 0.2); ...": each level's final
// centre, after the number of times it was scored again around a better cell.
class LevelRecorder : public FitObserver {
 public:
  std::vector<FitLevel> levels;
  void OnLevel(const FitLevel& level) override { levels.push_back(level); }

  std::string Trace() const {
    std::string trace;
    for (const FitLevel& level : levels) {
      // A repeated report is not a final centre. It still shows in the trace, through the repeat
      // count that the level's last report carries.
      if (level.outcome == LevelOutcome::Repeated) continue;
      if (!trace.empty()) trace += "; ";
      if (level.repeat > 0) trace += std::to_string(level.repeat) + "→";
      trace += CentreText(level.centreHome, level.centreAway);
    }
    return trace;
  }

  // Returns null if the level never repeated. The pointer leads into levels, so it holds only
  // until another report is added.
  const FitLevel* FirstRepeat(int level) const {
    for (const FitLevel& l : levels) {
      if (l.level == level && l.outcome == LevelOutcome::Repeated) return &l;
    }
    return nullptr;
  }
};

struct FitRow {
  const char* name;
  double home, draw, away;
  int precision;
  const char* trace;
  double goalHome, goalAway;
};

TEST(ExpectationFit, MovesTheCentreLevelByLevel) {
  // Precision 3 means four levels, 0 to 3, with steps of 1, 0.1, 0.01 and 0.001; the last centre
  // is then rounded to two decimals, so (2.135, 0.507) gives 2.14 and 0.51. In the row where no
  // cell beats the start, the reciprocals 1000, -1000 and 1 add up to 1, so each cell is about
  // 2000 away and the centre stays at (5, 5).
  const FitRow rows[] = {
      {"initial odds", 1.22, 5.35, 12.29, 3, "(3, 1); (2.1, 0.5); (2.14, 0.51); (2.135, 0.507)", 2.14, 0.51},
      {"initial odds at precision 7", 1.22, 5.35, 12.29, 7,
       "(3, 1); (2.1, 0.5); (2.14, 0.51); (2.135, 0.507); (2.1358, 0.5076); 1→(2.13594, 0.50767); "
       "1→(2.135927, 0.507661); (2.1359275, 0.5076615)",
       2.14, 0.51},
      {"a repeat at level 1", 1.3, 4, 20, 3, "(3, 1); 1→(1.5, 0.2); (1.55, 0.21); (1.543, 0.208)", 1.54, 0.21},
      {"draw-heavy odds", 3, 1.2, 3, 3, "1→(1, 1); 1→(0.4, 0.4); 1→(0.36, 0.36); (0.355, 0.355)", 0.36, 0.36},
      {"no cell beats the start", 0.001, -0.001, 1, 3, "(5, 5); (5, 5); (5, 5); (5, 5)", 5, 5},
      {"ordinary odds that a give-up fit misses", 1.833, 3.2, 3.75, 3,
       "(3, 2); 1→(1.4, 0.9); (1.36, 0.86); (1.361, 0.861)", 1.36, 0.86},
      {"several repeats", 1.14, 8, 15, 3, "(5, 2); 1→(3.4, 1); 4→(2.99, 0.75); 5→(2.939, 0.72)", 2.94, 0.72},
      {"a centre below 0 is put back to 0", 1.001, 1000, 1000, 3,
       "(7, 0); (6.7, 0); (6.73, 0); 1→(6.727, 0)", 6.73, 0},
      {"no level below precision 0", 1.22, 5.35, 12.29, -1, "", 5, 5},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    LevelRecorder recorder;
    const GoalExpectations goals =
        ExpectationFit(ProbsOf(row.home, row.draw, row.away), row.precision, &recorder);
    EXPECT_EQ(recorder.Trace(), row.trace);
    EXPECT_EQ(Hex(goals.home), Hex(row.goalHome));
    EXPECT_EQ(Hex(goals.away), Hex(row.goalAway));
  }
}

// A repeat keeps the step and moves the grid. For 1.3, 4, 20 level 1 starts at (3, 1) and first
// moves to (2.1, 0.6), nine steps of 0.1 down for home; scored again from there, it reaches the
// (1.5, 0.2) of the trace above.
TEST(ExpectationFit, AFailedLevelFirstMovesToItsBestCell) {
  const struct {
    double home, draw, away;
    int precision, level;
    const char* centre;
  } rows[] = {
      {1.3, 4, 20, 3, 1, "(2.1, 0.6)"},          {3, 1.2, 3, 3, 0, "(1, 1)"},
      {3, 1.2, 3, 3, 1, "(0.4, 0.4)"},           {3, 1.2, 3, 3, 2, "(0.36, 0.36)"},
      {1.833, 3.2, 3.75, 3, 1, "(2.1, 1.5)"},    {1.14, 8, 15, 3, 1, "(4.3, 1.6)"},
      {1.22, 5.35, 12.29, 7, 5, "(2.13589, 0.50764)"},
      {1.22, 5.35, 12.29, 7, 6, "(2.135931, 0.507664)"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.home << " " << row.draw << " " << row.away << " level "
                                    << row.level);
    LevelRecorder recorder;
    ExpectationFit(ProbsOf(row.home, row.draw, row.away), row.precision, &recorder);
    const FitLevel* repeat = recorder.FirstRepeat(row.level);
    ASSERT_NE(repeat, nullptr);
    // The count is of earlier repeats, so the first failed grid of a level reports 0.
    EXPECT_EQ(repeat->repeat, 0);
    EXPECT_EQ(CentreText(repeat->centreHome, repeat->centreAway), row.centre);
  }
}

TEST(ExpectationFit, ReportsEachGridItScores) {
  LevelRecorder recorder;
  ExpectationFit(ProbsOf(1.22, 5.35, 12.29), 3, &recorder);
  const double bestErrors[] = {0.0814, 0.0086, 0.00055, 0.00012};
  ASSERT_EQ(recorder.levels.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const FitLevel& level = recorder.levels[i];
    EXPECT_EQ(level.level, i);
    // An 11-wide grid reaches 5 steps to each side of the centre, a 19-wide one 9 steps: at 0.1
    // that is 0.9, just short of the neighbouring cells of the level before.
    EXPECT_EQ(level.gridSize, i == 0 ? 11 : 19);
    EXPECT_EQ(level.outcome, LevelOutcome::Passed);
    EXPECT_NEAR(level.bestError, bestErrors[i], bestErrors[i] * 0.05);
  }
}

// The centre of (5, 5) and a step of 1 cover the whole numbers 0..10, and the
// best of them for the initial odds is (3, 1): the error there is the
// smallest of all 121 cells.
// Steps below the double range are 0 and leave the centre where it is; from
// 4933 levels on the step's power of ten leaves the extended range, and the
// fit fails with Overflow before it scores a single level.
TEST(ExpectationFit, APrecisionBeyondTheExtendedRangeOverflowsAtOnce) {
  const ImpliedProbs probs = ProbsOf(1.22, 5.35, 12.29);
  const GoalExpectations deep = ExpectationFit(probs, 340);
  EXPECT_EQ(CentreText(deep.home, deep.away), "(2.14, 0.51)");
  // 4933 is the edge itself, as the largest extended value is about 1.19e4932. The empty recorder
  // below shows that the check comes before level 0.
  for (int precision : {4933, 100000, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(precision);
    LevelRecorder recorder;
    EXPECT_EQ(FailureOf([&] { ExpectationFit(probs, precision, &recorder); }), "Overflow: Floating point overflow");
    EXPECT_TRUE(recorder.levels.empty());
  }
}

TEST(CellError, AddsTheThreeDistancesInOrder) {
  const ImpliedProbs probs = ProbsOf(1.22, 5.35, 12.29);
  const double best = CellError(MatchOutcomes(3, 1), probs);
  for (int x = 0; x <= 10; ++x) {
    // The comparison allows equality because the loop also meets (3, 1) itself.
    for (int y = 0; y <= 10; ++y) EXPECT_LE(best, CellError(MatchOutcomes(x, y), probs));
  }
  const Outcomes exact{probs.home, probs.draw, probs.away};
  EXPECT_EQ(CellError(exact, probs), 0);
  // The distances are absolute: 1 + 0.5 + 0.25 = 1.75, where signed differences would give 0.25.
  // These values are exact in binary, so no tolerance is needed.
  EXPECT_EQ(CellError({1, 0, 0}, {0, 0.5, 0.25}), 1.75);
}

TEST(CellError, OverflowsBeyondTheDoubleRange) {
  // Each distance of 1.7e308 still fits a double, whose limit is about 1.8e308; only their sum of
  // 3.4e308 does not.
  EXPECT_EQ(FailureOf([] { CellError({0, 0, 0}, {1.7e308, 1.7e308, 0}); }),
            "Overflow: Floating point overflow");
}

}  // namespace

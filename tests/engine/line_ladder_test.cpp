/*
 * Checks the ladder BuildLineLadder makes from a home and an away goal expectation. Each market
 * gets two base lines, from the expected difference for the handicap and the expected sum for the
 * total, and rungs a quarter goal apart around each. The tests read both back as text, so they fix
 * the notation as well as the numbers.
 */
#include "engine/line_ladder.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

struct LadderRow {
  const char* name;
  double home, away;
  Market market;
  int baseLine;
  const char* base;
  // labels[0] belongs to rung 1, the line half a goal above the base; the last entry lies half a
  // goal below it.
  std::array<const char*, RungCount> labels;
};

// Expectations chosen so that the wanted L is the given base line.
TEST(BuildLineLadder, LabelsEveryRungInAsianNotation) {
  const LadderRow rows[] = {
      {"handicap 2", 2.5, 0, Market::Handicap, 1, "2", {"-2.5", "-2/2.5", "-2", "-1.5/2", "-1.5"}},
      {"handicap 1", 1.5, 0, Market::Handicap, 1, "1", {"-1.5", "-1/1.5", "-1", "-0.5/1", "-0.5"}},
      {"handicap 0", 0.5, 0, Market::Handicap, 1, "0", {"-0.5", "-0/0.5", "0", "0/0.5", "0.5"}},
      {"handicap -1", 0, 1.5, Market::Handicap, 1, "-1", {"0.5", "0.5/1", "1", "1/1.5", "1.5"}},
      {"handicap -2", 0, 2.5, Market::Handicap, 1, "-2", {"1.5", "1.5/2", "2", "2/2.5", "2.5"}},
      {"total 3", 1.5, 1, Market::Total, 1, "3", {"3.5", "3/3.5", "3", "2.5/3", "2.5"}},
      {"total 2", 1.5, 1, Market::Total, 2, "2", {"2.5", "2/2.5", "2", "1.5/2", "1.5"}},
      {"total 1", 1, 0.5, Market::Total, 2, "1", {"1.5", "1/1.5", "1", "0.5/1", "0.5"}},
      {"total 0", 0.3, 0.2, Market::Total, 2, "0", {"0.5", "0/0.5", "0", "0/0.5", "-0.5"}},
      {"handicap 10", 10.5, 0, Market::Handicap, 1, "10", {"-10.5", "-10/10.5", "-10", "-9.5/10", "-9.5"}},
      {"total 10", 5, 4.5, Market::Total, 1, "10", {"10.5", "10/10.5", "10", "9.5/10", "9.5"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const LineLadder ladder = BuildLineLadder(row.home, row.away);
    EXPECT_EQ(ladder.baseLine(row.baseLine, row.market), row.base);
    for (int rung = 1; rung <= RungCount; ++rung) {
      EXPECT_EQ(ladder.label(row.baseLine, rung, row.market), row.labels[rung - 1]) << "rung " << rung;
    }
  }
}

// The handicap's first base line cuts the difference toward zero and the second lies one further
// out: 0.9 − 1.45 = −0.55 gives 0 and -1. The total's second line is the whole number at or below
// the sum and the first is one above it: 1.62 + 0.85 = 2.47 gives 3 and 2.
TEST(BuildLineLadder, BaseLinesLieEitherSideOfTheExpectedDifferenceAndTotal) {
  const struct {
    double home, away;
    const char *handicap1, *handicap2, *total1, *total2;
  } rows[] = {
      {1.62, 0.85, "0", "1", "3", "2"},
      {0.9, 1.45, "0", "-1", "3", "2"},  // never "-0"
      {2, 1, "1", "2", "4", "3"},        // a whole difference and the next one out
      {1, 1, "0", "1", "3", "2"},
      {0, 2, "-2", "-3", "3", "2"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.home << ", " << row.away);
    const LineLadder ladder = BuildLineLadder(row.home, row.away);
    EXPECT_EQ(ladder.baseLine(1, Market::Handicap), row.handicap1);
    EXPECT_EQ(ladder.baseLine(2, Market::Handicap), row.handicap2);
    EXPECT_EQ(ladder.baseLine(1, Market::Total), row.total1);
    EXPECT_EQ(ladder.baseLine(2, Market::Total), row.total2);
  }
}

TEST(MarketSign, TurnsOnlyTheHandicap) {
  EXPECT_EQ(MarketSign(Market::Handicap), -1);
  EXPECT_EQ(MarketSign(Market::Total), 1);
}

}  // namespace

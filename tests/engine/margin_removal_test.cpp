/*
 * Checks that MarginRemoval turns three odds into a return rate and three implied probabilities,
 * and hands each to the sink as a percentage while it works. The order of delivery matters: after
 * a failure the sink holds just the steps that were finished.
 */
#include "engine/margin_removal.h"

#include <gtest/gtest.h>

#include "tests/engine/test_support.h"

namespace {

TEST(MarginRemoval, InitialOddsGiveTheReturnRateAndImpliedProbabilities) {
  RecordingSink sink;
  const MarginResult result = MarginRemoval(1.22, 5.35, 12.29, sink);
  EXPECT_EQ(Hex(result.returnRate), Hex(0.9191556771163358));
  EXPECT_EQ(Hex(result.probs.home), Hex(0.7534062927183081));
  EXPECT_EQ(Hex(result.probs.draw), Hex(0.17180479946099736));
  EXPECT_EQ(Hex(result.probs.away), Hex(0.07478890782069454));
  EXPECT_EQ(sink.deliveries, (std::vector<std::string>{"return", "home", "draw", "away"}));
  EXPECT_EQ(sink.returnRate, "92%");
  EXPECT_EQ(sink.homeRate, "75%");
  EXPECT_EQ(sink.drawRate, "17%");
  EXPECT_EQ(sink.awayRate, "7%");
}

// The reciprocals 0.5 − 0.5 + 0.25 give a return rate of 1/0.25 = 4, and dividing it by the odds
// gives 2, -2 and 1.
TEST(MarginRemoval, OddsOutsideOneToInfinityPassThrough) {
  RecordingSink sink;
  const MarginResult result = MarginRemoval(2, -2, 4, sink);
  EXPECT_EQ(result.returnRate, 4);
  EXPECT_EQ(result.probs.home, 2);
  EXPECT_EQ(result.probs.draw, -2);
  EXPECT_EQ(result.probs.away, 1);
  EXPECT_EQ(sink.drawRate, "-200%");
}

TEST(MarginRemoval, FailsAtTheStepThatFaults) {
  // In the second row 0.5 + 0.5 − 1 leaves 0 to divide by. In the third the huge reciprocals
  // cancel, the return rate is 1e10 and is delivered, and 1e10/1e-300 = 1e310 then overflows.
  const struct {
    const char* name;
    double home, draw, away;
    ConversionErrorKind kind;
    std::vector<std::string> delivered;
  } rows[] = {
      {"draw odds of 0", 1.5, 0, 3, ConversionErrorKind::DivisionByZero, {}},
      {"reciprocals cancel out", 2, 2, -1, ConversionErrorKind::DivisionByZero, {}},
      {"home probability beyond a double", 1e-300, -1e-300, 1e10, ConversionErrorKind::Overflow,
       {"return"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingSink sink;
    const std::string failure = FailureOf([&] { MarginRemoval(row.home, row.draw, row.away, sink); });
    // The text before the colon names the kind of error; the message after it is not compared.
    EXPECT_EQ(failure.substr(0, failure.find(':')), KindName(row.kind));
    EXPECT_EQ(sink.deliveries, row.delivered);
  }
}

TEST(RateText, IsAWholePercentageOfTheTwoDecimalRate) {
  // 0.005 goes up to 0.01 and so to 1%. In doubles 0.29 × 100 falls just below 29, so cutting the
  // product would print 28%.
  const struct {
    double rate;
    const char* text;
  } rows[] = {{0.9191556771163358, "92%"}, {0.07478890782069454, "7%"}, {2, "200%"},
              {-2, "-200%"}, {0, "0%"}, {0.005, "1%"}, {0.29, "29%"}, {0.57, "57%"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(RateText(row.rate), row.text);
  }
}

}  // namespace

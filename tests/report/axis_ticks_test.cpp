/*
 * Checks RoundTicks twice over one table of ranges: first the exact labels, then what must hold
 * for any ticks, namely that they cover the range in few, even, round steps. Labels writes the
 * ticks through TickLabel with the decimals RoundTicks chose, so the first test depends on both
 * functions. The last test checks TickLabel alone. An empty text in the table means that the range
 * gets no ticks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "report/axis_ticks.h"

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NotANumber = std::numeric_limits<double>::quiet_NaN();

// The ticks as their labels, one space between: text compared with text.
std::string Labels(const AxisTicks& ticks) {
  std::string text;
  for (const double value : ticks.values) text += (text.empty() ? "" : " ") + TickLabel(value, ticks.decimals);
  return text;
}

struct TickRow {
  const char* name;
  double low, high;
  const char* ticks;
};

// The refused ranges reach the limits of double. From -1e308 to 1e308 the width overflows to
// infinity, and near 1e17 neighbouring doubles are 16 apart, so a range of 64 has no room for
// distinct round ticks.
const TickRow TickRows[] = {
    {"probabilities", 0, 1, "0.0 0.2 0.4 0.6 0.8 1.0"},
    {"profit either side of zero", -13.4, 27, "-20 -10 0 10 20 30"},
    {"rows of a long file", 0, 37434, "0 10000 20000 30000 40000"},
    {"small errors", 0, 0.0345, "0.00 0.01 0.02 0.03 0.04"},
    {"a few units", 0, 7, "0 2 4 6 8"},
    {"ends on ticks that divide inexactly", 0.3, 0.7, "0.3 0.4 0.5 0.6 0.7"},
    {"all below zero", -1, -0.2, "-1.0 -0.8 -0.6 -0.4 -0.2"},
    {"one value", 3, 3, "2.4 2.6 2.8 3.0 3.2 3.4 3.6"},
    {"billions", 0, 1e9, "0 200000000 400000000 600000000 800000000 1000000000"},
    {"ends reversed", 1, 0, ""},
    {"not a number", NotANumber, 1, ""},
    {"infinite", 0, Infinity, ""},
    {"wider than a double holds", -1e308, 1e308, ""},
    {"past the largest double's round tick", 0, 1.7e308, ""},
    {"below the lowest double's round tick", -1.7e308, 0, ""},
    {"too narrow for its steps", 1e-320, 2e-320, ""},
    {"ticks that doubles cannot tell apart", 1e17, 1e17 + 64, ""},
};

TEST(RoundTicks, RangeToTicks) {
  for (const TickRow& row : TickRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Labels(RoundTicks(row.low, row.high)), row.ticks);
  }
}

// Whatever the range, the ticks cover it in a few even steps of 1, 2 or 5
// times a power of ten.
TEST(RoundTicks, TicksCoverTheRangeInFewRoundSteps) {
  for (const TickRow& row : TickRows) {
    SCOPED_TRACE(row.name);
    const AxisTicks ticks = RoundTicks(row.low, row.high);
    // Whether a range may be without ticks is settled by the test above.
    if (ticks.values.empty()) continue;
    // Stops the test here, since the step below reads the second tick.
    ASSERT_GE(ticks.values.size(), 2u);
    EXPECT_LE(ticks.values.size(), static_cast<std::size_t>(MaxTickSteps) + 1);
    EXPECT_LE(ticks.values.front(), row.low);
    EXPECT_GE(ticks.values.back(), row.high);
    const double step = ticks.values[1] - ticks.values[0];
    // Divides out the power of ten: a step of 0.2 gives 2. The small addition keeps a step a hair
    // under 0.1 from being floored to the power below, which would give 10 instead of 1.
    const double mantissa = step / std::pow(10.0, std::floor(std::log10(step) + 1e-9));
    EXPECT_TRUE(std::abs(mantissa - 1) < 1e-9 || std::abs(mantissa - 2) < 1e-9 || std::abs(mantissa - 5) < 1e-9)
        << mantissa;
    for (std::size_t i = 1; i < ticks.values.size(); ++i) {
      // The tolerance grows with the step, so tiny and huge ranges are held to the same relative
      // accuracy.
      EXPECT_NEAR(ticks.values[i] - ticks.values[i - 1], step, step * 1e-9);
    }
  }
}

TEST(TickLabel, ValueToText) {
  const struct {
    double value;
    int decimals;
    const char* label;
  } rows[] = {
      {0.6000000000000001, 1, "0.6"},
      {-10, 0, "-10"},
      {-0.04, 1, "0.0"},  // rounds to zero: no sign
      {-0.0, 2, "0.00"},
      {0.05, 2, "0.05"},
      {40000, 0, "40000"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(TickLabel(row.value, row.decimals), row.label);
  }
}

}  // namespace

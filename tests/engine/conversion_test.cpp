/*
 * Runs whole conversions through RunConversion and checks what reaches the sink: four rounded
 * percentages, then a handicap block and a total block of five lines each. RecordingSink keeps the
 * results and the order they came in, and FailureOf turns an error into comparable text. Since the
 * sink outlives a failed run, the tests can also pin how far a conversion got before it stopped.
 */
#include "engine/conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/line_report.h"
#include "tests/engine/test_support.h"

namespace {

// The default water fits the expected report: in each of its price lines the two prices add up to
// 3.9, as in 1.94 + 1.96 or 2.19 + 1.71.
ConversionRequest Request(const char* home, const char* draw, const char* away, int precision = 3,
                          const char* water = "3.9") {
  return {home, draw, away, precision, water};
}

// The list has to be one shared static object: the two-run test takes begin() and end() from
// separate calls, and a list returned by value would give it iterators into two different vectors.
const std::vector<std::string>& InitialReport() {
  static const std::vector<std::string> lines = {
      std::string(HandicapHeader),       std::string(ColumnHeader),
      Line(1, "1.94", "-1.5", "1.96"),   Line(2, "2.19", "-1.5/2", "1.71"),
      Line(3, "1.66", "-1/1.5", "2.24"), std::string(TotalHeader),
      std::string(ColumnHeader),         Line(1, "1.97", "2.5", "1.93"),
      Line(2, "1.7", "2/2.5", "2.2"),    Line(3, "2.22", "2.5/3", "1.68"),
  };
  return lines;
}

TEST(RunConversion, TheWindowsInitialInputsGiveFourRatesAndTenLines) {
  RecordingSink sink;
  RunConversion(Request("1.22", "5.35", "12.29"), sink);
  // The reciprocals of the odds, 0.8197, 0.1869 and 0.0814, add up to 1.0880: 1/1.0880 gives 92%,
  // and 0.8197/1.0880 gives 75%. Each share is rounded by itself, so the three show 99% in total.
  EXPECT_EQ(sink.returnRate, "92%");
  EXPECT_EQ(sink.homeRate, "75%");
  EXPECT_EQ(sink.drawRate, "17%");
  EXPECT_EQ(sink.awayRate, "7%");
  EXPECT_EQ(sink.lines, InitialReport());
  std::vector<std::string> order = {"return", "home", "draw", "away"};
  order.insert(order.end(), 10, "line");
  EXPECT_EQ(sink.deliveries, order);
}

// Precision 7 moves the centre further but rounds to the same 2.14 and 0.51.
TEST(RunConversion, HigherPrecisionReachesTheSameRoundedExpectations) {
  RecordingSink sink;
  RunConversion(Request("1.22", "5.35", "12.29", 7), sink);
  EXPECT_EQ(sink.lines, InitialReport());
}

TEST(RunConversion, TwoRunsLeaveTwentyLinesInOrder) {
  RecordingSink sink;
  RunConversion(Request("1.22", "5.35", "12.29"), sink);
  RunConversion(Request("1.22", "5.35", "12.29"), sink);
  std::vector<std::string> twice = InitialReport();
  twice.insert(twice.end(), InitialReport().begin(), InitialReport().end());
  EXPECT_EQ(sink.lines, twice);
}

struct FailureRow {
  const char* name;
  ConversionRequest request;
  ConversionErrorKind kind;
  const char* message;
  size_t rates, lines;  // what was delivered before the failure
};

TEST(RunConversion, FailsWhereTheStageOrderSays) {
  // Bad odds fail before any rate is delivered; 2, -4, -4 does so because 1/2 - 1/4 - 1/4 is 0. A
  // bad water text fails after the four rates and two headings, but expectations too small for a
  // total line fail before even the first heading.
  const FailureRow rows[] = {
      {"home odds not a number; later texts unread", Request("abc", "xyz", "1"),
       ConversionErrorKind::NotANumber, "'abc' is not a valid floating point value", 0, 0},
      {"empty home odds (an input holding 0)", Request("", "5.35", "12.29"),
       ConversionErrorKind::NotANumber, "'' is not a valid floating point value", 0, 0},
      {"draw not a number after a good home", Request("1.22", " 5,35", "12.29"),
       ConversionErrorKind::NotANumber, "' 5,35' is not a valid floating point value", 0, 0},
      {"odds beyond the double range", Request("1E400", "5.35", "12.29"),
       ConversionErrorKind::Overflow, "Floating point overflow", 0, 0},
      {"draw odds of 0", Request("1.22", "0", "12.29"), ConversionErrorKind::DivisionByZero,
       "Floating point division by zero", 0, 0},
      {"reciprocals adding up to 0", Request("2", "-4", "-4"), ConversionErrorKind::DivisionByZero,
       "Floating point division by zero", 0, 0},
      {"total water not a number", Request("1.22", "5.35", "12.29", 3, "abc"),
       ConversionErrorKind::NotANumber, "'abc' is not a valid floating point value", 4, 2},
      {"scaled price beyond the double range", Request("1.22", "5.35", "12.29", 3, "1E400"),
       ConversionErrorKind::Overflow, "Floating point overflow", 4, 2},
      {"expectations too small for a total line", Request("3", "1.2", "3"),
       ConversionErrorKind::DivisionByZero, "Floating point division by zero", 4, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    RecordingSink sink;
    EXPECT_EQ(FailureOf([&] { RunConversion(row.request, sink); }),
              KindName(row.kind) + ": " + row.message);
    // The deliveries log holds rates and lines alike, so taking away the lines leaves the rates.
    EXPECT_EQ(sink.deliveries.size() - sink.lines.size(), row.rates);
    EXPECT_EQ(sink.lines.size(), row.lines);
    if (row.lines == 2) {
      EXPECT_EQ(sink.lines[0], HandicapHeader);
      EXPECT_EQ(sink.lines[1], ColumnHeader);
    }
  }
}

// With no level run the expectations stay at 5 and 5: two evenly matched
// sides, so the level handicap is the most even line, at half the water each.
TEST(RunConversion, PrecisionBelowZeroKeepsTheStartingExpectations) {
  RecordingSink below, further;
  RunConversion(Request("1.22", "5.35", "12.29", -1), below);
  RunConversion(Request("3", "2", "5", -5), further);
  ASSERT_EQ(below.lines.size(), 10u);
  EXPECT_EQ(below.lines[2], Line(1, "1.95", "0", "1.95"));
  EXPECT_EQ(below.lines, further.lines);
}

// A comma comes before the full stop in ASCII (44 against 46), so that message stays as it is. In
// UTF-8 the Chinese text ends in a byte above 127, which must count as after the stop; read as a
// signed char it would be negative and come before it.
TEST(ShownMessage, EndsAMessageWithAFullStopUnlessItEndsAtOrBeforeOne) {
  const struct {
    const char *message, *shown;
  } rows[] = {
      {"Floating point overflow", "Floating point overflow."},
      {"'' is not a valid floating point value", "'' is not a valid floating point value."},
      {"ends in a stop.", "ends in a stop."},
      {"ends in a comma,", "ends in a comma,"},
      {"", ""},
      {"总水", "总水."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.message);
    EXPECT_EQ(ShownMessage(row.message), row.shown);
  }
}

}  // namespace

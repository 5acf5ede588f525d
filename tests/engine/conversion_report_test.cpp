#include "engine/conversion_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/line_report.h"
#include "engine/number_text.h"
#include "tests/engine/test_support.h"

namespace {

ConversionRequest Request(const char* home, const char* draw, const char* away, const char* water = "3.9") {
  return {home, draw, away, 3, water, true};
}

// Which fields of a report are set, in the order a run sets them.
std::string FieldsSet(const ConversionReport& report) {
  std::string set;
  const auto add = [&set](bool present, const std::string& name) {
    if (present) set += (set.empty() ? "" : " ") + name;
  };
  add(report.returnRateText.has_value(), "return");
  add(report.homeRateText.has_value(), "home");
  add(report.drawRateText.has_value(), "draw");
  add(report.awayRateText.has_value(), "away");
  add(report.margin.has_value(), "margin");
  add(!report.fit.empty(), "fit");
  add(report.expectations.has_value(), "expectations");
  add(!report.rows(Market::Handicap).empty() && !report.rows(Market::Total).empty(), "ranked");
  add(!report.reportLines.empty(), "lines=" + std::to_string(report.reportLines.size()));
  int scaled = 0;
  for (Market market : Markets) {
    for (const RankedRow& row : report.rows(market)) scaled += row.scaledHome.has_value();
  }
  add(scaled > 0, "scaled=" + std::to_string(scaled));
  return set;
}

std::string FailureText(const ConversionReport& report) {
  if (!report.failure) return "no failure";
  return KindName(report.failure->kind) + ": " + report.failure->message;
}

TEST(ConversionReport, ACompletedRunSetsEveryField) {
  const ConversionReport report = RunConversion(Request("1.22", "5.35", "12.29"));
  EXPECT_TRUE(report.completed());
  EXPECT_EQ(FieldsSet(report), "return home draw away margin fit expectations ranked lines=10 scaled=6");
  EXPECT_EQ(*report.returnRateText, "92%");
  EXPECT_EQ(*report.awayRateText, "7%");
  EXPECT_EQ(Hex(report.margin->returnRate), Hex(0.9191556771163358));
  EXPECT_EQ(Hex(report.margin->probs.draw), Hex(0.17180479946099736));
  EXPECT_EQ(report.fit.size(), 4u);  // levels 0 to 3, each passed at once
  EXPECT_EQ(Hex(report.expectations->home), Hex(2.14));
  EXPECT_EQ(Hex(report.expectations->away), Hex(0.51));
  EXPECT_EQ(report.rows(Market::Handicap).size(), 9u);
  EXPECT_EQ(report.rows(Market::Total).size(), 9u);
  EXPECT_EQ(report.reportLines[2], Line(1, "1.94", "-1.5", "1.96"));
  EXPECT_EQ(report.reportLines[8], Line(2, "1.7", "2/2.5", "2.2"));
}

// Each reported row keeps the two prices its report line prints, and only
// the reported rows are scaled.
// A run that does not keep the fit's levels skips the exact scoring of the
// levels the screen settles; what it shows must not move by a bit. The odds
// run from an even match to ones whose levels repeat, fail and end accepted.
TEST(ConversionReport, LeavingOutTheFitLevelsChangesNothingElse) {
  const char* odds[][3] = {{"1.22", "5.35", "12.29"}, {"2.9", "3.2", "2.6"}, {"1.14", "8", "15"},
                           {"3", "1.2", "3"},         {"1.001", "1000", "1000"}, {"40", "9", "1.05"}};
  for (const auto& o : odds) {
    for (int precision : {3, 5, 7}) {
      SCOPED_TRACE(testing::Message() << o[0] << " " << o[1] << " " << o[2] << " p" << precision);
      ConversionRequest request = Request(o[0], o[1], o[2]);
      request.precision = precision;
      const ConversionReport kept = RunConversion(request);
      request.keepFitLevels = false;
      const ConversionReport left = RunConversion(request);
      EXPECT_FALSE(kept.fit.empty());
      EXPECT_TRUE(left.fit.empty());
      ASSERT_EQ(left.expectations.has_value(), kept.expectations.has_value());
      if (kept.expectations) {
        EXPECT_EQ(Hex(left.expectations->home), Hex(kept.expectations->home));
        EXPECT_EQ(Hex(left.expectations->away), Hex(kept.expectations->away));
      }
      EXPECT_EQ(left.reportLines, kept.reportLines);
      EXPECT_EQ(FailureText(left), FailureText(kept));
    }
  }
}

TEST(ConversionReport, ScaledPricesAreTheOnesTheReportLinesPrint) {
  const ConversionReport report = RunConversion(Request("2.1", "3.4", "3.6"));
  ASSERT_TRUE(report.completed());
  for (Market market : Markets) {
    SCOPED_TRACE(static_cast<int>(market));
    const std::vector<RankedRow>& rows = report.rows(market);
    const int firstLine = market == Market::Handicap ? 2 : 7;
    for (int n = 1; n <= static_cast<int>(rows.size()); ++n) {
      const RankedRow& row = rows[n - 1];
      EXPECT_EQ(row.scaledHome.has_value(), n <= ReportedRows);
      EXPECT_EQ(row.scaledAway.has_value(), n <= ReportedRows);
      if (n > ReportedRows) continue;
      EXPECT_EQ(report.reportLines[firstLine + n - 1],
                Line(n, FloatText(*row.scaledHome).c_str(), row.label.c_str(), FloatText(*row.scaledAway).c_str()));
      EXPECT_EQ(Hex(*row.scaledHome), Hex(ScaledPrice(row.home, row.sum, StrictFloat("3.9"))));
    }
  }
}

// The ranked rows are the ranking's cells, read back as the ranking read
// them, in ascending order of their sums.
TEST(ConversionReport, RankedRowsHoldTheCellsAndTheirNumbers) {
  const ConversionReport report = RunConversion(Request("1.22", "5.35", "12.29"));
  const RankedRow& first = report.rows(Market::Handicap)[0];
  EXPECT_EQ(first.label, "-1.5");
  EXPECT_EQ(first.value, -1.5);
  EXPECT_EQ(first.home.text(), "1.98661056217373");
  EXPECT_EQ(first.sum.text(), "4.00018171508128");
  EXPECT_EQ(Hex(first.away.value()), Hex(SafeFloat(first.away.text())));
  for (Market market : Markets) {
    const std::vector<RankedRow>& rows = report.rows(market);
    for (std::size_t i = 1; i < rows.size(); ++i) EXPECT_LE(rows[i - 1].sum.value(), rows[i].sum.value());
  }
}

struct StageFailure {
  const char* name;
  ConversionRequest request;
  const char* failure;
  const char* fieldsSet;
};

// A failed run keeps exactly what it made before the failure, and the sink
// form delivers those texts and then throws the same error.
TEST(ConversionReport, AFailureLeavesExactlyTheFieldsMadeBeforeIt) {
  const StageFailure rows[] = {
      {"home odds not a number", Request("abc", "5.35", "12.29"),
       "NotANumber: 'abc' is not a valid floating point value", ""},
      {"away odds beyond the double range", Request("1.22", "5.35", "1E400"), "Overflow: Floating point overflow",
       ""},
      {"draw odds of 0", Request("1.22", "0", "12.29"), "DivisionByZero: Floating point division by zero", ""},
      // The reciprocals of the first two cancel out, so S is 2 and S over
      // the home odds leaves the double range after the return rate is made.
      {"home probability beyond the double range", Request("1E-308", "-1E-308", "2"),
       "Overflow: Floating point overflow", "return"},
      {"a line's price divides by zero", Request("3.1", "1.66", "5"),
       "DivisionByZero: Floating point division by zero", "return home draw away margin fit expectations"},
      {"total water not a number", Request("1.22", "5.35", "12.29", "abc"),
       "NotANumber: 'abc' is not a valid floating point value",
       "return home draw away margin fit expectations ranked lines=2"},
      {"first scaled price beyond the double range", Request("1.22", "5.35", "12.29", "1E400"),
       "Overflow: Floating point overflow", "return home draw away margin fit expectations ranked lines=2"},
      // Row 1 scales below the largest double, row 2's home price above it.
      {"second row's price beyond the double range", Request("1.22", "5.35", "12.29", "3.4E308"),
       "Overflow: Floating point overflow",
       "return home draw away margin fit expectations ranked lines=3 scaled=1"},
  };
  for (const StageFailure& row : rows) {
    SCOPED_TRACE(row.name);
    const ConversionReport report = RunConversion(row.request);
    EXPECT_FALSE(report.completed());
    EXPECT_EQ(FailureText(report), row.failure);
    EXPECT_EQ(FieldsSet(report), row.fieldsSet);

    RecordingSink sink;
    EXPECT_EQ(FailureOf([&] { RunConversion(row.request, sink); }), row.failure);
    EXPECT_EQ(sink.returnRate, report.returnRateText.value_or(""));
    EXPECT_EQ(sink.lines, report.reportLines);
  }
}

TEST(ConversionReport, AFailureKeepsAMessageWithANulByteWhole) {
  const std::string text("1\0x", 3);
  const ConversionReport report = RunConversion({text, "5.35", "12.29", 3, "3.9"});
  ASSERT_FALSE(report.completed());
  EXPECT_EQ(report.failure->message, "'" + text + "' is not a valid floating point value");
}

TEST(DeliverReport, HandsOverTheTextsInTheOrderTheRunMadeThem) {
  const ConversionReport report = RunConversion(Request("1.22", "5.35", "12.29", "x"));
  RecordingSink sink;
  DeliverReport(report, sink);
  const std::vector<std::string> order = {"return", "home", "draw", "away", "line", "line"};
  EXPECT_EQ(sink.deliveries, order);
  EXPECT_EQ(sink.homeRate, "75%");
  EXPECT_EQ(sink.lines, report.reportLines);
}

TEST(LineValue, ReadsALabelFromTheHomeTeamsSide) {
  const struct {
    const char* label;
    double value;
  } rows[] = {
      {"-1", -1},        {"0", 0},          {"1", 1},          {"-0.5", -0.5},     {"2.5", 2.5},
      {"-0/0.5", -0.25}, {"0/0.5", 0.25},   {"-0.5/1", -0.75}, {"0.5/1", 0.75},    {"-1.5/2", -1.75},
      {"1/1.5", 1.25},   {"2/2.5", 2.25},   {"2.5/3", 2.75},   {"-10/10.5", -10.25}, {"9.5/10", 9.75},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(LineValue(row.label), row.value);
  }
}

// Every label of the ladders the report can rank reads as the mean of the
// rungs it names: the handicap's from the home side (the difference line
// turned round), the total's as they stand.
TEST(LineValue, MatchesTheRungOfEveryLabelTheLadderMakes) {
  for (double difference : {-2.3, -1.2, -0.4, 0.0, 0.3, 1.0, 2.6}) {
    const LineLadder ladder = BuildLineLadder(2.0 + difference, 2.0);
    for (Market market : Markets) {
      const double side = market == Market::Handicap ? -1 : 1;
      for (int baseLine = 1; baseLine <= BaseLineCount; ++baseLine) {
        const double base = SafeFloat(ladder.baseLine(baseLine, market));
        const double rungs[RungCount] = {base + 0.5, base + 0.25, base, base - 0.25, base - 0.5};
        for (int rung = 1; rung <= RungCount; ++rung) {
          SCOPED_TRACE(ladder.label(baseLine, rung, market));
          EXPECT_EQ(LineValue(ladder.label(baseLine, rung, market)), side * rungs[rung - 1]);
        }
      }
    }
  }
}

}  // namespace

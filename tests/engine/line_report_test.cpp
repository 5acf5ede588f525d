/*
 * Checks the last stage of the line report, from priced rungs to printed lines. RankMarket takes
 * one market's ten rows out of a PriceTable, drops repeated lines and puts the rest in a
 * RankedTable by rising sum of prices; ReportMarket then sends two header lines and the top three
 * rows, scaled to a total water, to a sink. A market must be ranked before it is reported.
 */
#include "engine/line_report.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "engine/number_text.h"
#include "tests/engine/test_support.h"

namespace {

// One ladder serves both calls: the outcomes are tallied against its base lines, and the labels
// beside the prices come from it too.
PriceTable PricesFor(double home, double away) {
  const LineLadder ladder = BuildLineLadder(home, away);
  return PriceRungs(TallyOutcomes(home, away, ladder), ladder);
}

// Reads only up to count, which falls below MarketRowCount when repeats were dropped.
std::vector<std::string> RankedLabels(const RankedTable& ranked, Market market) {
  std::vector<std::string> labels;
  for (int row = 1; row <= ranked.count(market); ++row) {
    labels.emplace_back(ranked.at(row, PriceColumn::Label, market).text());
  }
  return labels;
}

// The worked example of expectations 1.62 and 0.85 with a total water of 3.9.
TEST(RankMarket, SortsByTheSumOfPricesAndDropsTheRepeatedHalfLine) {
  const struct {
    Market market;
    std::array<const char*, 10> labels;
    std::array<double, 10> sums;
    std::vector<std::string> ranked;
  } rows[] = {
      {Market::Handicap,
       {"-0.5", "-0/0.5", "0", "0/0.5", "0.5", "-1.5", "-1/1.5", "-1", "-0.5/1", "-0.5"},
       {4.0505, 4.3118, 5.1843, 5.7511, 6.3378, 4.7607, 4.4306, 4.1556, 4.0014, 4.0505},
       {"-0.5/1", "-0.5", "-1", "-0/0.5", "-1/1.5", "-1.5", "0", "0/0.5", "0.5"}},
      {Market::Total,
       {"3.5", "3/3.5", "3", "2.5/3", "2.5", "2.5", "2/2.5", "2", "1.5/2", "1.5"},
       {5.5457, 5.1456, 4.7646, 4.2320, 4.0429, 4.0429, 4.0036, 4.1824, 4.4758, 4.8225},
       {"2/2.5", "2.5", "2", "2.5/3", "1.5/2", "3", "1.5", "3/3.5", "3.5"}},
  };
  PriceTable prices = PricesFor(1.62, 0.85);
  for (const auto& row : rows) {
    SCOPED_TRACE(static_cast<int>(row.market));
    for (int position = 1; position <= MarketRowCount; ++position) {
      SCOPED_TRACE(position);
      EXPECT_EQ(prices.row(position, PriceColumn::Label, row.market).text(), row.labels[position - 1]);
      EXPECT_NEAR(prices.row(position, PriceColumn::Sum, row.market).value(), row.sums[position - 1],
                  5e-5);
    }
    RankedTable ranked;
    RankMarket(prices, row.market, ranked);
    EXPECT_EQ(RankedLabels(ranked, row.market), row.ranked);
  }
}

// Rows given by hand: equal sums keep the earlier row, a second copy of a
// numeric line is a repeat, and split labels and the level line never are.
TEST(RankMarket, TiesKeepTheEarlierRowAndOnlyNumericLabelsRepeat) {
  // Two rows go, the second "0.5" and the second "1", which leaves eight. Both "0" rows and both
  // "-0/0.5" rows stay, and at the equal sum of 4.1 position 2 comes before position 4.
  const std::array<std::array<const char*, 2>, 10> rows = {{
      {"0.5", "4.2"}, {"-0/0.5", "4.1"}, {"0", "4.3"}, {"0/0.5", "4.1"}, {"0.5", "4.2"},
      {"0", "4.3"}, {"-0/0.5", "4.4"}, {"1", "0.5"}, {"1", "5"}, {"1.5", "abc"},
  }};
  PriceTable prices;
  for (int position = 1; position <= MarketRowCount; ++position) {
    prices.row(position, PriceColumn::Label, Market::Total) = rows[position - 1][0];
    prices.row(position, PriceColumn::Sum, Market::Total) = rows[position - 1][1];
    // The home price carries the row's position, which shows afterwards which of two rows with the
    // same label and sum was kept.
    prices.row(position, PriceColumn::Home, Market::Total) = std::to_string(position);
  }
  RankedTable ranked;
  RankMarket(prices, Market::Total, ranked);
  // 1 at position 8 sums to 0.5 and 1.5 to "abc" (0): neither displaces a
  // choice, so they come last, in the order the swaps leave them.
  EXPECT_EQ(RankedLabels(ranked, Market::Total),
            (std::vector<std::string>{"-0/0.5", "0/0.5", "0.5", "0", "0", "-0/0.5", "1", "1.5"}));
  EXPECT_EQ(ranked.at(3, PriceColumn::Home, Market::Total).text(), "1");  // the first 0.5 stays
}

TEST(ReportMarket, ScalesTheTopThreeToTheTotalWater) {
  PriceTable prices = PricesFor(1.62, 0.85);
  RankedTable ranked;
  // Both markets go into the one RankedTable, which keeps their rows and counts apart.
  for (Market market : Markets) RankMarket(prices, market, ranked);
  RecordingSink sink;
  for (Market market : Markets) ReportMarket(ranked, market, "3.9", sink);
  // Each pair of prices adds up to the water of 3.9, as in 1.99 + 1.91. The rows follow the
  // ranking, so the lowest sum of prices comes first.
  const std::vector<std::string> expected = {
      std::string(HandicapHeader),       std::string(ColumnHeader),
      Line(1, "1.99", "-0.5/1", "1.91"), Line(2, "1.73", "-0.5", "2.17"),
      Line(3, "2.33", "-1", "1.57"),     std::string(TotalHeader),
      std::string(ColumnHeader),         Line(1, "1.89", "2/2.5", "2.01"),
      Line(2, "2.15", "2.5", "1.75"),    Line(3, "1.54", "2", "2.36"),
  };
  EXPECT_EQ(sink.lines, expected);
}

// The runs of dashes and spaces are built by count, which makes their lengths and the two trailing
// spaces plain to see.
TEST(ReportMarket, HeadersAreExactBytes) {
  EXPECT_EQ(HandicapHeader, std::string(18, '-') + "亚洲盘口" + std::string(27, '-') + "  ");
  EXPECT_EQ(TotalHeader, std::string(18, '-') + "大小球盘口" + std::string(27, '-') + "  ");
  EXPECT_EQ(ColumnHeader, "序号" + std::string(5, ' ') + "主水" + std::string(15, ' ') + "盘口" +
                              std::string(15, ' ') + "客水  ");
}

TEST(ReportMarket, AWaterOfZeroPricesEveryRowAtZero) {
  PriceTable prices = PricesFor(1.62, 0.85);
  RankedTable ranked;
  RankMarket(prices, Market::Handicap, ranked);
  RecordingSink sink;
  ReportMarket(ranked, Market::Handicap, "0", sink);
  // Two headers and three rows. ASSERT ends the test on a shorter report, before the index below
  // could read past the end.
  ASSERT_EQ(sink.lines.size(), 5u);
  EXPECT_EQ(sink.lines[2], Line(1, "0", "-0.5/1", "0"));
}

TEST(ReportMarket, FailsAtTheRowItIsForming) {
  // The water arrives as text. "1E400" is a well-formed number but lies beyond the largest double,
  // about 1.8E308, so it fails as an overflow and not as bad text.
  const struct {
    const char* water;
    ConversionErrorKind kind;
    const char* message;
  } rows[] = {
      {"abc", ConversionErrorKind::NotANumber, "'abc' is not a valid floating point value"},
      {"", ConversionErrorKind::NotANumber, "'' is not a valid floating point value"},
      {"1E400", ConversionErrorKind::Overflow, "Floating point overflow"},
  };
  PriceTable prices = PricesFor(1.62, 0.85);
  RankedTable ranked;
  RankMarket(prices, Market::Handicap, ranked);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.water);
    RecordingSink sink;
    EXPECT_EQ(FailureOf([&] { ReportMarket(ranked, Market::Handicap, row.water, sink); }),
              KindName(row.kind) + ": " + row.message);
    // Both headers have gone out by the time the water fails, and no row follows them.
    EXPECT_EQ(sink.lines.size(), 2u);
  }
}

// A price is scaled by water over sum and rounded to two decimals: 2 × 3.9/4 = 1.95, and 2.00809 ×
// 4/4 becomes 2.01.
TEST(ScaledPrice, AddsUpToTheWaterBeforeRounding) {
  EXPECT_EQ(ScaledPrice("2", "4", StrictFloat("3.9")), 1.95);
  EXPECT_EQ(ScaledPrice("1", "3", StrictFloat("3.9")), 1.3);
  EXPECT_EQ(ScaledPrice("2.00809", "4", 4), 2.01);
}

}  // namespace

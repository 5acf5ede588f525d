/*
 * Checks the SVG text that the report's line and bar charts produce. Small builders make a chart
 * with fixed titles and axes, a test changes the one thing it is about, renders the chart to a
 * string and searches that string for exact fragments. Drawn points are counted by their circle
 * elements and bars by the hover title that closes inside a rect, so a leftover or missing shape
 * changes a count. The expected pixels come from the same plot area and number formatting the
 * renderer's header offers, which keeps the point tests free of hard-coded margins.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "report/svg_chart.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Counts matches that do not overlap, since the search resumes after the end of each one. The part
// must not be empty: the position moves on by its length.
int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = 0; (at = text.find(part, at)) != std::string::npos; at += part.size()) ++count;
  return count;
}

// A probability chart, 0 to 1 both ways, with one dotted line.
LineChart UnitChart(std::vector<ChartPoint> points) {
  LineChart chart;
  chart.title = "calibration";
  chart.x = {"predicted", 0, 1};
  chart.y = {"observed", 0, 1};
  ChartLine line;
  line.name = "home";
  line.points = std::move(points);
  line.dots = true;
  chart.lines.push_back(line);
  return chart;
}

// The pixel is from + (value - low) / (high - low) * (to - from). For 0 on an axis from -20 to 30
// that is 458 + 0.4 * (72 - 458) = 303.6. A range with from above to is valid and turns the axis
// over.
TEST(ScaledTo, ValueToPixel) {
  const struct {
    double value, low, high, from, to;
    const char* pixel;
  } rows[] = {
      {0.25, 0, 1, 80, 880, "280.0"},
      {0.25, 0, 1, 458, 72, "361.5"},  // the y axis, drawn upward
      {-20, -20, 30, 458, 72, "458.0"},
      {30, -20, 30, 458, 72, "72.0"},
      {0, -20, 30, 458, 72, "303.6"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.pixel);
    EXPECT_EQ(SvgNumber(ScaledTo(row.value, row.low, row.high, row.from, row.to)), row.pixel);
  }
}

// A point lands where the plot area puts it: halfway across, a quarter up.
TEST(LineChartSvg, APointIsDrawnWhereTheAxesPutIt) {
  const LineChart chart = UnitChart({{0.5, 0.25}, {1, 1}});
  const PlotArea plot = LinePlotArea(chart);
  const std::string svg = LineChartSvg(chart);
  const std::string cx = SvgNumber((plot.left + plot.right) / 2);
  // Pixel rows grow downward, so a quarter up is subtracted from the bottom edge.
  const std::string cy = SvgNumber(plot.bottom - (plot.bottom - plot.top) / 4);
  EXPECT_TRUE(Has(svg, "<circle cx=\"" + cx + "\" cy=\"" + cy + "\"")) << svg;
  EXPECT_TRUE(Has(svg, "<title>home: 0.500, 0.250</title>"));
  // The other point is the plot's top right corner.
  EXPECT_TRUE(Has(svg, "<circle cx=\"" + SvgNumber(plot.right) + "\" cy=\"" + SvgNumber(plot.top) + "\""));
}

TEST(LineChartSvg, AxesAreLabelledAtRoundTicks) {
  const std::string svg = LineChartSvg(UnitChart({{0.5, 0.25}}));
  // Each label is matched from the end of its opening tag to its closing tag, so a longer number
  // that merely ends in the same digits is not counted.
  for (const char* label : {">0.0</text>", ">0.2</text>", ">0.4</text>", ">0.6</text>", ">0.8</text>", ">1.0</text>"}) {
    SCOPED_TRACE(label);
    EXPECT_EQ(Occurrences(svg, label), 2);  // once on each axis
  }
  EXPECT_TRUE(Has(svg, ">predicted</text>"));
  EXPECT_TRUE(Has(svg, ">observed</text>"));
  EXPECT_TRUE(Has(svg, ">calibration</text>"));
  EXPECT_TRUE(Has(svg, ">home</text>"));  // the legend
  EXPECT_TRUE(svg.starts_with("<svg "));
  EXPECT_TRUE(svg.ends_with("</svg>\n"));
}

TEST(LineChartSvg, NoDataWhenNoLineHasAPoint) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A guide is drawn for reference and does not count as data: with its two finite points and
  // nothing else, the chart still says that it has no data.
  ChartLine guide;
  guide.name = "perfect";
  guide.points = {{0, 0}, {1, 1}};
  guide.guide = true;
  const struct {
    const char* name;
    std::vector<ChartLine> lines;
    bool noData;
  } rows[] = {
      {"no lines", {}, true},
      {"a line without points", {ChartLine{"home", {}, true, false}}, true},
      {"only a guide", {guide}, true},
      {"only points that are not finite", {guide, ChartLine{"home", {{nan, 0.5}, {0.5, nan}}, true, false}}, true},
      {"a guide and a point", {guide, ChartLine{"home", {{0.5, 0.5}}, true, false}}, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    LineChart chart = UnitChart({});
    chart.lines = row.lines;
    const std::string svg = LineChartSvg(chart);
    // Compared with the row's flag both ways, so the last row also proves that the message goes
    // away once a single real point exists.
    EXPECT_EQ(Has(svg, ">no data</text>"), row.noData);
  }
}

TEST(LineChartSvg, APointThatIsNotFiniteIsLeftOut) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  // Just the middle point is finite in both coordinates, so one circle is expected. One bad
  // coordinate is enough to drop a point, whichever axis it belongs to.
  const std::string svg = LineChartSvg(UnitChart({{0.5, nan}, {0.5, 0.5}, {inf, 0.5}}));
  EXPECT_EQ(Occurrences(svg, "<circle "), 1);
  EXPECT_FALSE(Has(svg, "nan"));
  EXPECT_FALSE(Has(svg, "inf"));
}

// On a chart whose axis could not reach it, a point past the largest
// double's round tick would land at -inf.
TEST(LineChartSvg, APointBeyondTheAxisItCouldHaveIsLeftOut) {
  LineChart chart = UnitChart({{0, 0}, {0.5, 1.7e308}, {1, 1}});
  chart.y.high = 1.7e308;
  const std::string svg = LineChartSvg(chart);
  // The points at 0 and 1 stay, and just the one at 1.7e308 is dropped, although it is finite and
  // equal to the axis's own upper end.
  EXPECT_EQ(Occurrences(svg, "<circle "), 2);
  EXPECT_FALSE(Has(svg, "inf"));
  EXPECT_FALSE(Has(svg, "nan"));
}

// The title is written both as element text and as an attribute value, so quotes need escaping as
// well as angle brackets and ampersands. The line's name and the axis title are covered too,
// because they reach the text by other fields.
TEST(LineChartSvg, TextIsEscaped) {
  LineChart chart = UnitChart({{0.5, 0.5}});
  chart.title = "<b>1X2 & co</b>";
  chart.lines[0].name = "\"home\" <team>";
  chart.x.title = "a'b";
  const std::string svg = LineChartSvg(chart);
  EXPECT_TRUE(Has(svg, ">&lt;b&gt;1X2 &amp; co&lt;/b&gt;</text>"));
  EXPECT_TRUE(Has(svg, "aria-label=\"&lt;b&gt;1X2 &amp; co&lt;/b&gt;\""));
  EXPECT_TRUE(Has(svg, ">&quot;home&quot; &lt;team&gt;</text>"));
  EXPECT_TRUE(Has(svg, ">a&#39;b</text>"));
  EXPECT_FALSE(Has(svg, "<b>"));
  EXPECT_FALSE(Has(svg, "<team>"));
}

// Both value lists run parallel to the categories: entry i of each belongs to category i. An empty
// optional stands for a value that does not exist, which is different from a bar of zero.
BarChart TwoMarkets(std::vector<std::string> categories, std::vector<std::optional<double>> handicap,
                    std::vector<std::optional<double>> total) {
  BarChart chart;
  chart.title = "errors";
  chart.valueTitle = "mean absolute error";
  chart.categories = std::move(categories);
  chart.sets = {{"Asian handicap", std::move(handicap)}, {"over/under", std::move(total)}};
  return chart;
}

TEST(BarChartSvg, EachValueIsABarAndAMissingOneIsNone) {
  const std::string svg = BarChartSvg(TwoMarkets({"E0", "D1 <2>"}, {0.0123, std::nullopt}, {0.0345, 0.05}));
  EXPECT_TRUE(Has(svg, "<title>E0, Asian handicap: 0.0123</title>"));
  EXPECT_TRUE(Has(svg, "<title>E0, over/under: 0.0345</title>"));
  EXPECT_TRUE(Has(svg, "<title>D1 &lt;2&gt;, over/under: 0.0500</title>"));
  EXPECT_FALSE(Has(svg, "D1 &lt;2&gt;, Asian handicap"));
  // Two categories with two sets give four places, and the missing value leaves three bars.
  EXPECT_EQ(Occurrences(svg, "</title></rect>"), 3);
  // The value axis runs from 0 to the round tick above the highest bar.
  for (const char* label : {">0.00</text>", ">0.01</text>", ">0.05</text>", ">mean absolute error</text>"}) {
    EXPECT_TRUE(Has(svg, label)) << label;
  }
  // The highest bar, 0.05, is itself a round tick, so the axis ends there and gets no further
  // step.
  EXPECT_FALSE(Has(svg, ">0.06</text>"));
  EXPECT_FALSE(Has(svg, ">no data</text>"));
}

// Zero is a value and counts as data even though its bar has no height, while a missing or
// non-finite value does not.
TEST(BarChartSvg, NoDataWithoutABar) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    BarChart chart;
    bool noData;
  } rows[] = {
      {"no categories", TwoMarkets({}, {}, {}), true},
      {"every value missing", TwoMarkets({"all"}, {std::nullopt}, {std::nullopt}), true},
      {"a value that is not finite", TwoMarkets({"all"}, {nan}, {std::nullopt}), true},
      {"one bar of zero", TwoMarkets({"all"}, {0.0}, {std::nullopt}), false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(Has(BarChartSvg(row.chart), ">no data</text>"), row.noData);
  }
}

// Many categories, or long ones, read upward; a very long one is cut and
// shown whole on hover.
TEST(BarChartSvg, CategoryLabelsTurnWhenTheyDoNotFit) {
  const std::string longName = "Premier League of a very long name 2019-20";
  const struct {
    const char* name;
    std::vector<std::string> categories;
    // Both the number of labels and their length decide: thirteen labels of two characters turn,
    // and so do eight of twenty, but eight of ten stay level.
    bool turned;
  } rows[] = {
      {"two short", {"E0", "D1"}, false},
      {"thirteen short", std::vector<std::string>(13, "E0"), true},
      {"eight of ten characters", std::vector<std::string>(8, "E0 2019-20"), false},
      {"eight of twenty characters", std::vector<std::string>(8, "Premier 2019-20 home"), true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const std::vector<std::optional<double>> values(row.categories.size(), 0.01);
    const std::string svg = BarChartSvg(TwoMarkets(row.categories, values, values));
    EXPECT_EQ(Has(svg, "text-anchor=\"end\" font-size=\"12\" transform=\"rotate(-90"), row.turned);
  }
  const std::vector<std::optional<double>> values(2, 0.01);
  const std::string svg = BarChartSvg(TwoMarkets({longName, "D1"}, values, values));
  EXPECT_TRUE(Has(svg, "<title>" + longName + "</title>"));
  // The first 24 characters remain, followed by an ellipsis written here as its three UTF-8 bytes.
  EXPECT_TRUE(Has(svg, ">Premier League of a very\xE2\x80\xA6</text>"));
}

}  // namespace

#pragma once

#include <optional>
#include <string>
#include <vector>

// Charts drawn as SVG text, for a page to hold inline: they stay sharp at
// any zoom, need nothing to open them but the browser, and what they show
// can be read back by a test. The SVG is written for an HTML page, whose
// parser gives it its namespace, so it names none (a page that must not
// mention a web address stays without one). Every text in it is escaped.

struct ChartPoint {
  double x = 0, y = 0;
};

// One line of a line chart, with a dot on each point or without. A guide
// (the diagonal a perfect forecast would follow, say) is drawn dashed and
// grey and is not data: a chart with only guides says "no data".
struct ChartLine {
  std::string name;  // in the legend
  std::vector<ChartPoint> points;
  bool dots = false;
  bool guide = false;
};

// An axis's title and the range its data needs; the axis runs from the
// round tick at or below `low` to the one at or above `high`.
struct ValueAxis {
  std::string title;
  double low = 0, high = 1;
};

struct LineChart {
  std::string title;
  ValueAxis x, y;
  std::vector<ChartLine> lines;
  int width = 900, height = 520;
};

// Bars side by side in each category, one per set: the value of set s in
// category c is sets[s].values[c]; a missing value has no bar.
struct BarSet {
  std::string name;
  std::vector<std::optional<double>> values;
};
// The value axis runs from 0 (or the lowest bar below it) to the highest bar.
struct BarChart {
  std::string title, valueTitle;
  std::vector<std::string> categories;
  std::vector<BarSet> sets;
  int width = 900, height = 520;
};

std::string LineChartSvg(const LineChart& chart);
std::string BarChartSvg(const BarChart& chart);

// The rectangle inside the axes, in the SVG's own units (y grows down).
struct PlotArea {
  double left = 0, top = 0, right = 0, bottom = 0;
};
PlotArea LinePlotArea(const LineChart& chart);

// Where `value` falls on an axis that runs from `low` to `high` and is drawn
// from pixel `from` to pixel `to`:
//   0 .. 1 drawn 80 .. 880:   0.25 -> 280
//   0 .. 1 drawn 458 .. 72:   0.25 -> 361.5   (the y axis, drawn upward)
double ScaledTo(double value, double low, double high, double from, double to);

// How a coordinate is written in the SVG: one decimal, "361.5".
std::string SvgNumber(double value);

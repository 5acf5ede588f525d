/*
 * Writes line and bar charts as SVG text. Both entry points settle the scales and the plot
 * rectangle first, then append elements to one string, from Open to Close. SVG paints in document
 * order, so the background and grid must be written before the data that lies over them. The ends
 * of an axis are its first and last tick, and grid lines and data values are placed by ScaledTo
 * against those same ends, which keeps them in step.
 */
#include "report/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include <fmt/format.h>

#include "report/axis_ticks.h"
#include "report/markup_text.h"

namespace {

// Colours a reader tells apart, in the order the series come.
constexpr const char* Palette[] = {"#209fdf", "#99ca53", "#f6a625", "#6d5fd5", "#bf593e"};
constexpr const char* GuideColour = "#999999";
constexpr const char* AxisColour = "#888888";
constexpr const char* GridColour = "#e6e6e6";
constexpr const char* TextColour = "#333333";

// Room around the plot: the title and legend above, tick labels and the
// axis titles left and below.
constexpr double LeftMargin = 80, RightMargin = 30, TopMargin = 74, BottomMargin = 62;
constexpr double TickFont = 12, TitleFont = 15;
// The width of one character of the tick and legend font, a little more
// than DejaVu Sans's mean, so estimated labels do not collide.
constexpr double CharWidth = 7.2;
// However few the categories, a bar is no wider than this.
constexpr double WidestBar = 40;
// A category label longer than this is cut, and shown whole on hover.
constexpr std::size_t LongestCategory = 24;

using Out = std::back_insert_iterator<std::string>;

// The colours repeat after the fifth series: index 5 gives the same one as index 0.
const char* Colour(std::size_t index) { return Palette[index % std::size(Palette)]; }

// Characters, not bytes: a group key can be Chinese.
std::size_t CodePoints(const std::string& text) {
  // In UTF-8 the bytes after a character's first are 10xxxxxx, which the mask turns into 0x80.
  // Counting the other bytes counts each character once, so a Chinese character of three bytes
  // adds 1.
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

double TextWidth(const std::string& text) { return CharWidth * static_cast<double>(CodePoints(text)); }

// `text` cut to `limit` characters with an ellipsis, whole when shorter.
std::string Shortened(const std::string& text, std::size_t limit) {
  if (CodePoints(text) <= limit) return text;
  std::size_t kept = 0, at = 0;
  for (; at < text.size(); ++at) {
    // The loop stops at the first byte of character limit + 1, so the cut never falls inside a
    // character. With a limit of 24 the 25th character ends it, and the ellipsis makes the result
    // 25 characters long.
    if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && kept++ == limit) break;
  }
  return text.substr(0, at) + "\xE2\x80\xA6";
}

// `extra` is written into the tag unescaped, so it must be ready-made attributes that start with a
// space. `y` is the baseline of the text, not its top.
void Text(Out out, double x, double y, const std::string& text, const char* anchor, double size,
          const std::string& extra = "") {
  fmt::format_to(out, "<text x=\"{}\" y=\"{}\" text-anchor=\"{}\" font-size=\"{}\"{}>{}</text>\n", SvgNumber(x),
                 SvgNumber(y), anchor, size, extra, MarkupText(text));
}

// The fill set on the svg element is inherited by texts that name none of their own. The white
// rectangle comes first so that everything else is painted over it.
void Open(Out out, const std::string& title, int width, int height) {
  fmt::format_to(out,
                 "<svg class=\"chart\" viewBox=\"0 0 {0} {1}\" width=\"{0}\" height=\"{1}\" role=\"img\" "
                 "aria-label=\"{2}\" font-family=\"DejaVu Sans, Arial, sans-serif\" fill=\"{3}\">\n"
                 "<rect width=\"{0}\" height=\"{1}\" fill=\"#ffffff\"/>\n",
                 width, height, MarkupText(title), TextColour);
  Text(out, width / 2.0, 28, title, "middle", TitleFont);
}

struct LegendEntry {
  std::string name;
  const char* colour;
  enum { Line, Dashed, Box } swatch;
};

// One row of entries, centred under the title.
void Legend(Out out, const std::vector<LegendEntry>& entries, int width) {
  constexpr double Swatch = 22, Gap = 6, Spacing = 14, Baseline = 54;
  double total = 0;
  for (const LegendEntry& entry : entries) total += Swatch + Gap + TextWidth(entry.name) + Spacing;
  // `total` counts a Spacing after the last entry too, and adding it back centres what is visible.
  // One name of 10 characters on a width of 900 gives a total of 114 and x = 400, so the entry
  // fills 400 to 500. A row too wide for the chart starts at the left margin and runs over on the
  // right.
  double x = std::max(LeftMargin, (width - total + Spacing) / 2);
  for (const LegendEntry& entry : entries) {
    if (entry.swatch == LegendEntry::Box) {
      // The box is 10 wide in a swatch of 22, so an offset of 6 centres it.
      fmt::format_to(out, "<rect x=\"{}\" y=\"{}\" width=\"10\" height=\"10\" fill=\"{}\"/>\n", SvgNumber(x + 6),
                     SvgNumber(Baseline - 10), entry.colour);
    } else {
      fmt::format_to(out, "<line x1=\"{}\" y1=\"{}\" x2=\"{}\" y2=\"{}\" stroke=\"{}\" stroke-width=\"2\"{}/>\n",
                     SvgNumber(x), SvgNumber(Baseline - 4), SvgNumber(x + Swatch), SvgNumber(Baseline - 4),
                     entry.colour, entry.swatch == LegendEntry::Dashed ? " stroke-dasharray=\"5 3\"" : "");
    }
    Text(out, x + Swatch + Gap, Baseline, entry.name, "start", TickFont);
    x += Swatch + Gap + TextWidth(entry.name) + Spacing;
  }
}

// The ticks of an axis over `low` .. `high`, and 0 .. 1 when the range has
// none (a value that is not finite).
AxisTicks TicksOver(double low, double high) {
  AxisTicks ticks = RoundTicks(low, high);
  // Callers take front() and back() of the ticks unchecked, which is why an empty list is replaced
  // here.
  return ticks.values.empty() ? RoundTicks(0, 1) : ticks;
}

// Grid lines and labels across the plot at the value axis's ticks.
void ValueGrid(Out out, const AxisTicks& ticks, const PlotArea& plot) {
  for (const double value : ticks.values) {
    // The plot's bottom is given as the start of the axis because y grows downward. With ticks 0
    // to 1 on a plot from 74 to 458, the value 0.5 lands at 266.
    const double y = ScaledTo(value, ticks.values.front(), ticks.values.back(), plot.bottom, plot.top);
    fmt::format_to(out, "<line x1=\"{0}\" y1=\"{2}\" x2=\"{1}\" y2=\"{2}\" stroke=\"{3}\"/>\n", SvgNumber(plot.left),
                   SvgNumber(plot.right), SvgNumber(y), GridColour);
    Text(out, plot.left - 8, y + 4, TickLabel(value, ticks.decimals), "end", TickFont);
  }
}

void ValueTitle(Out out, const std::string& title, const PlotArea& plot) {
  const double x = 22, y = (plot.top + plot.bottom) / 2;
  // The title turns about its own anchor point, so it stays centred on the height of the plot.
  Text(out, x, y, title, "middle", TickFont + 1,
       fmt::format(" font-weight=\"bold\" transform=\"rotate(-90 {} {})\"", SvgNumber(x), SvgNumber(y)));
}

void Axes(Out out, const PlotArea& plot) {
  // One path draws both axes, down the left side and then along the bottom. Without fill "none" it
  // would be filled with the inherited text colour.
  fmt::format_to(out, "<path d=\"M{} {}V{}H{}\" fill=\"none\" stroke=\"{}\"/>\n", SvgNumber(plot.left),
                 SvgNumber(plot.top), SvgNumber(plot.bottom), SvgNumber(plot.right), AxisColour);
}

void NoData(Out out, const PlotArea& plot) {
  Text(out, (plot.left + plot.right) / 2, (plot.top + plot.bottom) / 2, "no data", "middle", 16,
       " fill=\"#888888\" class=\"no-data\"");
}

void Close(Out out) { fmt::format_to(out, "</svg>\n"); }

// --- line charts

struct LineScales {
  AxisTicks x, y;
  PlotArea plot;
  // Needs both tick lists to be non-empty, with ends that differ. The y axis is handed over bottom
  // first, so larger values sit higher.
  ChartPoint at(ChartPoint p) const {
    return {ScaledTo(p.x, x.values.front(), x.values.back(), plot.left, plot.right),
            ScaledTo(p.y, y.values.front(), y.values.back(), plot.bottom, plot.top)};
  }
};

void XGrid(Out out, const LineScales& scales) {
  const PlotArea& plot = scales.plot;
  for (const double value : scales.x.values) {
    // The x does not depend on y, so the 0 is a filler.
    const double x = scales.at({value, 0}).x;
    fmt::format_to(out, "<line x1=\"{0}\" y1=\"{1}\" x2=\"{0}\" y2=\"{2}\" stroke=\"{3}\"/>\n", SvgNumber(x),
                   SvgNumber(plot.top), SvgNumber(plot.bottom), GridColour);
    Text(out, x, plot.bottom + 18, TickLabel(value, scales.x.decimals), "middle", TickFont);
  }
}

bool Finite(ChartPoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// A point that is not finite has no place on the chart and is left out, and
// so is one whose place is not (1e308 on an axis that could not reach it),
// so that no coordinate is written "inf".
void Line(Out out, const ChartLine& line, const char* colour, const LineScales& scales) {
  const auto placed = [&](const ChartPoint& point) { return Finite(point) && Finite(scales.at(point)); };
  // Leaves no empty polyline behind when not one point can be placed.
  if (std::none_of(line.points.begin(), line.points.end(), placed)) return;
  fmt::format_to(out, "<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"{}\"{} stroke-linejoin=\"round\" points=\"",
                 colour, line.guide ? 1 : 2, line.guide ? " stroke-dasharray=\"6 4\"" : "");
  const char* separator = "";
  for (const ChartPoint& point : line.points) {
    // A point left out makes no gap: the line joins its neighbours directly.
    if (!placed(point)) continue;
    const ChartPoint p = scales.at(point);
    fmt::format_to(out, "{}{},{}", separator, SvgNumber(p.x), SvgNumber(p.y));
    separator = " ";
  }
  fmt::format_to(out, "\"/>\n");
  if (!line.dots) return;
  // The dots take a second pass because the polyline has to be closed first, and this also paints
  // them over it. Hovering over one shows the line's name and the values before scaling.
  for (const ChartPoint& point : line.points) {
    if (!placed(point)) continue;
    const ChartPoint p = scales.at(point);
    fmt::format_to(out, "<circle cx=\"{}\" cy=\"{}\" r=\"3.5\" fill=\"{}\"><title>{}: {}, {}</title></circle>\n",
                   SvgNumber(p.x), SvgNumber(p.y), colour, MarkupText(line.name), fmt::format("{:.3f}", point.x),
                   fmt::format("{:.3f}", point.y));
  }
}

// --- bar charts

struct BarLayout {
  PlotArea plot;
  AxisTicks value;
  double band = 0;  // the width given to each category
  bool turned = false;  // category labels read upward, for many or long ones
  // The height of the finished SVG, which exceeds chart.height when turned labels need more room
  // than BottomMargin.
  int height = 0;
};

// The lowest and highest finite bar, and nothing when there is no bar.
std::optional<std::pair<double, double>> BarRange(const BarChart& chart) {
  std::optional<std::pair<double, double>> range;
  for (const BarSet& set : chart.sets) {
    for (const std::optional<double>& value : set.values) {
      // Missing and non-finite values are passed over just as Bars does, so the range covers what
      // can be drawn.
      if (!value || !std::isfinite(*value)) continue;
      if (!range) range = std::pair{*value, *value};
      range->first = std::min(range->first, *value);
      range->second = std::max(range->second, *value);
    }
  }
  return range;
}

// Category labels that do not fit under their bars read upward, and the
// chart grows downward to hold them, so its bars keep their height.
BarLayout LayOutBars(const BarChart& chart) {
  BarLayout layout;
  const double plotWidth = chart.width - LeftMargin - RightMargin;
  // Counting at least one category avoids a division by zero. A width of 900 leaves a plot of 790,
  // so 10 categories get a band of 79 each.
  layout.band = plotWidth / static_cast<double>(std::max<std::size_t>(1, chart.categories.size()));
  double widest = 0;
  for (const std::string& category : chart.categories) {
    widest = std::max(widest, TextWidth(Shortened(category, LongestCategory)));
  }
  // In a band of 79, a label of 10 characters (72) fits within the 73 allowed, while one of 11
  // (79.2) turns them all.
  layout.turned = chart.categories.size() > 12 || widest > layout.band - 6;
  // A turned label takes up its width as height. At 180 for the widest, the bottom margin becomes
  // 204 and a chart of 520 grows to 662, which leaves the plot's lower edge at 458, where it was.
  const double bottom = layout.turned ? std::max(BottomMargin, widest + 24) : BottomMargin;
  layout.height = static_cast<int>(std::ceil(chart.height - BottomMargin + bottom));
  layout.plot = {LeftMargin, TopMargin, chart.width - RightMargin, layout.height - bottom};
  const auto range = BarRange(chart);
  // The range is stretched to include 0, the line bars grow from. With no bars, or with all of
  // them at 0, it would have no extent, so it becomes 0 to 1.
  const double low = range ? std::min(0.0, range->first) : 0, high = range ? std::max(0.0, range->second) : 0;
  layout.value = TicksOver(low, high > low ? high : low + 1);
  return layout;
}

void CategoryLabels(Out out, const BarChart& chart, const BarLayout& layout) {
  for (std::size_t c = 0; c < chart.categories.size(); ++c) {
    const double x = layout.plot.left + layout.band * (static_cast<double>(c) + 0.5);
    // A turned label is anchored by its end just below the axis, so it hangs down from there
    // whatever its length.
    const double y = layout.plot.bottom + (layout.turned ? 8 : 18);
    const std::string label = Shortened(chart.categories[c], LongestCategory);
    const std::string turn =
        layout.turned ? fmt::format(" transform=\"rotate(-90 {} {})\" dy=\"4\"", SvgNumber(x), SvgNumber(y)) : "";
    // The group's title holds the uncut name, which the browser shows on hover.
    fmt::format_to(out, "<g><title>{}</title>\n", MarkupText(chart.categories[c]));
    Text(out, x, y, label, layout.turned ? "end" : "middle", TickFont, turn);
    fmt::format_to(out, "</g>\n");
  }
}

void Bars(Out out, const BarChart& chart, const BarLayout& layout) {
  // Bars stay slim when the categories are few, centred in their band.
  const double sets = static_cast<double>(std::max<std::size_t>(1, chart.sets.size()));
  // The sets share 60 per cent of the band. In a band of 79, two sets get 23.7 each with an inset
  // of 15.8, while a single set would get 47.4 and is held to 40, with an inset of 19.5.
  const double barWidth = std::min(layout.band * 0.6 / sets, WidestBar);
  const double inset = (layout.band - barWidth * sets) / 2;
  const auto& ticks = layout.value.values;
  const auto yOf = [&](double v) { return ScaledTo(v, ticks.front(), ticks.back(), layout.plot.bottom, layout.plot.top); };
  for (std::size_t s = 0; s < chart.sets.size(); ++s) {
    const BarSet& set = chart.sets[s];
    // A set may hold more or fewer values than there are categories; those without a partner are
    // ignored.
    for (std::size_t c = 0; c < set.values.size() && c < chart.categories.size(); ++c) {
      // A missing bar keeps its slot, so the other sets do not shift within the band.
      if (!set.values[c] || !std::isfinite(*set.values[c])) continue;
      const double value = *set.values[c];
      const double x = layout.plot.left + layout.band * static_cast<double>(c) + inset + barWidth * static_cast<double>(s);
      // The two ends are sorted because a rect cannot have a negative height. On ticks from -1 to
      // 1 over a plot from 74 to 458, the value -0.5 gives a bar from 266, the zero line, down to
      // 362.
      const double top = std::min(yOf(value), yOf(0)), bottom = std::max(yOf(value), yOf(0));
      fmt::format_to(out, "<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"><title>{}, {}: {}</title></rect>\n",
                     SvgNumber(x), SvgNumber(top), SvgNumber(barWidth), SvgNumber(bottom - top), Colour(s),
                     MarkupText(chart.categories[c]), MarkupText(set.name), fmt::format("{:.4f}", value));
    }
  }
}

}  // namespace

std::string BarChartSvg(const BarChart& chart) {
  std::string svg;
  // The iterator refers to `svg`, so the copies passed to the helpers all append to the same
  // string.
  const Out out(svg);
  // The layout has to come before Open, which writes the final height into the svg tag.
  const BarLayout layout = LayOutBars(chart);
  Open(out, chart.title, chart.width, layout.height);
  std::vector<LegendEntry> legend;
  for (std::size_t s = 0; s < chart.sets.size(); ++s) legend.push_back({chart.sets[s].name, Colour(s), LegendEntry::Box});
  Legend(out, legend, chart.width);
  ValueGrid(out, layout.value, layout.plot);
  ValueTitle(out, chart.valueTitle, layout.plot);
  CategoryLabels(out, chart, layout);
  Bars(out, chart, layout);
  Axes(out, layout.plot);
  // Without categories Bars draws nothing, even if the sets hold values, so that case is named as
  // well.
  if (!BarRange(chart) || chart.categories.empty()) NoData(out, layout.plot);
  Close(out);
  return svg;
}

// Nothing is clamped: a value outside low to high lands outside from to to. Equal low and high
// divide by zero and give a result that is not finite.
double ScaledTo(double value, double low, double high, double from, double to) {
  return from + (value - low) / (high - low) * (to - from);
}

std::string SvgNumber(double value) {
  std::string text = fmt::format("{:.1f}", value);
  // A value such as -0.04 rounds to "-0.0"; dropping the sign gives one spelling for zero.
  return text == "-0.0" ? "0.0" : text;
}

PlotArea LinePlotArea(const LineChart& chart) {
  // The default 900 by 520 gives a plot from 80 to 870 across and from 74 to 458 down.
  return {LeftMargin, TopMargin, chart.width - RightMargin, chart.height - BottomMargin};
}

std::string LineChartSvg(const LineChart& chart) {
  std::string svg;
  const Out out(svg);
  // The axes follow the ranges the chart declares, not its points, so a point beyond the last tick
  // is drawn outside the plot.
  const LineScales scales{TicksOver(chart.x.low, chart.x.high), TicksOver(chart.y.low, chart.y.high),
                          LinePlotArea(chart)};
  Open(out, chart.title, chart.width, chart.height);
  std::vector<LegendEntry> legend;
  std::size_t series = 0;
  for (const ChartLine& line : chart.lines) {
    // A guide does not use up a palette colour: with a guide listed first, the next line still
    // gets colour 0.
    legend.push_back({line.name, line.guide ? GuideColour : Colour(series++),
                      line.guide ? LegendEntry::Dashed : LegendEntry::Line});
  }
  Legend(out, legend, chart.width);
  ValueGrid(out, scales.y, scales.plot);
  XGrid(out, scales);
  Axes(out, scales.plot);
  ValueTitle(out, chart.y.title, scales.plot);
  Text(out, (scales.plot.left + scales.plot.right) / 2, scales.plot.bottom + 44, chart.x.title, "middle",
       TickFont + 1, " font-weight=\"bold\"");
  bool anyData = false;
  for (std::size_t i = 0; i < chart.lines.size(); ++i) {
    // The legend holds one entry for each line in the same order, so index i finds the colour
    // already shown there.
    Line(out, chart.lines[i], legend[i].colour, scales);
    const auto& points = chart.lines[i].points;
    // Guides do not count, so a chart with nothing but its diagonal still says "no data".
    anyData = anyData || (!chart.lines[i].guide && std::any_of(points.begin(), points.end(), Finite));
  }
  if (!anyData) NoData(out, scales.plot);
  Close(out);
  return svg;
}

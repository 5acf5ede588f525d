#pragma once

#include <string>
#include <vector>

// The marks along a chart's value axis: round numbers, 1, 2 or 5 times a
// power of ten apart, from the last one at or below the data's low end to
// the first one at or above its high end, so the axis is drawn over the
// ticks and every tick has a short label.
struct AxisTicks {
  std::vector<double> values;  // ascending, evenly spaced
  int decimals = 0;            // the decimals each label needs
};

// At most MaxTickSteps steps between the first and the last tick. A range
// that is one value is widened by a half on either side. Empty, for a low
// end above the high end or one that is not finite, or a range whose ticks
// could not be told apart as doubles or would reach past the largest one.
//   0 .. 1          -> 0, 0.2, 0.4, 0.6, 0.8, 1     (1 decimal)
//   -13.4 .. 27     -> -20, -10, 0, 10, 20, 30
//   0 .. 37434      -> 0, 10000, 20000, 30000, 40000
//   0 .. 0.0345     -> 0, 0.01, 0.02, 0.03, 0.04   (2 decimals)
//   3 .. 3          -> 2.4, 2.6, ... 3.6
//   1 .. 0          -> nothing
//   0 .. 1.7e308    -> nothing  (the tick above would be 2e308)
constexpr int MaxTickSteps = 6;
AxisTicks RoundTicks(double low, double high);

// One tick's label with the ticks' decimals: "0.2", "-10", "40000".
std::string TickLabel(double value, int decimals);

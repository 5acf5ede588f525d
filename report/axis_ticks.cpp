#include "report/axis_ticks.h"

#include <cmath>

#include <fmt/format.h>

namespace {

// Tick indexes beyond this lose their last unit as doubles.
constexpr double LargestIndex = 1e15;
// A data end that is a tick but divides by the step to a hair beyond it
// (0.3 / 0.1 is 2.9999999999999996) still counts as that tick.
constexpr double IndexSlack = 1e-9;

// The steps between the ticks when `step` apart, or -1 when they could not be
// counted in a double.
double StepsCovering(double low, double high, double step) {
  const double first = std::floor(low / step + IndexSlack), last = std::ceil(high / step - IndexSlack);
  if (std::abs(first) > LargestIndex || std::abs(last) > LargestIndex) return -1;
  return last - first;
}

}  // namespace

AxisTicks RoundTicks(double low, double high) {
  if (!std::isfinite(low) || !std::isfinite(high) || low > high) return {};
  if (low == high) {
    low -= 0.5;
    high += 0.5;
  }
  const double span = high - low;
  // Too wide for a double, or too narrow to take a logarithm of its steps.
  if (!std::isfinite(span) || !std::isnormal(span / MaxTickSteps)) return {};
  // The smallest power of ten that could be the step, then 1, 2 and 5 times
  // each power up from it until few enough steps cover the range.
  const int smallest = static_cast<int>(std::floor(std::log10(span / MaxTickSteps)));
  for (int power = smallest; power <= smallest + 2; ++power) {
    for (const int mantissa : {1, 2, 5}) {
      // A negative power divides, so that 0.1 is the double nearest a tenth.
      const double step = power < 0 ? mantissa / std::pow(10.0, -power) : mantissa * std::pow(10.0, power);
      const double steps = StepsCovering(low, high, step);
      if (steps < 0) return {};
      if (steps > MaxTickSteps) continue;
      AxisTicks ticks;
      ticks.decimals = power < 0 ? -power : 0;
      const double first = std::floor(low / step + IndexSlack);
      for (double i = 0; i <= steps; ++i) {
        const double index = first + i;
        ticks.values.push_back(power < 0 ? index * mantissa / std::pow(10.0, -power) : index * step);
      }
      if (!std::isfinite(ticks.values.back()) || !std::isfinite(ticks.values.front())) return {};
      return ticks;
    }
  }
  return {};
}

std::string TickLabel(double value, int decimals) {
  std::string label = fmt::format("{:.{}f}", value, decimals);
  // A tick below zero that rounds to it is zero, without a sign.
  if (label.find_first_not_of("-0.") == std::string::npos && label.starts_with('-')) label.erase(0, 1);
  return label;
}

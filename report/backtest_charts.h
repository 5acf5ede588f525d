#pragma once

#include <string>
#include <vector>

#include "backtest/backtest_tally.h"

// The charts of a backtest report, each an SVG for the page to hold inline.
struct ReportChart {
  std::string title;
  std::string caption;  // what to read off it, one sentence or two
  std::string svg;
};

// 1X2 calibration, over/under calibration, both teams to score calibration
// (only when the markets were scored), errors by group, and the
// cumulative profit of the value bets, and with Kelly stakes the bankroll
// over time, in that order. A chart the tally has
// nothing for says "no data" (no over/under columns, say, or no value bet).
std::vector<ReportChart> BacktestCharts(const BacktestTally& tally);

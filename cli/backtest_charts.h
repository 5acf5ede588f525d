#pragma once

#include <string>
#include <vector>

#include "backtest/backtest_tally.h"

// The charts of a backtest report, drawn with Qt Charts on Qt's offscreen
// platform, so they need no display. Each is a PNG image.
struct ChartImage {
  std::string title;
  std::string caption;  // what to read off it, one sentence or two
  std::string png;      // the bytes of the file
};

// 1X2 calibration, over/under calibration, errors by group, and the
// cumulative profit of the value bets. Starts a QApplication for the
// drawing when none runs.
std::vector<ChartImage> RenderCharts(const BacktestTally& tally);

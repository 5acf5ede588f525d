#pragma once

#include <string>
#include <vector>

#include "backtest/backtest_tally.h"
#include "cli/backtest_charts.h"
#include "cli/backtest_options.h"

// The HTML page of a backtest: one file with everything inside (styles,
// the figures, the charts as PNG data), so it opens offline and can be
// mailed as it is.

struct ReportContext {
  std::string inputName;  // as shown in messages
  const BacktestOptions& options;
};

// The page itself, from figures and charts already made.
std::string ReportHtml(const BacktestTally& tally, const ReportContext& context,
                       const std::vector<ChartImage>& charts);

// Draws the charts and writes the page to `path`; false with `problem` set
// when the file cannot be written.
bool WriteReport(const BacktestTally& tally, const ReportContext& context, const std::string& path,
                 std::string& problem);

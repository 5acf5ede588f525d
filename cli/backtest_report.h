#pragma once

#include <string>

#include "backtest/backtest_tally.h"
#include "frontend/backtest/backtest_options.h"

// What `rara-cli backtest --report` puts on the page besides the figures:
// the input and the options, in words. The page itself is report/'s.
struct ReportContext {
  std::string inputName;  // as shown in messages
  const BacktestOptions& options;
};

// The whole page, its charts drawn; the caller writes it where the run
// puts its outputs.
std::string BacktestReportHtml(const BacktestTally& tally, const ReportContext& context);

#pragma once

#include <string>

#include "backtest/backtest_tally.h"
#include "cli/backtest_options.h"

// What `rara-cli backtest --report` puts on the page besides the figures:
// the input and the options, in words. The page itself is report/'s.
struct ReportContext {
  std::string inputName;  // as shown in messages
  const BacktestOptions& options;
};

// Writes the page to `path`; false with `problem` set when the file cannot
// be written.
bool WriteReport(const BacktestTally& tally, const ReportContext& context, const std::string& path,
                 std::string& problem);

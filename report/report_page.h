#pragma once

#include <string>
#include <vector>

#include "backtest/backtest_tally.h"
#include "report/backtest_charts.h"
#include "report/figure_table.h"

// The HTML page of a backtest: one file with everything inside (styles,
// figures, the charts as inline SVG), with no script, font or picture
// fetched from elsewhere, so it opens offline and can be mailed as it is.

// One line of what the run was asked for: "method" and its description.
struct ReportSetting {
  std::string label, value;
};

struct ReportContent {
  std::vector<ReportSetting> settings;
  FigureTable figures;
  const BacktestTally& tally;  // its skipped rows, and what the charts show
};

// The page itself, from charts already drawn. Every text is escaped.
std::string ReportHtml(const ReportContent& content, const std::vector<ReportChart>& charts);

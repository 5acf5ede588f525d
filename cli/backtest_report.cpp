/*
 * Builds the HTML page of a backtest by gathering the run's settings as label and value pairs and
 * passing them on with the readable table, the tally and the charts. Settings lists a market or
 * the stakes only when the options name them.
 */
#include "cli/backtest_report.h"

#include <vector>

#include <fmt/format.h>

#include "frontend/backtest/backtest_output.h"
#include "report/report_page.h"

namespace {

std::vector<ReportSetting> Settings(const ReportContext& context) {
  const BacktestOptions& options = context.options;
  // The edge is shown as a factor on the fair price: 0.05 reads as × 1.05.
  std::vector<ReportSetting> settings = {
      {"input", context.inputName},
      {"method", MethodDescription(options.model)},
      {"value bets", fmt::format("market price above the fair price \u00D7 {}", 1 + options.edge)},
  };
  if (options.staking) {
    settings.push_back({"stakes", fmt::format("Kelly \u00D7 {} of a bankroll of {} at the start",
                                              options.staking->kellyFraction, options.staking->bankroll)});
  }
  if (!options.ahColumns.empty()) {
    settings.push_back({"Asian handicap market", fmt::format("{}", fmt::join(options.ahColumns, ", "))});
  }
  // Two columns hold only prices, so the line from the options is added, as in " at 2.5"; with
  // three the line is itself a column.
  if (!options.ouColumns.empty()) {
    settings.push_back({"over/under market", fmt::format("{}", fmt::join(options.ouColumns, ", ")) +
                                                 (options.ouColumns.size() == 2 ? " at " + options.ouLine : "")});
  }
  return settings;
}

}  // namespace

std::string BacktestReportHtml(const BacktestTally& tally, const ReportContext& context) {
  return ReportHtml({Settings(context), ReadableTable(tally), tally}, BacktestCharts(tally));
}

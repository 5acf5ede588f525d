/*
 * Writes one match's run as plain text: the rates, then the detail if asked for, then the report's
 * own lines, then the markets if the run has them. A run may have ended early, so each part is
 * written only if its data is there, and a partial report still prints what it reached.
 */
#include "frontend/text_output.h"

#include "frontend/market_text.h"

#include <array>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ostream.h>

namespace {

// The labels the window puts before its four rate displays.
constexpr std::array<std::string_view, 4> RateLabels = {"反还率：", "主胜率：", "平胜率：", "客胜率："};

void WriteLevels(const ConversionReport& report, std::ostream& out) {
  fmt::print(out, "fit:\n  {:>5} {:>6} {:>5} {:>10} {:>24}  {:<9} {}\n", "level", "repeat", "grid",
             "step", "best error", "outcome", "centre (home, away)");
  for (const FitLevel& level : report.fit) {
    fmt::print(out, "  {:>5} {:>6} {:>5} {:>10} {:>24}  {:<9} {}, {}\n", level.level, level.repeat,
               level.gridSize, level.step, level.bestError, LevelOutcomeName(level.outcome),
               level.centreHome, level.centreAway);
  }
}

// A table row without the blanks that padding leaves after its last cell.
std::string TableRow(std::string_view rank, std::string_view label, std::string_view home, std::string_view away,
                     std::string_view sum, std::string_view scaled) {
  std::string row = fmt::format("  {:>2}  {:<8} {:<18} {:<18} {:<18} {}", rank, label, home, away, sum, scaled);
  // The last column is often empty, and its row would otherwise end in the padding of the sum
  // column. Blanks at the start are untouched.
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

void WriteRanked(const ConversionReport& report, Market market, std::ostream& out) {
  const bool handicap = market == Market::Handicap;
  // Both markets share one table: the row's home and away fields hold over and under when the
  // market is the total, so only the headings change.
  out << (handicap ? "handicap" : "total") << " ranked:\n"
      << TableRow("#", "line", handicap ? "home" : "over", handicap ? "away" : "under", "sum", "scaled") << '\n';
  // The rank is simply the row's position, counted from 1, so the report's rows must already be in
  // ranked order.
  int rank = 0;
  for (const RankedRow& line : report.rows(market)) {
    const std::string scaled =
        line.scaledHome ? fmt::format("{} {}", *line.scaledHome, *line.scaledAway) : std::string();
    out << TableRow(std::to_string(++rank), line.label, line.home.text(), line.away.text(), line.sum.text(), scaled)
        << '\n';
  }
}

// The parts the window does not show, each once the run got that far.
void WriteDetail(const ConversionReport& report, std::ostream& out) {
  if (!report.fit.empty()) WriteLevels(report, out);
  if (report.expectations) {
    fmt::print(out, "expectations: home {}, away {}\n", report.expectations->home, report.expectations->away);
  }
  for (Market market : Markets) {
    if (!report.rows(market).empty()) WriteRanked(report, market, out);
  }
}

}  // namespace

void WriteText(const MatchRun& run, bool detail, std::ostream& out) {
  const ConversionReport& report = run.report;
  const std::array<const std::optional<std::string>*, 4> rates = {
      &report.returnRateText, &report.homeRateText, &report.drawRateText, &report.awayRateText};
  // Stops at the first rate that is missing: with the return and home rates set but no draw rate,
  // two lines are written and the away rate is not looked at.
  for (std::size_t i = 0; i < rates.size() && *rates[i]; ++i) out << RateLabels[i] << **rates[i] << '\n';
  if (detail) WriteDetail(report, out);
  for (const std::string& line : report.reportLines) out << line << '\n';
  if (run.markets) WriteMarketsText(*run.markets, out);
}

#include "frontend/match/text_output.h"

#include "frontend/match/market_text.h"
#include "frontend/match/offer_output.h"

#include "engine/line_report.h"

#include <algorithm>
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
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

void WriteRanked(const ConversionReport& report, Market market, OddsFormat prices, std::ostream& out) {
  const bool handicap = market == Market::Handicap;
  out << (handicap ? "handicap" : "total") << " ranked:\n"
      << TableRow("#", "line", handicap ? "home" : "over", handicap ? "away" : "under", "sum", "scaled") << '\n';
  int rank = 0;
  for (const RankedRow& line : report.rows(market)) {
    const auto shown = [prices](std::string_view price) { return ShownPriceText(price, prices); };
    const std::string scaled =
        line.scaledHome ? fmt::format("{} {}", shown(fmt::format("{}", *line.scaledHome)),
                                      shown(fmt::format("{}", *line.scaledAway)))
                        : std::string();
    out << TableRow(std::to_string(++rank), line.label, shown(line.home.text()), shown(line.away.text()),
                    line.sum.text(), scaled)
        << '\n';
  }
}

// The parts the window does not show, each once the run got that far.
void WriteDetail(const ConversionReport& report, OddsFormat prices, std::ostream& out) {
  if (!report.fit.empty()) WriteLevels(report, out);
  if (report.expectations) {
    fmt::print(out, "expectations: home {}, away {}\n", report.expectations->home, report.expectations->away);
  }
  for (Market market : Markets) {
    if (!report.rows(market).empty()) WriteRanked(report, market, prices, out);
  }
}

// The report's lines with the prices of its rows in `prices`. A row's line
// is known from the prices the report kept beside it, so it is made again
// with the prices written otherwise, in the very layout of the report.
std::vector<std::string> ReportLinesIn(const ConversionReport& report, OddsFormat prices) {
  std::vector<std::string> lines = report.reportLines;
  if (prices == OddsFormat::Decimal) return lines;
  for (Market market : Markets) {
    const std::vector<RankedRow>& rows = report.rows(market);
    for (std::size_t i = 0; i < rows.size() && rows[i].scaledHome; ++i) {
      const std::string home = FloatText(*rows[i].scaledHome), away = FloatText(*rows[i].scaledAway);
      const int n = static_cast<int>(i) + 1;
      const std::string line = ReportRowLine(n, home, rows[i].label, away);
      std::replace(lines.begin(), lines.end(), line,
                   ReportRowLine(n, ShownPriceText(home, prices), rows[i].label, ShownPriceText(away, prices)));
    }
  }
  return lines;
}

}  // namespace

void WriteText(const MatchRun& run, bool detail, std::ostream& out, OddsFormat prices) {
  const ConversionReport& report = run.report;
  const std::array<const std::optional<std::string>*, 4> rates = {
      &report.returnRateText, &report.homeRateText, &report.drawRateText, &report.awayRateText};
  for (std::size_t i = 0; i < rates.size() && *rates[i]; ++i) out << RateLabels[i] << **rates[i] << '\n';
  if (detail) WriteDetail(report, prices, out);
  for (const std::string& line : ReportLinesIn(report, prices)) out << line << '\n';
  if (run.markets) WriteMarketsText(*run.markets, out, prices);
  if (run.offers) WriteOffersText(*run.offers, out, prices);
}

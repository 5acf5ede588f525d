/*
 * Prints one run as text: the rate displays first, then on request the details of the fit, and
 * last the report lines. WriteText needs no complete run, because each part is written only as far
 * as the run has filled it. The detail tables share one pattern, a heading row padded to the same
 * widths as the rows below it.
 */
#include "cli/text_output.h"

#include <array>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ostream.h>

namespace {

// The labels the window puts before its four rate displays.
constexpr std::array<std::string_view, 4> RateLabels = {"反还率：", "主胜率：", "平胜率：", "客胜率："};

void WriteLevels(const MatchRun& run, std::ostream& out) {
  fmt::print(out, "fit:\n  {:>5} {:>6} {:>5} {:>10} {:>24}  {:<9} {}\n", "level", "repeat", "grid",
             "step", "best error", "outcome", "centre (home, away)");
  for (const FitLevel& level : run.levels) {
    fmt::print(out, "  {:>5} {:>6} {:>5} {:>10} {:>24}  {:<9} {}, {}\n", level.level, level.repeat,
               level.gridSize, level.step, level.bestError, LevelOutcomeName(level.outcome),
               level.centreHome, level.centreAway);
  }
}

// A table row without the blanks that padding leaves after its last cell.
std::string RankedRow(const std::string& rank, const std::string& label, const std::string& home,
                      const std::string& away, const std::string& sum, const std::string& scaled) {
  // An empty `scaled` would leave the padding of `sum` at the end of the line, which the erase
  // cuts off.
  std::string row = fmt::format("  {:>2}  {:<8} {:<18} {:<18} {:<18} {}", rank, label, home, away, sum, scaled);
  row.erase(row.find_last_not_of(' ') + 1);
  return row;
}

// Ranks are simply the order of run.lines(market), counted from 1; nothing is sorted here. Both
// markets share the layout and differ in their headings, home and away against over and under.
void WriteRanked(const MatchRun& run, Market market, std::ostream& out) {
  const bool handicap = market == Market::Handicap;
  out << (handicap ? "handicap" : "total") << " ranked:\n"
      << RankedRow("#", "line", handicap ? "home" : "over", handicap ? "away" : "under", "sum", "scaled") << '\n';
  int rank = 0;
  for (const RankedLine& line : run.lines(market)) {
    const std::string scaled =
        line.scaledHome ? fmt::format("{} {}", *line.scaledHome, *line.scaledAway) : std::string();
    out << RankedRow(std::to_string(++rank), line.label, line.homeText, line.awayText, line.sumText, scaled)
        << '\n';
  }
}

// The parts the window does not show, each once the run got that far.
void WriteDetail(const MatchRun& run, std::ostream& out) {
  if (!run.levels.empty()) WriteLevels(run, out);
  if (run.goals) fmt::print(out, "expectations: home {}, away {}\n", run.goals->home, run.goals->away);
  for (Market market : Markets) {
    if (!run.lines(market).empty()) WriteRanked(run, market, out);
  }
}

}  // namespace

void WriteText(const MatchRun& run, bool detail, std::ostream& out) {
  // Texts and labels pair up by position, and the shorter list ends the loop: a run with two rate
  // texts prints the first two labels only.
  for (std::size_t i = 0; i < run.rateTexts.size() && i < RateLabels.size(); ++i) {
    out << RateLabels[i] << run.rateTexts[i] << '\n';
  }
  if (detail) WriteDetail(run, out);
  for (const std::string& line : run.reportLines) out << line << '\n';
}

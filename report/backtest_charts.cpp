#include "report/backtest_charts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "backtest/backtest_figures.h"
#include "report/svg_chart.h"

namespace {

constexpr int ChartWidth = 900;
// A calibration bin of fewer matches is mostly noise; its point is left out.
constexpr long long MinBinCount = 20;
// A line of tens of thousands of bets says no more than one of 2,000 points.
constexpr std::size_t ProfitPoints = 2000;

// A chart of predicted probability against observed frequency, 0 to 1 both
// ways, with the diagonal that a perfectly calibrated method would follow.
LineChart CalibrationChart(std::string title, const std::vector<std::pair<std::string, const Calibration*>>& curves) {
  LineChart chart;
  chart.title = std::move(title);
  chart.x = {"predicted", 0, 1};
  chart.y = {"observed", 0, 1};
  ChartLine diagonal;
  diagonal.name = "perfect";
  diagonal.points = {{0, 0}, {1, 1}};
  diagonal.guide = true;
  chart.lines.push_back(std::move(diagonal));
  for (const auto& [name, calibration] : curves) {
    ChartLine line;
    line.name = name;
    line.dots = true;
    for (const CalibrationBin& bin : *calibration) {
      if (bin.count < MinBinCount) continue;
      const double count = static_cast<double>(bin.count);
      line.points.push_back({bin.predictedSum / count, bin.observedSum / count});
    }
    chart.lines.push_back(std::move(line));
  }
  return chart;
}

std::string GroupLabel(const std::vector<std::string>& key) { return fmt::format("{}", fmt::join(key, " ")); }

// The handicap and over/under errors side by side for each group; a market
// a group has no match of has no bar there.
BarChart ErrorChart(const BacktestTally& tally) {
  BarChart chart;
  chart.title = "Mean absolute error of the first side's share at the market's line";
  chart.valueTitle = "mean absolute error";
  chart.sets = {{"Asian handicap", {}}, {"over/under", {}}};
  auto add = [&](std::string label, const GroupTally& group) {
    chart.categories.push_back(std::move(label));
    chart.sets[0].values.push_back(MeanOf(group.handicap.absErrorSum, group.handicap.matches));
    chart.sets[1].values.push_back(MeanOf(group.total.absErrorSum, group.total.matches));
  };
  for (const auto& [key, group] : tally.groups()) add(GroupLabel(key), group);
  if (tally.groups().empty()) add("all", tally.all());
  chart.width = std::max(ChartWidth, 24 * static_cast<int>(tally.groups().size()) + 200);
  return chart;
}

// One market's running profit by row from 0 before the first bet, thinned
// to about ProfitPoints points; no line without bets. A running profit past
// the largest double (prices near 1e308) has no place on an axis: the line
// ends before it, and its name says so.
ChartLine ProfitLine(const std::string& name, const std::vector<PlacedBet>& bets, ValueAxis& profit) {
  ChartLine line;
  line.name = fmt::format("{} ({} bets)", name, bets.size());
  if (bets.empty()) return line;
  line.points.push_back({0, 0});
  const std::size_t step = std::max<std::size_t>(1, bets.size() / ProfitPoints);
  double sum = 0;
  for (std::size_t i = 0; i < bets.size(); ++i) {
    sum += bets[i].profit;
    if (!std::isfinite(sum)) {
      line.name = fmt::format("{} ({} bets, running profit: {} at bet {})", name, bets.size(), OverflowText, i + 1);
      return line;
    }
    profit.low = std::min(profit.low, sum);
    profit.high = std::max(profit.high, sum);
    if ((i + 1) % step == 0 || i + 1 == bets.size()) line.points.push_back({static_cast<double>(bets[i].row), sum});
  }
  return line;
}

LineChart ProfitChart(const BacktestTally& tally) {
  LineChart chart;
  chart.title = "Cumulative profit of the value bets, one unit each";
  chart.x = {"row of the file", 0, static_cast<double>(std::max<long long>(tally.all().rows, 1))};
  chart.y = {"profit (units)", 0, 0};
  chart.lines.push_back(ProfitLine("Asian handicap", tally.bets(Market::Handicap), chart.y));
  chart.lines.push_back(ProfitLine("over/under", tally.bets(Market::Total), chart.y));
  return chart;
}

// The bankroll of all bets by days since the first date with a bet: the
// start drawn at that date, then the bankroll after each date, thinned as
// the profit is. A bankroll past the largest double ends the line, which
// says so.
LineChart BankrollChart(const BacktestTally& tally) {
  const KellyStaking& staking = *tally.staking();
  const BankrollPath path = WalkBankroll(tally.all().stakedBets, staking);
  LineChart chart;
  chart.title = fmt::format("Bankroll, Kelly stakes \u00D7 {} from {}", staking.kellyFraction, staking.bankroll);
  chart.y = {"bankroll", staking.bankroll, staking.bankroll};
  ChartLine line;
  line.name = fmt::format("all bets ({} staked, largest fall {:.1f}%)", path.bets, 100 * path.maxDrawdown);
  const int first = path.days.empty() ? 0 : path.days.front().day;
  chart.x = {"days since the first date with a bet", 0,
             path.days.empty() ? 1 : std::max(1.0, static_cast<double>(path.days.back().day - first))};
  if (!path.days.empty()) line.points.push_back({0, staking.bankroll});
  const std::size_t step = std::max<std::size_t>(1, path.days.size() / ProfitPoints);
  for (std::size_t i = 0; i < path.days.size(); ++i) {
    const BankrollDay& day = path.days[i];
    if (!std::isfinite(day.bankroll)) {
      line.name = fmt::format("all bets (bankroll: {} on day {})", OverflowText, day.day - first);
      break;
    }
    chart.y.low = std::min(chart.y.low, day.bankroll);
    chart.y.high = std::max(chart.y.high, day.bankroll);
    if ((i + 1) % step == 0 || i + 1 == path.days.size()) {
      line.points.push_back({static_cast<double>(day.day - first), day.bankroll});
    }
  }
  chart.lines.push_back(std::move(line));
  return chart;
}

}  // namespace

std::vector<ReportChart> BacktestCharts(const BacktestTally& tally) {
  const auto& outcomes = tally.outcomeCalibration();
  std::vector<ReportChart> charts;
  charts.push_back({"1X2 calibration",
                    fmt::format("Each point is one bin of 0.1 of the method's margin-free home, draw or away "
                                "probability: the mean probability against how often that outcome happened. Bins of "
                                "fewer than {} matches are left out.",
                                MinBinCount),
                    LineChartSvg(CalibrationChart("1X2: predicted probability against observed frequency",
                                                  {{"home", &outcomes[0]}, {"draw", &outcomes[1]}, {"away", &outcomes[2]}}))});
  charts.push_back({"Over/under calibration",
                    "The method's over share at the market's line, and the market's own margin-free share, against "
                    "the share of the over stake that won (a push counts half).",
                    LineChartSvg(CalibrationChart("Over: predicted share against result",
                                                  {{"method", &tally.overCalibration()},
                                                   {"market", &tally.marketOverCalibration()}}))});
  if (tally.scoring()) {
    charts.push_back({"Both teams to score calibration",
                      fmt::format("Each point is one bin of 0.1 of the chance the method's score grid gives both teams "
                                  "to score: the mean chance against how often both did. Bins of fewer than {} "
                                  "matches are left out.",
                                  MinBinCount),
                      LineChartSvg(CalibrationChart("Both teams to score: predicted chance against observed frequency",
                                                    {{"method", &tally.bothScoreCalibration()}}))});
  }
  charts.push_back({"Errors by group",
                    "Mean absolute difference between the method's share and the market's margin-free share.",
                    BarChartSvg(ErrorChart(tally))});
  charts.push_back({"Value bets",
                    "Running profit of the value bets along the file, one unit each; a push returns the stake and a "
                    "quarter line splits it.",
                    LineChartSvg(ProfitChart(tally))});
  if (tally.staking()) {
    charts.push_back({"Bankroll",
                      "The bankroll after each date's value bets, each staked at its Kelly share of the bankroll "
                      "as it stood before that date; the first point is the start, before the first date's bets.",
                      LineChartSvg(BankrollChart(tally))});
  }
  return charts;
}

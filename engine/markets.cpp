#include "engine/markets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/conversion_error.h"
#include "engine/line_shares.h"
#include "engine/number_text.h"

namespace {

// What one visit of the grid gathers: the sides of the one-way markets and
// the masses the two-way lines settle on. Each sum adds its cells in the
// grid's visiting order in plain double arithmetic, as the market model's
// masses are formed.
struct GridSums {
  double mass = 0;
  double home = 0, draw = 0, away = 0;
  double bothScore = 0, notBothScore = 0;
  double odd = 0, even = 0;
  MeasureMasses masses;              // by goal difference and by total
  MeasureMasses homeGoals, awayGoals;  // a team's goals, kept where a total is
};

GridSums SumsOf(const ModelGrid& grid) {
  GridSums sums;
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) {
      const double q = grid.at(h, a);
      sums.mass += q;
      (h > a ? sums.home : h == a ? sums.draw : sums.away) += q;
      (h > 0 && a > 0 ? sums.bothScore : sums.notBothScore) += q;
      ((h + a) % 2 == 1 ? sums.odd : sums.even) += q;
      sums.masses.difference[h - a + GoalLimit] += q;
      sums.masses.total[h + a] += q;
      sums.homeGoals.total[h] += q;
      sums.awayGoals.total[a] += q;
    }
  }
  return sums;
}

std::optional<double> PriceOfShare(double share) {
  if (!(share > 0)) return std::nullopt;
  return 1 / share;
}

// One line on `masses`, settled by the one rule every two-way price of rara
// follows (line_shares.h). A line no score settles either way (every score
// a push) leaves both sides without a price.
LinePrice LineOf(const MeasureMasses& masses, Market market, double line) {
  LinePrice row{LineLabel(line), line, std::nullopt, std::nullopt};
  try {
    const SideShares shares = SharesOnMasses(masses, market, line);
    row.first = PriceOfShare(shares.home);
    row.second = PriceOfShare(shares.away);
  } catch (const ConversionError&) {
  }
  return row;
}

std::vector<LinePrice> LinesOf(const MeasureMasses& masses, Market market, const std::vector<double>& lines) {
  std::vector<LinePrice> rows;
  rows.reserve(lines.size());
  for (double line : lines) rows.push_back(LineOf(masses, market, line));
  return rows;
}

// Ranked on a key that puts a NaN cell last, so the order stays a strict
// one whatever the grid holds; the visiting index breaks ties.
std::vector<ScorePrice> CorrectScores(const ModelGrid& grid) {
  std::array<std::pair<double, int>, GoalCount * GoalCount> order;
  for (int i = 0; i < GoalCount * GoalCount; ++i) {
    const double q = grid.cells[i];
    order[i] = {std::isnan(q) ? -std::numeric_limits<double>::infinity() : q, i};
  }
  std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) {
    return x.first > y.first || (x.first == y.first && x.second < y.second);
  });
  std::vector<ScorePrice> scores;
  scores.reserve(order.size());
  for (const auto& [key, i] : order) scores.push_back({i % GoalCount, i / GoalCount, SideOf(grid.cells[i])});
  return scores;
}

std::vector<MarginPrice> Margins(const MeasureMasses& masses) {
  std::vector<MarginPrice> margins;
  margins.reserve(masses.difference.size());
  for (int d = -GoalLimit; d <= GoalLimit; ++d) margins.push_back({d, SideOf(masses.difference[d + GoalLimit])});
  return margins;
}

std::vector<double> EveryQuarter(double from, double to) {
  std::vector<double> lines;
  for (double line = from; line <= to; line += 0.25) lines.push_back(line);
  return lines;
}

}  // namespace

SidePrice SideOf(double probability) { return {probability, PriceOfShare(probability)}; }

MarketLines DefaultMarketLines() {
  MarketLines lines;
  // Quarters are exact in binary, so the steps land on the lines themselves.
  lines.totals = EveryQuarter(0.5, 5.5);
  lines.handicaps = EveryQuarter(-3, 3);
  lines.teamTotals = {0.5, 1.5, 2.5, 3.5};
  return lines;
}

MarketPrices PriceMarkets(const ModelGrid& grid, const MarketLines& lines) {
  const GridSums sums = SumsOf(grid);
  MarketPrices prices;
  prices.home = SideOf(sums.home);
  prices.draw = SideOf(sums.draw);
  prices.away = SideOf(sums.away);
  prices.homeDraw = SideOf(sums.home + sums.draw);
  prices.homeAway = SideOf(sums.home + sums.away);
  prices.drawAway = SideOf(sums.draw + sums.away);
  // Draw no bet is the level handicap: a draw returns the stake, so each
  // side's share is of the mass that is not a draw.
  const double decided = sums.home + sums.away;
  prices.drawNoBetHome = SideOf(decided > 0 ? sums.home / decided : 0);
  prices.drawNoBetAway = SideOf(decided > 0 ? sums.away / decided : 0);
  prices.bothScoreYes = SideOf(sums.bothScore);
  prices.bothScoreNo = SideOf(sums.notBothScore);
  prices.oddGoals = SideOf(sums.odd);
  prices.evenGoals = SideOf(sums.even);
  prices.correctScores = CorrectScores(grid);
  prices.margins = Margins(sums.masses);
  prices.totals = LinesOf(sums.masses, Market::Total, lines.totals);
  prices.handicaps = LinesOf(sums.masses, Market::Handicap, lines.handicaps);
  prices.homeTotals = LinesOf(sums.homeGoals, Market::Total, lines.teamTotals);
  prices.awayTotals = LinesOf(sums.awayGoals, Market::Total, lines.teamTotals);
  return prices;
}

ModelGrid PoissonScoreGrid(double homeExpectation, double awayExpectation) {
  const PoissonColumn home = PoissonColumnOf(homeExpectation);
  const PoissonColumn away = PoissonColumnOf(awayExpectation);
  ModelGrid grid;
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) grid.at(h, a) = ScoreCell(home[h], away[a]);
  }
  return grid;
}

std::optional<ModelGrid> ScoreGridOfRun(const ConversionReport& report) {
  if (!report.completed() || !report.expectations) return std::nullopt;
  if (report.model) return report.model->grid;
  return PoissonScoreGrid(report.expectations->home, report.expectations->away);
}

std::string LineLabel(double line) {
  const double size = std::fabs(line);
  if (std::fmod(size * 4, 2) != 1) return FloatText(line);
  std::string label = line < 0 ? "-" : "";
  label += FloatText(size - 0.25) + "/" + FloatText(size + 0.25);
  return label;
}

namespace {

constexpr std::array<std::string_view, MarketKindCount> KindNames = {
    "match",         "double_chance",  "draw_no_bet", "both_score", "odd_even",
    "correct_score", "winning_margin", "totals",      "handicaps",  "team_totals"};

}  // namespace

std::string_view MarketKindName(MarketKind kind) { return KindNames[static_cast<int>(kind)]; }

std::optional<MarketKind> MarketKindNamed(std::string_view name) {
  for (MarketKind kind : MarketKinds) {
    if (MarketKindName(kind) == name) return kind;
  }
  return std::nullopt;
}

#include "engine/markets.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "engine/conversion_error.h"
#include "engine/line_shares.h"
#include "engine/number_text.h"

namespace {

// What one visit of the grid gathers: the masses the markets settle on, by
// goal difference, total and each team's goals. Each adds its cells in the
// grid's visiting order in plain double arithmetic, as the market model's
// masses are formed; the one-way markets are then sums of these masses.
struct GridSums {
  MeasureMasses masses;                // by goal difference and by total
  MeasureMasses homeGoals, awayGoals;  // a team's goals, kept where a total is
  double bothScore = 0, notBothScore = 0;
};

// Each cell updates a different entry of the difference, total and home
// goal masses, so no addition waits on the one before; a row's away goals
// and both-score sums stay in registers.
GridSums SumsOf(const ModelGrid& grid) {
  GridSums sums;
  for (int a = 0; a < GoalCount; ++a) {
    double row = 0, both = 0;
    for (int h = 0; h < GoalCount; ++h) {
      const double q = grid.at(h, a);
      row += q;
      both += h > 0 ? q : 0;
      sums.masses.difference[h - a + GoalLimit] += q;
      sums.masses.total[h + a] += q;
      sums.homeGoals.total[h] += q;
    }
    sums.awayGoals.total[a] = row;
    if (a > 0) {
      sums.bothScore += both;
      sums.notBothScore += row - both;
    } else {
      sums.notBothScore += row;
    }
  }
  return sums;
}

// The sum of masses[from..to], in index order.
double MassOver(const std::array<double, 2 * GoalLimit + 1>& masses, int from, int to) {
  double sum = 0;
  for (int i = from; i <= to; ++i) sum += masses[i];
  return sum;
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
  const auto& difference = sums.masses.difference;
  const double home = MassOver(difference, GoalLimit + 1, 2 * GoalLimit);
  const double draw = difference[GoalLimit];
  const double away = MassOver(difference, 0, GoalLimit - 1);
  MarketPrices prices;
  prices.home = SideOf(home);
  prices.draw = SideOf(draw);
  prices.away = SideOf(away);
  prices.homeDraw = SideOf(home + draw);
  prices.homeAway = SideOf(home + away);
  prices.drawAway = SideOf(draw + away);
  // Draw no bet is the level handicap: a draw returns the stake, so each
  // side's share is of the mass that is not a draw.
  const double decided = home + away;
  prices.drawNoBetHome = SideOf(decided > 0 ? home / decided : 0);
  prices.drawNoBetAway = SideOf(decided > 0 ? away / decided : 0);
  prices.bothScoreYes = SideOf(sums.bothScore);
  prices.bothScoreNo = SideOf(sums.notBothScore);
  double odd = 0, even = 0;
  for (int t = 0; t <= 2 * GoalLimit; ++t) (t % 2 == 1 ? odd : even) += sums.masses.total[t];
  prices.oddGoals = SideOf(odd);
  prices.evenGoals = SideOf(even);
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

namespace {

// FloatText of a whole or half number of goals, written from its count of
// halves: the labels are made for every line of every match, and FloatText
// finds the shortest digits of any number, which these need no search for.
std::string HalvesText(long long halves) {
  std::string text = halves < 0 ? "-" : "";
  const long long size = halves < 0 ? -halves : halves;
  text += std::to_string(size / 2);
  if (size % 2 == 1) text += ".5";
  return text;
}

}  // namespace

std::string LineLabel(double line) {
  const double size = std::fabs(line);
  const double quarters = size * 4;
  // Beyond a whole or quarter line of sensible size, the general rule.
  if (quarters != std::floor(quarters) || quarters > 1e15) return FloatText(line);
  const auto count = static_cast<long long>(quarters);
  if (count % 2 == 0) return HalvesText(line < 0 ? -count / 2 : count / 2);
  // A quarter line: its two halves, the nearer to zero first, one sign for both.
  std::string label = line < 0 ? "-" : "";
  label += HalvesText((count - 1) / 2) + "/" + HalvesText((count + 1) / 2);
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

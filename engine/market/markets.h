#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/conversion_report.h"
#include "engine/market/model_grid.h"

// Every market a bettor prices, read off one score grid: the run's own grid
// (the Poisson grid of the rounded expectations for the window's method, the
// fitted grid for the market model), with its mass as it is. The cut at 15
// goals a side leaves that mass a hair below 1 and nothing rescales it, so
// the sides of a market add up to the grid's mass, not to 1.
//
// A side's probability p is the grid's mass on it and its fair price 1/p.
// Two-way lines settle as the report's lines do: a push returns the stake and
// a quarter line puts half the stake on each of the two lines next to it; the
// fair price is n / w, with w the mass the side wins (halved on a quarter
// line) and n the grid's mass less what comes back as a push. The report's
// half lines use a stake of 1 rather than the grid's mass (1 / w), so a half
// line here is the report's price times the grid's mass (the same to 9 to 11
// digits for ordinary matches); its whole and quarter lines agree to rounding.
//
// A side that cannot win (p = 0, or a line no score reaches) has no finite
// price: its price is empty, and JSON prints it as null.

// A side of a market: its share of the grid and its fair price.
struct SidePrice {
  double probability = 0;
  std::optional<double> price;  // empty when the side cannot win
};

// The price of a side that wins with probability p: 1/p, or nothing for p ≤ 0.
//   0.25 -> 4   0 -> nothing
SidePrice SideOf(double probability);

// One line of a two-way market. The sides are home and away on a handicap,
// over and under on a total. The label the report would write for the line
// is LineLabel(value), made by whoever prints it: the lines are the same for
// every row of a batch, and CSV names its columns by the value.
struct LinePrice {
  double value = 0;  // the line: 2.25, -0.25, -1
  std::optional<double> first, second;
};

struct ScorePrice {
  int home = 0, away = 0;
  SidePrice side;
};

struct MarginPrice {
  int difference = 0;  // home goals − away goals
  SidePrice side;
};

// The lines the two-way markets are priced at. Handicaps are the home
// team's: −0.75 means the home team gives three quarters of a goal.
struct MarketLines {
  std::vector<double> totals, handicaps, teamTotals;
};

// 0.5 to 5.5 every quarter for totals, −3 to 3 every quarter for handicaps,
// 0.5, 1.5, 2.5 and 3.5 for each team's goals.
MarketLines DefaultMarketLines();

struct MarketPrices {
  SidePrice home, draw, away;                  // match: the 1X2
  SidePrice homeDraw, homeAway, drawAway;      // double chance
  SidePrice drawNoBetHome, drawNoBetAway;      // shares of the mass that is not a draw
  SidePrice bothScoreYes, bothScoreNo;
  SidePrice oddGoals, evenGoals;               // by the total of both teams' goals
  // Every score of the grid, the likeliest first; equal probabilities keep
  // the grid's visiting order: fewer away goals first, then fewer home goals
  // (1-0 before 0-1).
  std::vector<ScorePrice> correctScores;
  // Every goal difference the grid holds, −15 to 15 in that order.
  std::vector<MarginPrice> margins;
  std::vector<LinePrice> totals, handicaps;      // in the order the lines were asked for
  std::vector<LinePrice> homeTotals, awayTotals;  // each team's own goals
};

// Prices every market on `grid` at `lines`. Cannot fail: every line is
// expected to be a whole, half or quarter number (as LineOfText reads them),
// and a line that no score settles either way gets no price on either side.
// On a grid of mass 0.9 with 0.40 on home wins, 0.30 on draws, 0.35 on
// exactly two goals, 0.10 above and 0.45 below:
//   home 0.4 -> 2.5   draw no bet home 0.4 / 0.6 -> 1.5
//   total 2 -> over 0.55 / 0.1 = 5.5, under 0.55 / 0.45   (two goals push)
//   total 2.25 -> over (0.9 - 0.35 / 2) / ((0.1 + 0.1) / 2) = 7.25
MarketPrices PriceMarkets(const ScoreGrid& grid, const MarketLines& lines);

// The window's grid of two expectations, cell for cell as its line pricing
// forms it: PoissonProb(a, away) × PoissonProb(h, home) in extended
// precision, stored as a double.
ScoreGrid PoissonScoreGrid(double homeExpectation, double awayExpectation);

// The grid a completed run priced its lines on: the market model's fitted
// grid, or the window's grid of the rounded expectations. Nothing for a run
// that failed, whose report stops short of its lines.
std::optional<ScoreGrid> ScoreGridOfRun(const ConversionReport& report);

// A line as the report labels it: whole and half lines as FloatText, a
// quarter line as its two halves joined by "/", the one nearer to zero first,
// with one sign in front for both.
//   2 -> "2"   -1.5 -> "-1.5"   2.25 -> "2/2.5"   -0.25 -> "-0/0.5"   0.75 -> "0.5/1"
std::string LineLabel(double line);

// The markets by the names the front ends give them, in the order the output
// lists them.
enum class MarketKind {
  Match,
  DoubleChance,
  DrawNoBet,
  BothScore,
  OddEven,
  CorrectScore,
  WinningMargin,
  Totals,
  Handicaps,
  TeamTotals,
};
constexpr int MarketKindCount = 10;
constexpr std::array<MarketKind, MarketKindCount> MarketKinds = {
    MarketKind::Match,         MarketKind::DoubleChance, MarketKind::DrawNoBet, MarketKind::BothScore,
    MarketKind::OddEven,       MarketKind::CorrectScore, MarketKind::WinningMargin, MarketKind::Totals,
    MarketKind::Handicaps,     MarketKind::TeamTotals};

// "match", "double_chance", "draw_no_bet", "both_score", "odd_even",
// "correct_score", "winning_margin", "totals", "handicaps", "team_totals".
std::string_view MarketKindName(MarketKind kind);
std::optional<MarketKind> MarketKindNamed(std::string_view name);

// Which markets are asked for.
struct MarketSelection {
  std::array<bool, MarketKindCount> asked{};

  bool has(MarketKind kind) const { return asked[static_cast<int>(kind)]; }
  void add(MarketKind kind) { asked[static_cast<int>(kind)] = true; }
};

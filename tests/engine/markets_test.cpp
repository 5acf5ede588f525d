/*
 * Checks the prices that PriceMarkets makes from a grid of score probabilities, along with the
 * line labels, default lines and market names around them. A small grid with known sums gives
 * expected values worked by hand. Larger and stranger grids are checked against slower,
 * independent computations: a stable sort for the order of scores, and a settlement of every score
 * for the line prices. The same prices are then compared with LineShares and with the lines of two
 * conversion reports. Nearly all price comparisons go through ExpectPrice, where an empty price
 * means the side cannot win.
 */
#include "engine/market/markets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <functional>
#include <string>
#include <vector>

#include "engine/conversion_report.h"
#include "engine/line_ladder.h"
#include "engine/market/line_shares.h"
#include "engine/market/market_conversion.h"

namespace {

// A small grid worked by hand, with a mass of 0.9 rather than 1 so that
// nothing can pass by renormalising:
//   0-0 0.10  1-0 0.20  2-0 0.10  4-0 0.05
//   0-1 0.15  1-1 0.20  2-1 0.05
//   0-2 0.05
// By goal difference: -2 0.05, -1 0.15, 0 0.30, 1 0.25, 2 0.10, 4 0.05.
// By total: 0 0.10, 1 0.35, 2 0.35, 3 0.05, 4 0.05.
// Home goals: 0 0.30, 1 0.40, 2 0.15, 4 0.05. Away goals: 0 0.45, 1 0.40, 2 0.05.
ScoreGrid HandGrid() {
  // Arguments are home goals first, then away goals. The sums above count every cell not set here
  // as zero.
  ScoreGrid grid;
  grid.at(0, 0) = 0.10;
  grid.at(1, 0) = 0.20;
  grid.at(2, 0) = 0.10;
  grid.at(4, 0) = 0.05;
  grid.at(0, 1) = 0.15;
  grid.at(1, 1) = 0.20;
  grid.at(2, 1) = 0.05;
  grid.at(0, 2) = 0.05;
  return grid;
}
constexpr double HandMass = 0.9;

// Adds the cells as they stand, without scaling, so a grid cut off at 15 goals gives its true
// mass, a little below 1.
double Mass(const ScoreGrid& grid) {
  double mass = 0;
  for (double q : grid.cells) mass += q;
  return mass;
}

// An empty expectation for a price is a side that cannot win.
void ExpectPrice(const std::optional<double>& price, std::optional<double> expected) {
  // A failed ASSERT returns from this helper only, which is enough to keep the dereference below
  // away from an empty price. The calling test goes on to its next row.
  ASSERT_EQ(price.has_value(), expected.has_value());
  if (expected) {
    // The tolerance is relative, because prices grow without limit as a probability shrinks: a
    // price of 20 may be off by 2e-11, a price of 1 by 1e-12.
    EXPECT_NEAR(*price, *expected, 1e-12 * *expected);
  }
}

// For markets where the price is simply 1 / probability, with no refunds to account for: 0.4 must
// give 2.5. A probability of 0 must give no price at all, not infinity.
void ExpectSide(const SidePrice& side, double probability) {
  EXPECT_NEAR(side.probability, probability, 1e-15);
  ExpectPrice(side.price, probability > 0 ? std::optional<double>(1 / probability) : std::nullopt);
}

// The plain markets keep the grid's mass of 0.9, so home, draw and away add up to 0.9. Draw no bet
// differs: the draw's 0.30 is refunded, so each side is divided by 0.4 + 0.2 = 0.6. Both teams
// score only in 1-1 and 2-1, 0.20 + 0.05 = 0.25.
TEST(Markets, OneWayMarketsOfTheHandGrid) {
  const MarketPrices prices = PriceMarkets(HandGrid(), {});
  const struct {
    const char* name;
    const SidePrice& side;
    double probability;
  } rows[] = {
      {"home", prices.home, 0.40},
      {"draw", prices.draw, 0.30},
      {"away", prices.away, 0.20},
      {"home or draw", prices.homeDraw, 0.70},
      {"home or away", prices.homeAway, 0.60},
      {"draw or away", prices.drawAway, 0.50},
      {"draw no bet home", prices.drawNoBetHome, 0.4 / 0.6},
      {"draw no bet away", prices.drawNoBetAway, 0.2 / 0.6},
      {"both score", prices.bothScoreYes, 0.25},
      {"not both score", prices.bothScoreNo, 0.65},
      {"odd", prices.oddGoals, 0.40},
      {"even", prices.evenGoals, 0.50},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ExpectSide(row.side, row.probability);
  }
}

// Each expected price is (mass - pushed) / won, with a quarter line averaging its two halves. For
// over 1.75 the halves win 0.45 and 0.1, so 0.275 is won; they push 0 and 0.35, so 0.175 is
// pushed. The price is 0.725 / 0.275, about 2.64. First is over or home, second is under or away.
TEST(Markets, TwoWayLinesOfTheHandGridWithPushesAndSplitStakes) {
  MarketLines lines;
  lines.totals = {0.5, 1.75, 2, 2.25, 2.5};
  lines.handicaps = {-4, -1, -0.25, 0, 0.5, 0.75};
  lines.teamTotals = {1, 1.5, 2.5};
  // The rows below pick prices by index, so they rely on the results keeping the order of the
  // requested lines. The one list of team totals is priced for both the home and the away team.
  const MarketPrices prices = PriceMarkets(HandGrid(), lines);
  using P = std::optional<double>;
  const struct {
    const char* name;
    const LinePrice& line;
    const char* label;
    P first, second;
  } rows[] = {
      {"total 0.5", prices.totals[0], "0.5", 0.9 / 0.8, 0.9 / 0.1},
      // Halves at 1.5 (over 0.45, under 0.45) and 2 (over 0.1, push 0.35, under 0.45).
      {"total 1.75", prices.totals[1], "1.5/2", (0.9 - 0.175) / 0.275, (0.9 - 0.175) / 0.45},
      {"total 2, a push on 2 goals", prices.totals[2], "2", 0.55 / 0.1, 0.55 / 0.45},
      {"total 2.25", prices.totals[3], "2/2.5", (0.9 - 0.175) / 0.1, (0.9 - 0.175) / 0.625},
      {"total 2.5", prices.totals[4], "2.5", 0.9 / 0.1, 0.9 / 0.8},
      {"home gives 4: only a push", prices.handicaps[0], "-4", std::nullopt, 0.85 / 0.85},
      {"home gives 1", prices.handicaps[1], "-1", 0.65 / 0.15, 0.65 / 0.5},
      // Halves at 0 (win 0.4, push 0.3, lose 0.2) and -0.5 (win 0.4, lose 0.5).
      {"home gives a quarter", prices.handicaps[2], "-0/0.5", 0.75 / 0.4, 0.75 / 0.35},
      {"level handicap", prices.handicaps[3], "0", 0.6 / 0.4, 0.6 / 0.2},
      {"home receives a half", prices.handicaps[4], "0.5", 0.9 / 0.7, 0.9 / 0.2},
      // Halves at 0.5 (win 0.7, lose 0.2) and 1 (win 0.7, push 0.15, lose 0.05).
      {"home receives three quarters", prices.handicaps[5], "0.5/1", 0.825 / 0.7, 0.825 / 0.125},
      {"home team 1, a push on 1 goal", prices.homeTotals[0], "1", 0.5 / 0.2, 0.5 / 0.3},
      {"home team 1.5", prices.homeTotals[1], "1.5", 0.9 / 0.2, 0.9 / 0.7},
      {"away team 1.5", prices.awayTotals[1], "1.5", 0.9 / 0.05, 0.9 / 0.85},
      {"away team 2.5: no score gets there", prices.awayTotals[2], "2.5", std::nullopt, 0.9 / 0.9},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(LineLabel(row.line.value), row.label);
    ExpectPrice(row.line.first, row.first);
    ExpectPrice(row.line.second, row.second);
  }
}

TEST(Markets, CorrectScoresLikeliestFirstTiesInVisitingOrder) {
  const MarketPrices prices = PriceMarkets(HandGrid(), {});
  // Every score from 0-0 to 15-15 is listed, 16 * 16 in all, including those without mass.
  ASSERT_EQ(prices.correctScores.size(), 256u);
  // 1-0 and 1-1 tie, as do 0-0 and 2-0, and 4-0, 2-1 and 0-2: fewer away
  // goals first. The first score without mass is 3-0, the first such met.
  const struct {
    int home, away;
    double probability;
  } expected[] = {{1, 0, 0.2},  {1, 1, 0.2},  {0, 1, 0.15}, {0, 0, 0.1}, {2, 0, 0.1},
                  {4, 0, 0.05}, {2, 1, 0.05}, {0, 2, 0.05}, {3, 0, 0},   {5, 0, 0}};
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(i);
    const ScorePrice& score = prices.correctScores[i];
    EXPECT_EQ(score.home, expected[i].home);
    EXPECT_EQ(score.away, expected[i].away);
    ExpectSide(score.side, expected[i].probability);
  }
  // 15-15 is the last cell visited and has no mass, so ties kept in visiting order must leave it
  // at the very end.
  EXPECT_EQ(prices.correctScores.back().home, 15);
  EXPECT_EQ(prices.correctScores.back().away, 15);
}

// Grids that test the ranking's every branch: cells spread over hundreds of
// binades, ties, zeros, subnormals, negative cells and NaN.
std::vector<std::pair<const char*, ScoreGrid>> AwkwardGrids() {
  ScoreGrid spread, signs;
  for (int i = 0; i < GoalCount * GoalCount; ++i) {
    // The exponent runs from 0 towards -1099, past the smallest subnormal, 2^-1074. Cell 20
    // becomes 2^-1060, which is subnormal, while cell 83 has exponent -1099 and rounds to zero.
    spread.cells[i] = std::ldexp(1.0 + (i * 37 % 5) / 8.0, -((i * 53) % 1100));  // repeats make ties
    // The tests run in order, so a multiple of 7 is never NaN: cell 77 is -0.02. Cells 0 and 21
    // are negative zero, which must tie with the plain zeros such as cell 5. Cells 1 and 19 tie at
    // 0.5.
    signs.cells[i] = (i % 7 == 0) ? -0.01 * (i % 3) : (i % 11 == 0) ? std::nan("") : (i % 5 == 0) ? 0 : 1.0 / (1 + i % 9);
  }
  // Two neighbours with the smallest positive double: they must rank above the zeros and stay in
  // visiting order between themselves.
  spread.cells[3] = std::numeric_limits<double>::denorm_min();
  spread.cells[4] = std::numeric_limits<double>::denorm_min();
  return {{"hand", HandGrid()}, {"poisson 9 0.2", PoissonScoreGrid(9, 0.2)}, {"spread", spread}, {"signs", signs}};
}

TEST(Markets, CorrectScoresInTheOrderOfOneStableSort) {
  for (const auto& [name, grid] : AwkwardGrids()) {
    SCOPED_TRACE(name);
    std::vector<int> expected(GoalCount * GoalCount);
    for (int i = 0; i < GoalCount * GoalCount; ++i) expected[i] = i;
    // NaN compares false with everything, which would break the ordering std::stable_sort
    // requires. Mapping it to minus infinity gives a valid order and puts NaN cells last, below
    // the negative ones.
    const auto key = [&](int i) { return std::isnan(grid.cells[i]) ? -INFINITY : grid.cells[i]; };
    // Strictly greater gives descending order, and equal keys keep their cell order because the
    // sort is stable.
    std::stable_sort(expected.begin(), expected.end(), [&](int x, int y) { return key(x) > key(y); });
    const MarketPrices prices = PriceMarkets(grid, {});
    ASSERT_EQ(prices.correctScores.size(), expected.size());
    for (std::size_t n = 0; n < expected.size(); ++n) {
      SCOPED_TRACE(n);
      // Cells are stored with home goals running fastest, so index 17 is 1-1: 17 % 16 home and 17
      // / 16 away.
      EXPECT_EQ(prices.correctScores[n].home, expected[n] % GoalCount);
      EXPECT_EQ(prices.correctScores[n].away, expected[n] / GoalCount);
    }
  }
}

TEST(Markets, WinningMarginsEveryDifferenceInOrder) {
  const MarketPrices prices = PriceMarkets(HandGrid(), {});
  // Differences run from -15 to 15 with none left out, so difference d sits at index d + 15; -2 is
  // at 13.
  ASSERT_EQ(prices.margins.size(), 31u);
  const std::pair<int, double> expected[] = {{-15, 0}, {-3, 0}, {-2, 0.05}, {-1, 0.15}, {0, 0.3},
                                             {1, 0.25}, {2, 0.1}, {3, 0},    {4, 0.05},  {15, 0}};
  for (const auto& [difference, probability] : expected) {
    SCOPED_TRACE(difference);
    const MarginPrice& margin = prices.margins[difference + 15];
    EXPECT_EQ(margin.difference, difference);
    ExpectSide(margin.side, probability);
  }
}

// The grids the sums are checked on: the hand grid, the window's grid of a
// real match, and a Dixon–Coles grid.
struct NamedGrid {
  const char* name;
  ScoreGrid grid;
};
std::vector<NamedGrid> Grids() {
  return {{"hand", HandGrid()},
          {"poisson 1.62 0.85", PoissonScoreGrid(1.62, 0.85)},
          {"dixon-coles 2.4 0.7 -0.1", DixonColesGrid(2.4, 0.7, -0.1)}};
}

// Uses grids whose mass is not exactly 1, so a market that scales its sides to 1 fails here unless
// it should, as draw no bet does.
TEST(Markets, SidesOfEachMarketAddUpToTheGridsMass) {
  for (const NamedGrid& named : Grids()) {
    SCOPED_TRACE(named.name);
    const double mass = Mass(named.grid);
    const MarketPrices p = PriceMarkets(named.grid, {});
    EXPECT_NEAR(p.home.probability + p.draw.probability + p.away.probability, mass, 1e-15);
    // Each result is covered by two of the three double chances, so every score is counted twice.
    EXPECT_NEAR(p.homeDraw.probability + p.drawAway.probability + p.homeAway.probability, 2 * mass, 1e-15);
    EXPECT_NEAR(p.bothScoreYes.probability + p.bothScoreNo.probability, mass, 1e-15);
    EXPECT_NEAR(p.oddGoals.probability + p.evenGoals.probability, mass, 1e-15);
    // Refunding the draw leaves only home and away wins to share the stake, so these two add up to
    // 1 whatever the mass.
    EXPECT_NEAR(p.drawNoBetHome.probability + p.drawNoBetAway.probability, 1, 1e-15);
    double scores = 0, margins = 0;
    for (const ScorePrice& s : p.correctScores) scores += s.side.probability;
    for (const MarginPrice& m : p.margins) margins += m.side.probability;
    EXPECT_NEAR(scores, mass, 1e-15);
    EXPECT_NEAR(margins, mass, 1e-15);
  }
}

// What a one-unit stake at price `price` returns on a score, settled half by
// half: a quarter line is two half stakes on the lines a quarter either
// side. `margin` is how far the bet's side is ahead of one half's line on
// this score (goals over the line, or the home side's adjusted lead).
double Returned(double price, double line, const std::function<double(double)>& margin) {
  // Four times a quarter line is odd: 1.75 gives 7, and 2.5 gives 10. The abs is needed because
  // fmod keeps the sign, so -0.25 would give -1. Quarters are exact in binary, which makes the
  // exact comparisons here and below sound.
  const bool quarter = std::fmod(std::abs(line) * 4, 2) == 1;
  const std::vector<double> halves = quarter ? std::vector<double>{line - 0.25, line + 0.25} : std::vector<double>{line};
  double returned = 0;
  for (double half : halves) {
    const double stake = 1.0 / halves.size();
    const double ahead = margin(half);
    // A half that wins pays its stake times the price, a push gives the stake back, and a loss
    // adds nothing. Over 2.25 on two goals pushes at 2 and loses at 2.5, returning 0.5.
    if (ahead > 0) returned += stake * price;
    if (ahead == 0) returned += stake;
  }
  return returned;
}

// The fair price of a side by settling every score: the price at which the
// expected return equals the stake on the grid's mass. The return is linear
// in the price, so two settlements at 0 and 1 find it; empty when the side
// never wins.
std::optional<double> SettledPrice(const ScoreGrid& grid, double line,
                                   const std::function<double(int, int, double)>& margin) {
  // At price 0 only pushes return anything; at price 1 wins do as well. So atZero is the pushed
  // mass and atOne - atZero the won mass. For over 2 on the hand grid they are 0.35 and 0.10,
  // giving (0.9 - 0.35) / 0.10 = 5.5.
  double atZero = 0, atOne = 0, mass = 0;
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) {
      const auto ahead = [&](double half) { return margin(h, a, half); };
      atZero += grid.at(h, a) * Returned(0, line, ahead);
      atOne += grid.at(h, a) * Returned(1, line, ahead);
      mass += grid.at(h, a);
    }
  }
  // When the side never wins, both sums add the same numbers in the same order, so the difference
  // is exactly 0 and needs no tolerance.
  if (atOne - atZero <= 0) return std::nullopt;
  return (mass - atZero) / (atOne - atZero);
}

TEST(Markets, LinePricesAgreeWithSettlingEveryScore) {
  using Margin = std::function<double(int, int, double)>;
  const Margin over = [](int h, int a, double x) { return h + a - x; };
  const Margin under = [](int h, int a, double x) { return x - (h + a); };
  // The line is added to the home lead and taken from the away lead, so the two margins are
  // opposite. At -1 a 2-1 win gives 0 for both, a push on each side.
  const Margin home = [](int h, int a, double x) { return h - a + x; };
  const Margin away = [](int h, int a, double x) { return a - h - x; };
  const Margin homeOver = [](int h, int, double x) { return h - x; };
  const Margin homeUnder = [](int h, int, double x) { return x - h; };
  const Margin awayOver = [](int, int a, double x) { return a - x; };
  const Margin awayUnder = [](int, int a, double x) { return x - a; };
  MarketLines lines = DefaultMarketLines();
  // The ends matter most: 0.25 splits into 0 and 0.5, and 14.75 into 14.5 and 15, the most goals
  // the grid holds. The -14.75 handicap does the same for the largest lead.
  lines.teamTotals = {0.25, 0.5, 0.75, 1, 1.25, 2.5, 3.5, 14.75};
  lines.handicaps.push_back(-14.75);
  for (const NamedGrid& named : Grids()) {
    SCOPED_TRACE(named.name);
    const MarketPrices prices = PriceMarkets(named.grid, lines);
    const struct {
      const char* market;
      const std::vector<LinePrice>& rows;
      const Margin& first;
      const Margin& second;
    } markets[] = {{"totals", prices.totals, over, under},
                   {"handicaps", prices.handicaps, home, away},
                   {"home team", prices.homeTotals, homeOver, homeUnder},
                   {"away team", prices.awayTotals, awayOver, awayUnder}};
    for (const auto& market : markets) {
      for (const LinePrice& row : market.rows) {
        SCOPED_TRACE(std::string(market.market) + " " + LineLabel(row.value));
        ExpectPrice(row.first, SettledPrice(named.grid, row.value, market.first));
        ExpectPrice(row.second, SettledPrice(named.grid, row.value, market.second));
      }
    }
  }
}

// The market model's own settlement of a line gives the same prices.
TEST(Markets, LinePricesAgreeWithTheMarketModelsShares) {
  // A share is the part won of what is not refunded, so its reciprocal is the fair price: 0.4 /
  // 0.6 for a level handicap on the hand grid gives 1.5. A share of 0 gives no price.
  const auto price = [](double share) { return share > 0 ? std::optional<double>(1 / share) : std::nullopt; };
  for (const NamedGrid& named : Grids()) {
    SCOPED_TRACE(named.name);
    const MarketPrices prices = PriceMarkets(named.grid, DefaultMarketLines());
    for (const auto& [market, rows] : {std::pair{Market::Total, &prices.totals},
                                       std::pair{Market::Handicap, &prices.handicaps}}) {
      for (const LinePrice& row : *rows) {
        SCOPED_TRACE(row.value);
        const SideShares shares = LineShares(named.grid, market, row.value);
        ExpectPrice(row.first, price(shares.home));
        ExpectPrice(row.second, price(shares.away));
      }
    }
  }
}

// The report's lines are priced from the same grid: its whole and quarter
// lines agree to rounding, and its half lines, which stake 1 where the
// markets stake the grid's mass, by that mass.
TEST(Markets, ReportedLinesAgreeWithTheRunsOwnGrid) {
  // The window run keeps only its expectations, so its grid is rebuilt from them below; the market
  // model's report carries its own grid.
  const ConversionRequest request{"1.22", "5.35", "12.29", 3, "3.9"};
  const ConversionReport window = RunConversion(request);
  const ConversionReport model = RunMarketConversion(request, {}, {});
  const struct {
    const char* name;
    const ConversionReport& report;
    ScoreGrid grid;
  } runs[] = {{"window", window, PoissonScoreGrid(window.expectations->home, window.expectations->away)},
              {"market model", model, model.model->grid}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.name);
    ASSERT_TRUE(run.report.completed());
    const double mass = Mass(run.grid);
    for (Market market : Markets) {
      // The lines to price are taken from the report itself, in its order, so priced[i] and row i
      // are the same line.
      MarketLines lines;
      for (const RankedRow& row : run.report.rows(market)) {
        (market == Market::Total ? lines.totals : lines.handicaps).push_back(row.value);
      }
      const MarketPrices prices = PriceMarkets(run.grid, lines);
      const std::vector<LinePrice>& priced = market == Market::Total ? prices.totals : prices.handicaps;
      for (std::size_t i = 0; i < priced.size(); ++i) {
        const RankedRow& row = run.report.rows(market)[i];
        SCOPED_TRACE(row.label);
        EXPECT_EQ(LineLabel(priced[i].value), row.label);
        ASSERT_TRUE(priced[i].first && priced[i].second);
        // The report's texts hold 15 significant digits.
        const double scale = std::fmod(std::abs(row.value) * 2, 2) == 1 ? mass : 1;
        EXPECT_NEAR(*priced[i].first, row.home.value() * scale, 1e-13 * row.home.value());
        EXPECT_NEAR(*priced[i].second, row.away.value() * scale, 1e-13 * row.away.value());
      }
    }
  }
}

// A step of 0.25 gives 21 totals from 0.5 to 5.5 and 25 handicaps from -3 to 3, with 0 in the
// middle at index 12. Team totals are half lines only, so by default they cannot push.
TEST(Markets, TheDefaultLines) {
  const MarketLines lines = DefaultMarketLines();
  ASSERT_EQ(lines.totals.size(), 21u);
  ASSERT_EQ(lines.handicaps.size(), 25u);
  EXPECT_EQ(lines.totals.front(), 0.5);
  EXPECT_EQ(lines.totals[1], 0.75);
  EXPECT_EQ(lines.totals.back(), 5.5);
  EXPECT_EQ(lines.handicaps.front(), -3);
  EXPECT_EQ(lines.handicaps[12], 0);
  EXPECT_EQ(lines.handicaps.back(), 3);
  EXPECT_EQ(lines.teamTotals, (std::vector<double>{0.5, 1.5, 2.5, 3.5}));
}

// A quarter line is written as its two halves, the one nearer zero first, with a single sign for
// both: -0.75 is "-0.5/1". Negative zero must lose its sign, and it still passes the way back
// because 0 equals -0.0.
TEST(Markets, LineLabelsAsTheReportWritesThem) {
  const struct {
    double line;
    const char* label;
  } rows[] = {{2, "2"},       {-1.5, "-1.5"},   {0, "0"},       {-0.0, "0"},      {2.25, "2/2.5"},
              {1.75, "1.5/2"}, {-0.25, "-0/0.5"}, {0.25, "0/0.5"}, {-0.75, "-0.5/1"}, {0.75, "0.5/1"},
              {-2.25, "-2/2.5"}, {10.75, "10.5/11"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.label);
    EXPECT_EQ(LineLabel(row.line), row.label);
    EXPECT_EQ(LineValue(row.label), row.line);
  }
}

// Each kind's name must lead back to that kind. Lookup is case-sensitive, and an unknown name
// gives an empty result.
TEST(Markets, KindsByName) {
  for (MarketKind kind : MarketKinds) {
    SCOPED_TRACE(std::string(MarketKindName(kind)));
    EXPECT_EQ(MarketKindNamed(MarketKindName(kind)), kind);
  }
  EXPECT_EQ(MarketKindNamed("totals"), MarketKind::Totals);
  EXPECT_EQ(MarketKindNamed("correct_score"), MarketKind::CorrectScore);
  EXPECT_EQ(MarketKindNamed("Totals"), std::nullopt);
  EXPECT_EQ(MarketKindNamed("all"), std::nullopt);
}

// With no mass, a price worked out regardless would be 0 / 0. The checks ask whether a price is
// present, so even a NaN held in the optional would fail them.
TEST(Markets, AGridWithoutMassPricesNothing) {
  const MarketPrices prices = PriceMarkets(ScoreGrid{}, DefaultMarketLines());
  EXPECT_FALSE(prices.home.price);
  EXPECT_FALSE(prices.drawNoBetHome.price);
  for (const LinePrice& row : prices.handicaps) {
    SCOPED_TRACE(row.value);
    EXPECT_FALSE(row.first);
    EXPECT_FALSE(row.second);
  }
}

}  // namespace

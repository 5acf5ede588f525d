#include "engine/market/model_ladder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/line_pricing.h"
#include "engine/number_text.h"
#include "tests/engine/test_support.h"

namespace {

// Expectations a fit can end at, from ordinary to the ends of its range
// (e^-30 and e^3 goals), each with the grid it was fitted on.
struct Case {
  const char* name;
  double lambda, mu, rho;
};
constexpr Case Cases[] = {
    {"ordinary", 1.62, 0.85, 0},
    {"ordinary, dixon-coles", 1.4, 1.1, -0.09},
    {"a total of 0.99", 0.6120504951794212, 0.3834964093553871, 0},
    {"a total below 0.5", 0.21, 0.17, 0.1},
    {"both all but 0", std::exp(-30.0), std::exp(-30.0), 0},
    {"a home side at the top", std::exp(3.0), 0.4, 0},
    {"an away side at the top", 0.3, std::exp(3.0), 0},
    {"both at the top", std::exp(3.0), std::exp(3.0), 0},
};

GoalExpectations Rounded(const Case& c) { return {RoundDigits(2, c.lambda), RoundDigits(2, c.mu)}; }

bool WindowLadderPrices(const ScoreGrid& grid, const GoalExpectations& goals) {
  const LineLadder ladder = BuildLineLadder(goals.home, goals.away);
  return FailureOf([&] { PriceRungs(TallyOutcomes(grid, ladder), ladder); }) == "no failure";
}

TEST(ModelLadder, EveryFittedGridPricesEveryRung) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    const ScoreGrid grid = DixonColesGrid(c.lambda, c.mu, c.rho);
    const ModelLadderTally placed = ModelLadder(grid, Rounded(c));
    EXPECT_EQ(FailureOf([&] { PriceRungs(placed.outcomes, placed.ladder); }), "no failure");
    // The tally handed on is the ladder's own.
    EXPECT_EQ(placed.outcomes.cells, TallyOutcomes(grid, placed.ladder).cells);
  }
}

// Where the window's placement prices, the model's run must show the very
// lines the window's would: the ladder is only moved to avoid a failure.
TEST(ModelLadder, IsTheWindowsLadderWhereverThatPrices) {
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.name);
    const ScoreGrid grid = DixonColesGrid(c.lambda, c.mu, c.rho);
    if (!WindowLadderPrices(grid, Rounded(c))) continue;
    EXPECT_EQ(ModelLadder(grid, Rounded(c)).ladder.cells, BuildLineLadder(Rounded(c).home, Rounded(c).away).cells);
  }
}

// A moved market keeps the window's labels for its new base lines, and the
// market that priced stays as it was.
TEST(ModelLadder, MovesOnlyTheMarketThatCannotPrice) {
  const struct {
    const char* name;
    double lambda, mu;
    Market moved;
    const char* firstBase;
    const char* secondBase;
  } rows[] = {
      {"a total of 0.99", 0.61, 0.38, Market::Total, "2", "1"},
      {"a total of 0.2", 0.1, 0.1, Market::Total, "2", "1"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const ScoreGrid grid = DixonColesGrid(row.lambda, row.mu, 0);
    const LineLadder window = BuildLineLadder(row.lambda, row.mu);
    const LineLadder ladder = ModelLadder(grid, {row.lambda, row.mu}).ladder;
    EXPECT_EQ(ladder.baseLine(1, row.moved), row.firstBase);
    EXPECT_EQ(ladder.baseLine(2, row.moved), row.secondBase);
    EXPECT_EQ(ladder.label(2, 5, row.moved), BuildLineLadder(1.5, 0).label(2, 5, row.moved));
    const Market kept = row.moved == Market::Total ? Market::Handicap : Market::Total;
    for (int baseLine = 1; baseLine <= BaseLineCount; ++baseLine) {
      for (int slot = 1; slot <= 6; ++slot) EXPECT_EQ(ladder.at(baseLine, slot, kept), window.at(baseLine, slot, kept));
    }
  }
}

}  // namespace

#include "engine/line_pricing.h"

#include "engine/number_text.h"
#include "engine/poisson_model.h"
#include "engine/score_grid.h"

namespace {

// Adds a cell to win, push or lose of one base line, by where the measure
// (goal difference or total) lies against the whole line.
void Tally(OutcomeTable& table, int baseLine, Market market, int measure, double line, double q) {
  const Outcome outcome = measure > line ? Outcome::Win : measure == line ? Outcome::Push : Outcome::Lose;
  double& entry = table.at(baseLine, outcome, market);
  entry = AddCell(entry, q);
}

// The fair prices of one rung from win w, push p and lose l, left to right in
// extended precision. A push returns the stake; a split puts half on each line.
Extended HomePrice(int rung, Extended w, Extended p, Extended l) {
  const Extended split = (p / 2 + w) + l;
  switch (rung) {
    case 1: return Quotient(1, w);
    case 2: return Quotient(split, w);
    case 3: return Quotient(w + l, w);
    case 4: return Quotient(split, p / 2 + w);
    default: return Quotient(1, w + p);
  }
}

Extended AwayPrice(int rung, Extended w, Extended p, Extended l) {
  const Extended split = (p / 2 + w) + l;
  switch (rung) {
    case 1: return Quotient(1, p + l);
    case 2: return Quotient(split, p / 2 + l);
    case 3: return Quotient(w + l, l);
    case 4: return Quotient(split, l);
    default: return Quotient(1, l);
  }
}

}  // namespace

OutcomeTable TallyOutcomes(double homeExpectation, double awayExpectation, const LineLadder& ladder) {
  const PoissonColumn home = PoissonColumnOf(homeExpectation);
  const PoissonColumn away = PoissonColumnOf(awayExpectation);
  ScoreGrid grid;
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) grid.at(h, a) = ScoreCell(home[h], away[a]);
  }
  return TallyOutcomes(grid, ladder);
}

OutcomeTable TallyOutcomes(const ScoreGrid& grid, const LineLadder& ladder) {
  OutcomeTable table;
  std::array<double, BaseLineCount> handicapLines{}, totalLines{};
  for (int baseLine = 1; baseLine <= BaseLineCount; ++baseLine) {
    handicapLines[baseLine - 1] = SafeFloat(ladder.baseLine(baseLine, Market::Handicap));
    totalLines[baseLine - 1] = SafeFloat(ladder.baseLine(baseLine, Market::Total));
  }
  // One pass for both base lines: every entry still receives its cells in
  // the grid's visiting order, and the four tallies advance side by side.
  for (int a = 0; a < GoalCount; ++a) {
    for (int h = 0; h < GoalCount; ++h) {
      const double q = grid.at(h, a);
      for (int baseLine = 1; baseLine <= BaseLineCount; ++baseLine) {
        Tally(table, baseLine, Market::Handicap, h - a, handicapLines[baseLine - 1], q);
        Tally(table, baseLine, Market::Total, h + a, totalLines[baseLine - 1], q);
      }
    }
  }
  return table;
}

PriceTable PriceRungs(const OutcomeTable& outcomes, const LineLadder& ladder) {
  PriceTable table;
  for (Market market : Markets) {
    for (int baseLine = 1; baseLine <= BaseLineCount; ++baseLine) {
      const Extended w = outcomes.at(baseLine, Outcome::Win, market);
      const Extended p = outcomes.at(baseLine, Outcome::Push, market);
      const Extended l = outcomes.at(baseLine, Outcome::Lose, market);
      for (int rung = 1; rung <= RungCount; ++rung) {
        // The columns are filled in order, so the home price fails first.
        TextCell& home = table.at(baseLine, rung, PriceColumn::Home, market);
        home = TextCell::Of(HomePrice(rung, w, p, l));
        table.at(baseLine, rung, PriceColumn::Label, market) = ladder.label(baseLine, rung, market);
        TextCell& away = table.at(baseLine, rung, PriceColumn::Away, market);
        away = TextCell::Of(AwayPrice(rung, w, p, l));
        // The sum is of the two texts read back, not of the unrounded prices.
        table.at(baseLine, rung, PriceColumn::Sum, market) =
            TextCell::Of(static_cast<Extended>(home.value()) + away.value());
      }
    }
  }
  return table;
}

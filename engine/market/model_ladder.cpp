#include "engine/market/model_ladder.h"

#include <algorithm>
#include <array>
#include <optional>


namespace {

// Every rung of a base line prices when the line has mass both above (win)
// and below (lose) it; a push alone never prices both sides.
bool Priceable(const OutcomeTable& outcomes, Market market) {
  for (int baseLine = 1; baseLine <= BaseLineCount; ++baseLine) {
    if (!(outcomes.at(baseLine, Outcome::Win, market) > 0 && outcomes.at(baseLine, Outcome::Lose, market) > 0)) {
      return false;
    }
  }
  return true;
}

// The point, on the market's measure, that places base lines with mass on
// both sides: x kept 1.5 inside the lowest and highest measure holding mass,
// so both whole numbers next to it lie strictly between them. Empty when the
// grid's mass spans too few measures for any such line.
std::optional<double> PlacementWithin(const std::array<double, 2 * GoalLimit + 1>& mass, int offset, double x) {
  const auto held = [](double q) { return q > 0; };
  const auto first = std::find_if(mass.begin(), mass.end(), held);
  if (first == mass.end()) return std::nullopt;
  const auto last = std::find_if(mass.rbegin(), mass.rend(), held);
  const double low = static_cast<double>(first - mass.begin()) - offset + 1.5;
  const double high = static_cast<double>(mass.rend() - last - 1) - offset - 1.5;
  if (low > high) return std::nullopt;
  return std::clamp(x, low, high);
}

}  // namespace

ModelLadderTally ModelLadder(const ScoreGrid& grid, const GoalExpectations& goals) {
  LineLadder ladder = BuildLineLadder(goals.home, goals.away);
  const OutcomeTable outcomes = TallyOutcomes(grid, ladder);
  if (Priceable(outcomes, Market::Handicap) && Priceable(outcomes, Market::Total)) return {ladder, outcomes};

  const MeasureMasses masses = MassesOf(grid);
  for (Market market : Markets) {
    if (Priceable(outcomes, market)) continue;
    const bool handicap = market == Market::Handicap;
    const double x = handicap ? goals.home - goals.away : goals.home + goals.away;
    const std::optional<double> placed =
        PlacementWithin(handicap ? masses.difference : masses.total, handicap ? GoalLimit : 0, x);
    if (!placed) continue;
    // The window's ladder for a difference (or total) of `placed` alone: its
    // labels follow the same rules, and only this market's cells are taken.
    const LineLadder moved = BuildLineLadder(*placed, 0);
    for (int baseLine = 1; baseLine <= BaseLineCount; ++baseLine) {
      for (int slot = 1; slot <= 6; ++slot) ladder.at(baseLine, slot, market) = moved.at(baseLine, slot, market);
    }
  }
  return {ladder, TallyOutcomes(grid, ladder)};
}

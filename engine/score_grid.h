#pragma once

#include <array>

#include "engine/poisson_model.h"

// The probability of every score from 0-0 to GoalLimit goals a side, not
// renormalised: the mass beyond 15 goals is left out. The window's run
// tallies its lines on one made of its Poisson columns; the market model,
// the ratings, the backtest and the front ends price their markets on one
// too. Cells are kept in the window's visiting order, away goals outer and
// home goals inner, so a walk over `cells` adds them in the order every sum
// of the run does.
struct ScoreGrid {
  std::array<double, GoalCount * GoalCount> cells{};

  double at(int home, int away) const { return cells[away * GoalCount + home]; }
  double& at(int home, int away) { return cells[away * GoalCount + home]; }
};

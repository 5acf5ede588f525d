#include "engine/expectation_fit.h"

#include <array>
#include <cmath>

#include "engine/number_text.h"

namespace {

constexpr int FirstGridSize = 11;
constexpr int GridSize = 19;

// The errors of one scored level, cell (e, f) for the e-th home and f-th away
// candidate, both counted from 1 as the search describes them.
struct FitGrid {
  int n = FirstGridSize;
  double step = 1;
  std::array<double, GridSize + 1> home{}, away{};  // candidates before clamping
  std::array<double, (GridSize + 1) * (GridSize + 1)> errors{};
  double best = 1000.0;

  double& error(int e, int f) { return errors[e * (GridSize + 1) + f]; }
};

// (k − n/2 − 0.5) × step, n/2 a real division: whole steps from −(n−1)/2 to
// +(n−1)/2, offset 0 at the middle index.
Extended Offset(int k, int n, double step) {
  return ((k - n / static_cast<Extended>(2)) - 0.5L) * step;
}

// A candidate below 0 is scored as 0; the centre itself is left alone.
double Clamped(double candidate) { return candidate < 0 ? 0 : candidate; }

// Scores every cell of the grid around the centre. The home and away columns
// depend only on their own candidate, so each is computed once per level.
void ScoreLevel(FitGrid& grid, const GoalExpectations& centre, const ImpliedProbs& probs,
                GridKernel kernel) {
  LevelColumns columns;
  columns.n = grid.n;
  for (int k = 1; k <= grid.n; ++k) {
    grid.home[k] = StoreDouble(centre.home + Offset(k, grid.n, grid.step));
    grid.away[k] = StoreDouble(centre.away + Offset(k, grid.n, grid.step));
    columns.home[k - 1] = PoissonColumnOf(Clamped(grid.home[k]));
    columns.away[k - 1] = PoissonColumnOf(Clamped(grid.away[k]));
  }
  LevelOutcomes outcomes;
  ScoreLevelOutcomes(columns, outcomes, kernel);
  grid.best = 1000.0;
  for (int e = 1; e <= grid.n; ++e) {
    for (int f = 1; f <= grid.n; ++f) {
      const double error = CellError(outcomes[(e - 1) * grid.n + (f - 1)], probs);
      grid.error(e, f) = error;
      if (error < grid.best) grid.best = error;  // ties keep the first cell
    }
  }
}

struct Cell {
  int e = 0, f = 0;
};

// The first cell, e outer and f inner, holding the best error; none when
// every error lay above the starting 1000.
bool FirstBestCell(FitGrid& grid, Cell& cell) {
  for (int e = 1; e <= grid.n; ++e) {
    for (int f = 1; f <= grid.n; ++f) {
      if (grid.error(e, f) == grid.best) {
        cell = {e, f};
        return true;
      }
    }
  }
  return false;
}

// A centre below 0 is put back to 0, so no negative expectation leaves the
// fit: every candidate below 0 was scored as 0 anyway.
GoalExpectations CentreAt(const FitGrid& grid, Cell cell) {
  return {Clamped(grid.home[cell.e]), Clamped(grid.away[cell.f])};
}

}  // namespace

double CellError(const Outcomes& outcomes, const ImpliedProbs& probs) {
  const Extended home = std::fabs(static_cast<Extended>(outcomes.homeWin) - probs.home);
  const Extended draw = std::fabs(static_cast<Extended>(outcomes.draw) - probs.draw);
  const Extended away = std::fabs(static_cast<Extended>(outcomes.awayWin) - probs.away);
  return StoreDouble((home + draw) + away);
}

GoalExpectations FitCentre(const ImpliedProbs& probs, int precision, FitObserver* observer,
                           GridKernel kernel) {
  GoalExpectations centre;
  FitGrid grid;
  for (int level = 0; level <= precision; ++level) {
    grid.step = StoreDouble(WholePower(10, -level));
    for (int repeat = 0;; ++repeat) {
      ScoreLevel(grid, centre, probs, kernel);
      const bool passed = 0.3L * grid.step >= grid.best;
      Cell best;
      const bool found = FirstBestCell(grid, best);
      const int middle = (grid.n + 1) / 2;
      const bool beatsCentre = found && grid.best < grid.error(middle, middle);
      LevelOutcome outcome = LevelOutcome::Passed;
      if (!passed) {
        outcome = beatsCentre && repeat < MaxRepeats ? LevelOutcome::Repeated : LevelOutcome::Accepted;
      }
      if (found) centre = CentreAt(grid, best);
      if (observer) {
        observer->OnLevel({level, repeat, grid.n, grid.step, grid.best, outcome, centre.home, centre.away});
      }
      grid.n = GridSize;
      if (outcome != LevelOutcome::Repeated) break;
    }
  }
  return centre;
}

GoalExpectations ExpectationFit(const ImpliedProbs& probs, int precision, FitObserver* observer,
                                GridKernel kernel) {
  const GoalExpectations centre = FitCentre(probs, precision, observer, kernel);
  return {RoundDigits(2, centre.home), RoundDigits(2, centre.away)};
}

#include "engine/expectation_fit.h"

#include <array>
#include <cmath>

#include "engine/grid_screen.h"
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

// The candidates of the level around the centre and their Poisson columns.
// The home and away columns depend only on their own candidate, so each is
// computed once per level rather than once per cell.
LevelColumns PlaceCandidates(FitGrid& grid, const GoalExpectations& centre) {
  LevelColumns columns;
  columns.n = grid.n;
  for (int k = 1; k <= grid.n; ++k) {
    grid.home[k] = StoreDouble(centre.home + Offset(k, grid.n, grid.step));
    grid.away[k] = StoreDouble(centre.away + Offset(k, grid.n, grid.step));
    columns.home[k - 1] = PoissonColumnOf(Clamped(grid.home[k]));
    columns.away[k - 1] = PoissonColumnOf(Clamped(grid.away[k]));
  }
  return columns;
}

// The cells whose exact error could be the level's smallest: those whose
// estimate, less its bound, does not exceed the lowest estimate plus bound.
// Every other cell's exact error lies strictly above the best.
int CellsThatCouldBeBest(int cellCount, const LevelErrors& estimate, const LevelErrors& bound,
                         std::array<int, MaxGridSize * MaxGridSize>& cells) {
  double ceiling = INFINITY;
  for (int i = 0; i < cellCount; ++i) ceiling = std::fmin(ceiling, estimate[i] + bound[i]);
  int count = 0;
  for (int i = 0; i < cellCount; ++i) {
    if (estimate[i] - bound[i] <= ceiling) cells[count++] = i;
  }
  return count;
}

// Scores the level: the exact error of every cell that could be the best, in
// (e, f) order, and +infinity for the cells known to lie above it, which the
// search then never picks. Without a usable estimate every cell is exact.
void ScoreLevel(FitGrid& grid, const GoalExpectations& centre, const ImpliedProbs& probs,
                GridKernel kernel) {
  const LevelColumns columns = PlaceCandidates(grid, centre);
  const int cellCount = grid.n * grid.n;
  std::array<int, MaxGridSize * MaxGridSize> cells;
  int count = cellCount;
  LevelErrors estimate, bound;
  const bool screened = kernel != GridKernel::Exact && ScreenLevelErrors(columns, probs, estimate, bound);
  if (screened) {
    count = CellsThatCouldBeBest(cellCount, estimate, bound, cells);
  } else {
    for (int i = 0; i < cellCount; ++i) cells[i] = i;
  }
  LevelOutcomes outcomes;
  ScoreCellOutcomes(columns, cells.data(), count, outcomes, kernel);

  grid.best = 1000.0;
  for (int i = 1; i < (GridSize + 1) * (GridSize + 1); ++i) grid.errors[i] = INFINITY;
  for (int i = 0; i < count; ++i) {
    const int cell = cells[i];
    double& error = grid.error(cell / grid.n + 1, cell % grid.n + 1);
    error = CellError(outcomes[cell], probs);
    if (error < grid.best) grid.best = error;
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
  // Level k's step is 1 ÷ 10^k, and 10^k leaves the extended range from
  // k = 4933 on: such a fit would fail with Overflow at that level after
  // thousands of levels of work, so it fails at once here, by the same power.
  if (precision > 0) WholePower(10, -precision);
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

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

// The candidates of the level around the centre.
void PlaceCandidates(FitGrid& grid, const GoalExpectations& centre) {
  for (int k = 1; k <= grid.n; ++k) {
    grid.home[k] = StoreDouble(centre.home + Offset(k, grid.n, grid.step));
    grid.away[k] = StoreDouble(centre.away + Offset(k, grid.n, grid.step));
  }
}

// The Poisson columns of every candidate, made by `columnOf`. The home and
// away columns depend only on their own candidate, so each is computed once
// per level rather than once per cell.
LevelColumns ColumnsOf(const FitGrid& grid, PoissonColumn (*columnOf)(double)) {
  LevelColumns columns;
  columns.n = grid.n;
  for (int k = 1; k <= grid.n; ++k) {
    columns.home[k - 1] = columnOf(Clamped(grid.home[k]));
    columns.away[k - 1] = columnOf(Clamped(grid.away[k]));
  }
  return columns;
}

// The exact columns of the candidates the listed cells pair, and no others:
// after screening they are a handful of the level's 38.
void FillExactColumns(const FitGrid& grid, const int* cells, int count, LevelColumns& columns) {
  columns.n = grid.n;
  std::array<bool, MaxGridSize> homeDone{}, awayDone{};
  for (int i = 0; i < count; ++i) {
    const int e = cells[i] / grid.n, f = cells[i] % grid.n;
    if (!homeDone[e]) columns.home[e] = PoissonColumnOf(Clamped(grid.home[e + 1]));
    if (!awayDone[f]) columns.away[f] = PoissonColumnOf(Clamped(grid.away[f + 1]));
    homeDone[e] = awayDone[f] = true;
  }
}

// The cells whose exact error could be the level's smallest: those whose
// estimate, less its bound, does not exceed the lowest estimate plus bound.
// Every other cell's exact error lies strictly above the best.
int CellsThatCouldBeBest(int cellCount, const LevelErrors& estimate, const LevelErrors& bound,
                         std::array<int, MaxGridSize * MaxGridSize>& cells) {
  double ceiling = INFINITY;
  for (int i = 0; i < cellCount; ++i) {
    const double highest = estimate[i] + bound[i];
    if (highest < ceiling) ceiling = highest;
  }
  int count = 0;
  for (int i = 0; i < cellCount; ++i) {
    if (estimate[i] - bound[i] <= ceiling) cells[count++] = i;
  }
  return count;
}

struct Cell {
  int e = 0, f = 0;
};

// What a scored level tells the search.
struct LevelVerdict {
  bool found = false;        // some cell's error lies below 1000
  Cell best;                 // the first such cell holding the smallest error
  double bestError = 1000;   // that error, exact where it was scored
  bool passed = false;       // 0.3 × step >= the smallest error
  bool beatsCentre = false;  // the smallest error lies below the centre's
};

Extended PassMark(const FitGrid& grid) { return 0.3L * grid.step; }

int Middle(const FitGrid& grid) { return (grid.n + 1) / 2; }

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

// The verdict of a level whose cells were scored exactly.
LevelVerdict VerdictOfErrors(FitGrid& grid) {
  LevelVerdict verdict;
  verdict.bestError = grid.best;
  verdict.passed = PassMark(grid) >= grid.best;
  verdict.found = FirstBestCell(grid, verdict.best);
  const int middle = Middle(grid);
  verdict.beatsCentre = verdict.found && grid.best < grid.error(middle, middle);
  return verdict;
}

// The verdict of a level where the screen leaves one cell, read off the
// screen alone when its bound keeps the cell's error clear of 1000 and of
// the pass mark: the cell is then the best, and every other cell, the centre
// included, lies strictly above it. Most levels end here, with no
// extended-precision column formed and no cell scored.
bool VerdictOfScreen(const FitGrid& grid, int cell, const LevelErrors& estimate, const LevelErrors& bound,
                     LevelVerdict& verdict) {
  const double lowest = estimate[cell] - bound[cell], highest = estimate[cell] + bound[cell];
  if (!(highest < 1000)) return false;
  const Extended mark = PassMark(grid);
  if (highest <= mark) {
    verdict.passed = true;
  } else if (lowest > mark) {
    verdict.passed = false;
  } else {
    return false;
  }
  verdict.found = true;
  verdict.best = {cell / grid.n + 1, cell % grid.n + 1};
  verdict.bestError = estimate[cell];
  const int middle = Middle(grid);
  verdict.beatsCentre = verdict.best.e != middle || verdict.best.f != middle;
  return true;
}

// Scores the level: the exact error of every cell that could be the best, in
// (e, f) order, and +infinity for the cells known to lie above it, which the
// search then never picks. Without a usable estimate every cell is exact.
// Unless `exactBest` asks for the best error itself, a level the screen
// settles on its own is not scored at all.
LevelVerdict ScoreLevel(FitGrid& grid, const GoalExpectations& centre, const ImpliedProbs& probs,
                        GridKernel kernel, bool exactBest) {
  PlaceCandidates(grid, centre);
  const int cellCount = grid.n * grid.n;
  std::array<int, MaxGridSize * MaxGridSize> cells;
  int count = cellCount;
  for (int i = 0; i < cellCount; ++i) cells[i] = i;
  LevelColumns columns;
  LevelErrors estimate, bound;
  if (kernel != GridKernel::Exact &&
      ScreenLevelErrors(ColumnsOf(grid, ScreeningColumnOf), probs, estimate, bound)) {
    count = CellsThatCouldBeBest(cellCount, estimate, bound, cells);
    LevelVerdict verdict;
    if (count == 1 && !exactBest && VerdictOfScreen(grid, cells[0], estimate, bound, verdict)) return verdict;
    FillExactColumns(grid, cells.data(), count, columns);
  } else {
    columns = ColumnsOf(grid, PoissonColumnOf);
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
  return VerdictOfErrors(grid);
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
      const LevelVerdict verdict = ScoreLevel(grid, centre, probs, kernel, observer != nullptr);
      LevelOutcome outcome = LevelOutcome::Passed;
      if (!verdict.passed) {
        outcome = verdict.beatsCentre && repeat < MaxRepeats ? LevelOutcome::Repeated : LevelOutcome::Accepted;
      }
      if (verdict.found) centre = CentreAt(grid, verdict.best);
      if (observer) {
        observer->OnLevel({level, repeat, grid.n, grid.step, verdict.bestError, outcome, centre.home, centre.away});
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

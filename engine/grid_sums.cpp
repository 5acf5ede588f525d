#include "engine/grid_sums.h"

#include <algorithm>
#include <cmath>

#include "engine/grid_kernels.h"

namespace {

// The FMA error of a product is exact while the product stays clear of the
// double range's ends; columns within 2^±480 keep every product within 2^±960.
// Only the columns the listed cells pair are looked at: the fit forms no
// others.
bool ColumnsKeepProductsExact(const LevelColumns& columns, const int* cells, int count) {
  auto safe = [](double v) { return v == 0 || (std::fabs(v) >= 0x1p-480 && std::fabs(v) <= 0x1p480); };
  auto columnSafe = [&](const PoissonColumn& column) { return std::all_of(column.begin(), column.end(), safe); };
  for (int i = 0; i < count; ++i) {
    if (!columnSafe(columns.home[cells[i] / columns.n]) || !columnSafe(columns.away[cells[i] % columns.n])) {
      return false;
    }
  }
  return true;
}

// Below this many cells the extended evaluation beats a kernel call, whose
// cost does not shrink with the lanes left empty.
constexpr int FewCells = 4;

void ScoreExact(const LevelColumns& columns, const int* cells, int count, LevelOutcomes& outcomes) {
  const int n = columns.n;
  for (int i = 0; i < count; ++i) {
    const int cell = cells[i];
    outcomes[cell] = MatchOutcomes(columns.home[cell / n], columns.away[cell % n]);
  }
}

// Feeds the cells through the kernel `lanes` at a time; the last batch is
// padded with copies of the last cell.
void ScoreInLanes(const LevelColumns& columns, const int* cells, int count, LevelOutcomes& outcomes) {
  constexpr int lanes = PortableLanes;
  double home[GoalCount * lanes], away[GoalCount * lanes], sums[3 * lanes];
  const int n = columns.n;
  for (int first = 0; first < count; first += lanes) {
    for (int lane = 0; lane < lanes; ++lane) {
      const int cell = cells[std::min(first + lane, count - 1)];
      const PoissonColumn& h = columns.home[cell / n];
      const PoissonColumn& a = columns.away[cell % n];
      for (int k = 0; k < GoalCount; ++k) {
        home[k * lanes + lane] = h[k];
        away[k * lanes + lane] = a[k];
      }
    }
    SumGridPortable(home, away, sums);
    for (int lane = 0; lane < lanes && first + lane < count; ++lane) {
      outcomes[cells[first + lane]] = {sums[lane], sums[lanes + lane], sums[2 * lanes + lane]};
    }
  }
}

}  // namespace

void ScoreCellOutcomes(const LevelColumns& columns, const int* cells, int count,
                       LevelOutcomes& outcomes, GridKernel kernel) {
  const bool few = kernel == GridKernel::Auto && count <= FewCells;
  if (kernel == GridKernel::Exact || few || !ColumnsKeepProductsExact(columns, cells, count)) {
    ScoreExact(columns, cells, count, outcomes);
  } else {
    ScoreInLanes(columns, cells, count, outcomes);
  }
}

void ScoreLevelOutcomes(const LevelColumns& columns, LevelOutcomes& outcomes, GridKernel kernel) {
  std::array<int, MaxGridSize * MaxGridSize> cells;
  const int count = columns.n * columns.n;
  for (int i = 0; i < count; ++i) cells[i] = i;
  ScoreCellOutcomes(columns, cells.data(), count, outcomes, kernel);
}

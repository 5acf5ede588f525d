#include "engine/grid_sums.h"

#include <algorithm>
#include <cmath>

#include "engine/grid_kernels.h"

namespace {

using KernelEntry = void (*)(const double*, const double*, double*);

bool ProcessorHas(GridKernel kernel) {
  switch (kernel) {
    case GridKernel::Avx512: return __builtin_cpu_supports("avx512f");
    case GridKernel::Avx2: return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
    default: return true;
  }
}

GridKernel Resolve(GridKernel kernel) {
  static const GridKernel best = ProcessorHas(GridKernel::Avx512) ? GridKernel::Avx512
                                 : ProcessorHas(GridKernel::Avx2) ? GridKernel::Avx2
                                                                  : GridKernel::Portable;
  if (kernel == GridKernel::Auto || !ProcessorHas(kernel)) return best;
  return kernel;
}

// The FMA error of a product is exact while the product stays clear of the
// double range's ends; columns within 2^±480 keep every product within 2^±960.
bool ColumnsKeepProductsExact(const LevelColumns& columns) {
  auto safe = [](double v) { return v == 0 || (std::fabs(v) >= 0x1p-480 && std::fabs(v) <= 0x1p480); };
  for (int k = 0; k < columns.n; ++k) {
    if (!std::all_of(columns.home[k].begin(), columns.home[k].end(), safe)) return false;
    if (!std::all_of(columns.away[k].begin(), columns.away[k].end(), safe)) return false;
  }
  return true;
}

// Below this many cells the extended evaluation beats a vector call, whose
// cost does not shrink with the lanes left empty.
constexpr int FewCells = 4;

void ScoreExact(const LevelColumns& columns, const int* cells, int count, LevelOutcomes& outcomes) {
  const int n = columns.n;
  for (int i = 0; i < count; ++i) {
    const int cell = cells[i];
    outcomes[cell] = MatchOutcomes(columns.home[cell / n], columns.away[cell % n]);
  }
}

// Feeds the cells through a kernel `lanes` at a time; the last batch is
// padded with copies of the last cell.
void ScoreInLanes(KernelEntry kernel, int lanes, const LevelColumns& columns, const int* cells,
                  int count, LevelOutcomes& outcomes) {
  constexpr int MaxLanes = Avx512Lanes;
  alignas(64) double home[GoalCount * MaxLanes], away[GoalCount * MaxLanes], sums[3 * MaxLanes];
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
    kernel(home, away, sums);
    for (int lane = 0; lane < lanes && first + lane < count; ++lane) {
      outcomes[cells[first + lane]] = {sums[lane], sums[lanes + lane], sums[2 * lanes + lane]};
    }
  }
}

}  // namespace

bool GridKernelAvailable(GridKernel kernel) { return ProcessorHas(kernel); }

void ScoreCellOutcomes(const LevelColumns& columns, const int* cells, int count,
                       LevelOutcomes& outcomes, GridKernel kernel) {
  kernel = Resolve(kernel);
  if (kernel == GridKernel::Exact || count <= FewCells || !ColumnsKeepProductsExact(columns)) {
    ScoreExact(columns, cells, count, outcomes);
  } else if (kernel == GridKernel::Avx512) {
    ScoreInLanes(SumGridAvx512, Avx512Lanes, columns, cells, count, outcomes);
  } else if (kernel == GridKernel::Avx2) {
    ScoreInLanes(SumGridAvx2, Avx2Lanes, columns, cells, count, outcomes);
  } else {
    ScoreInLanes(SumGridPortable, PortableLanes, columns, cells, count, outcomes);
  }
}

void ScoreLevelOutcomes(const LevelColumns& columns, LevelOutcomes& outcomes, GridKernel kernel) {
  std::array<int, MaxGridSize * MaxGridSize> cells;
  const int count = columns.n * columns.n;
  for (int i = 0; i < count; ++i) cells[i] = i;
  ScoreCellOutcomes(columns, cells.data(), count, outcomes, kernel);
}

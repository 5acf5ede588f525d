#pragma once

#include <array>

#include "engine/poisson_model.h"

// The fit scores every cell of a level's candidate grid, and each score
// needs the three result sums of a whole 16 × 16 score grid: 256 products and
// 256 additions, each formed in extended precision and stored as a double.
// That double rounding (to 64 bits, then to 53) is what makes the sums what
// they are, and it is reproduced here in plain double arithmetic: the exact
// error of each product (FMA) and sum (TwoSum) is rounded to the extended
// grid before the final rounding. Done that way, two candidate cells go
// through the double unit side by side, with the same bits as the x87
// evaluation. (Vector versions of the same kernel, for AVX2 and AVX-512, were
// measured and removed: after screening, a level scores four cells or fewer
// and they did not make a whole run measurably faster.)

constexpr int MaxGridSize = 19;

// Which implementation scores a level. Exact is the extended-precision
// evaluation itself; Portable is the kernel above, which must agree with it
// bit for bit; Auto, what the fit uses, takes the kernel but scores a
// handful of cells the extended way, which is quicker there.
enum class GridKernel { Auto, Exact, Portable };

// The home and away Poisson columns of a level's n candidates, index 0..n-1.
struct LevelColumns {
  int n = 0;
  std::array<PoissonColumn, MaxGridSize> home, away;
};

// The sums of cell (e, f) at [e * n + f], e and f counted from 0.
using LevelOutcomes = std::array<Outcomes, MaxGridSize * MaxGridSize>;

// MatchOutcomes of every candidate pair of the level. Columns holding values
// so small that a product could leave the double range are scored by the
// Exact kernel whatever is asked, since the error terms are not exact there.
void ScoreLevelOutcomes(const LevelColumns& columns, LevelOutcomes& outcomes,
                        GridKernel kernel = GridKernel::Auto);

// The same for the listed cells only (indices e * n + f); the other entries
// of `outcomes` are left as they were, and only the columns those cells pair
// need to have been filled in. A handful of cells go through the
// extended evaluation directly, which is quicker than filling vector lanes.
void ScoreCellOutcomes(const LevelColumns& columns, const int* cells, int count,
                       LevelOutcomes& outcomes, GridKernel kernel = GridKernel::Auto);
